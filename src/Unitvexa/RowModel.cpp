#include "Unitvexa.h"

#include "platform/Memo.h"

#include <QDir>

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

QString Tfrmvexa::WorkFile(const QString &name) const
{
    return lbldir->text() + QDir::separator() + name;
}

TStringList Tfrmvexa::MemoLines(const QPlainTextEdit *memo)
{
    TStringList lines;
    lines.SetText(TMemo::Text(memo));
    return lines;
}
