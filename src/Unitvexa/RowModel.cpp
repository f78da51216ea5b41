#include "Unitvexa.h"

#include <QDir>
#include <QTextDocument>

QTreeWidgetItem *Tfrmvexa::AddRow(const QString &caption, const QString &address, const QString &info,
                                  const QString &source)
{
    auto *item = new QTreeWidgetItem(QStringList{caption, address, info, source});
    lv1->addTopLevelItem(item);
    return item;
}

void Tfrmvexa::ClearRows()
{
    lv1->clear();
}

int Tfrmvexa::RowCount() const
{
    return lv1->topLevelItemCount();
}

QTreeWidgetItem *Tfrmvexa::Row(int index) const
{
    return lv1->topLevelItem(index);
}

QList<QPersistentModelIndex> Tfrmvexa::RowHandles() const
{
    QList<QPersistentModelIndex> handles;
    for (int i = 0; i < RowCount(); ++i)
        handles.append(QPersistentModelIndex(lv1->model()->index(i, 0)));
    return handles;
}

QTreeWidgetItem *Tfrmvexa::Row(const QPersistentModelIndex &handle) const
{
    return handle.isValid() ? Row(handle.row()) : nullptr;
}

QString Tfrmvexa::WorkFile(const QString &name) const
{
    return lbldir->text() + QDir::separator() + name;
}

TStringList Tfrmvexa::MemoLines(const QPlainTextEdit *memo)
{
    TStringList lines;
    // toPlainText would turn non-breaking spaces into blanks and U+2028 into line breaks;
    // only the paragraph separator between the widget's blocks is a line break of the memo.
    QString text = memo->document()->toRawText();
    text.replace(QChar(0x2029), QLatin1Char('\n'));
    lines.SetText(text);
    return lines;
}
