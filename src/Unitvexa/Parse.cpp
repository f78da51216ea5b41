#include "Unitvexa.h"

#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Text.h"
#include "preview/Preview.h"
#include "routines/Routines.h"

namespace {
// "NO.01" to "NO.09", then "NO.10", "NO.100" and on.
QString ParsedCaption(int number)
{
    return QStringLiteral("NO.") + (number < 10 ? QStringLiteral("0") : QString()) + IntToStr(number);
}

// The element's name followed by its src. An element the page has dropped since the loop
// began gives an empty address, which cannot be downloaded and so counts as a failure.
QString ImageAddress(const TWebBrowser::Images &images)
{
    return images.found ? images.item.name + images.item.src : QString();
}
} // namespace

void Tfrmvexa::btn3Click(QObject *)
{
    g1->SetProgress(0);
    // Without any document there is nothing to parse, as with a page without pictures.
    if (!wb1->HasDocument())
        return;
    // Each step reads the images' number together with its item: one call to the page instead
    // of two, the number then standing for the one the gauge takes at the step's end.
    TWebBrowser::Images images = wb1->ImagesWithItem(0);
    if (images.length == 0)
        return;

    TStringList str;         // measured sizes, decimal text
    TStringList str1;        // the addresses at the same positions
    TStringList str2;        // the addresses above the threshold
    TStringList strsuolvetu; // one preview line per row
    const QString probe = WorkFile(QStringLiteral("1.jpg"));

    const int count = images.length;
    Application::FrameMessages probeMessages{g1};
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            images = wb1->ImagesWithItem(i);
        const QString address = ImageAddress(images);
        // A failed download may leave the previous picture in the probe file: it must not count.
        const qint64 size = DownloadFile(address, probe) ? FileSizeByName(probe) : -1;
        str.Add(IntToStr(size));
        str1.Add(address);
        g1->SetMaxValue(images.length);
        g1->SetProgress(g1->Progress() + 1);
        probeMessages.step(i == count - 1);
    }

    Application::FrameMessages splitMessages;
    for (int i = 0; i < str.Count(); ++i) {
        // In 64 bits, so that sizes and thresholds beyond 2 GB compare as numbers.
        const qint64 threshold = qint64(StrToInt(edtdaxiao->text())) * 1024;
        if (str[i].toLongLong() > threshold)
            str2.Add(str1[i]);
        splitMessages.step(i == str.Count() - 1);
    }

    ClearRows();
    g1->SetProgress(0);
    const QString missingFileSize = GetFileSizeStr(QString());
    Application::FrameMessages rowMessages{g1, lblzhang};
    for (int k = 0; k < str2.Count(); ++k) {
        const QString address = str2[k];
        const QString sizeText = DownloadFile(address, probe) ? GetFileSizeStr(probe) : missingFileSize;
        AddRow(ParsedCaption(k + 1), address, sizeText, QStringLiteral("图片"));
        rowMessages.step(k == str2.Count() - 1);
        g1->SetMaxValue(str2.Count());
        g1->SetProgress(g1->Progress() + 1);
        lblzhang->setText(IntToStr(RowCount()));
    }

    lblzhang->setText(IntToStr(str2.Count()));
    if (str2.Count() == 0) {
        Inform(this, QStringLiteral("啊哦！啥玩意没有，请点击滚屏加载到页面底部后在点我吧！"));
        return;
    }
    Inform(this,
           QStringLiteral("成功解析大于 ") + edtdaxiao->text() + QStringLiteral(" KB, 的图片为 ") + lblzhang->text()
               + QStringLiteral(" 张！"),
           Dialogs::OkCancel);

    g1->SetProgress(0);
    const int rows = RowCount();
    Application::FrameMessages lineMessages{g1};
    for (int i = 0; i < rows; ++i) {
        // Rows deleted while messages were processed are passed over.
        if (const QTreeWidgetItem *row = Row(i))
            strsuolvetu.Add(Preview::ParsedThumbnailBox(row->text(1), row->text(0)));
        g1->SetMaxValue(str2.Count());
        lineMessages.step(i == rows - 1);
        g1->SetProgress(g1->Progress() + 1);
    }

    const TStringList page = Preview::ThumbnailPage(strsuolvetu, edt3->text());
    const QString previewFile = WorkFile(QStringLiteral("Preview.html"));
    page.SaveToFile(previewFile);
    // The page carries outside addresses unescaped: no script, no reach into other local files.
    wb2->SetPreviewMode(true);
    wb2->Navigate(previewFile);
    Inform(this, QStringLiteral("网页图片预览生成完毕，可以点击原图查看或者调整缩略图尺寸查看缩略图！"));
    pgc2->setCurrentWidget(ts2);
}
