/*
 * Keeps the result list's rows as top-level items of the tree widget lv1, with columns for
 * caption, address, info and source. Rows can be reached by index or through persistent handles,
 * and there are helpers for paths in the folder shown by lbldir and for splitting a memo's text
 * into lines.
 */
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

QList<QPersistentModelIndex> Tfrmvexa::RowHandles() const
{
    QList<QPersistentModelIndex> handles;
    for (int i = 0; i < RowCount(); ++i)
        handles.append(QPersistentModelIndex(lv1->model()->index(i, 0)));
    return handles;
}

// A handle whose row was removed is invalid and yields null; otherwise it gives the row's current
// position.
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
    lines.SetText(TMemo::Text(memo));
    return lines;
}
