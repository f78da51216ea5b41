#include "Unitvexa.h"

#include "preview/Preview.h"

namespace {
// The preview pages carry addresses from outside pages unescaped; the preview browsers keep
// script off and local pages away from other local files, so such an address cannot act.
void showPreview(TWebBrowser *browser, const QString &path)
{
    browser->SetPreviewMode(true);
    browser->Navigate(path);
}
} // namespace

void Tfrmvexa::N1Click(QObject *)
{
    const QList<QTreeWidgetItem *> selected = lv1->selectedItems();
    if (selected.isEmpty())
        return;
    delete lv1->takeTopLevelItem(lv1->indexOfTopLevelItem(selected.first()));
    // Qt moves the current row, and with it the selection, to a neighbour of the deleted one;
    // the next deletion must not take a row the user never chose.
    lv1->clearSelection();
    lv1->setCurrentItem(nullptr);
}

void Tfrmvexa::btn10Click(QObject *)
{
    g1->SetProgress(0);
    TStringList boxes;
    for (int i = 0; i < RowCount(); ++i) {
        boxes.Add(Preview::ThumbnailBox(Row(i)->text(1), Row(i)->text(0)));
        g1->SetMaxValue(RowCount());
        g1->SetProgress(g1->Progress() + 1);
    }
    const TStringList page = Preview::ThumbnailPage(boxes, edt3->text());
    const QString path = WorkFile(QStringLiteral("Preview.html"));
    page.SaveToFile(path);
    showPreview(wb2, path);
    pgc2->setCurrentWidget(ts2);
}

void Tfrmvexa::btn12Click(QObject *)
{
    g1->SetProgress(0);
    TStringList page;
    for (int i = 0; i < RowCount(); ++i) {
        page.Add(Preview::NaturalSizeLine(Row(i)->text(1)));
        g1->SetMaxValue(RowCount());
        g1->SetProgress(g1->Progress() + 1);
    }
    const QString path = WorkFile(QStringLiteral("Preview.html"));
    page.SaveToFile(path);
    showPreview(wb2, path);
    pgc2->setCurrentWidget(ts2);
}

void Tfrmvexa::lv1Click(QObject *)
{
    const QList<QTreeWidgetItem *> selected = lv1->selectedItems();
    if (selected.isEmpty())
        return;
    const QString path = WorkFile(QStringLiteral("Preview.html"));
    Preview::OnePicturePage(selected.first()->text(1)).SaveToFile(path, Preview::OnePicturePageEncoding);
    showPreview(wb3, path);
}
