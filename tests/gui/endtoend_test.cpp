// The road of general collection as a user walks it, on loopback: open a Taobao-like product
// page, let it scroll, parse its pictures above 10 KB, save them, close the window.
#include "GeneralPages.h"

#include "Unitvexa.h"
#include "routines/Routines.h"
#include "support/gui/MainWindowFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QTreeWidgetItem>

namespace {

// Describes one picture the loopback server hands out: it is generated from format, size and
// colour, and served at path.
struct Served {
    QString path;
    const char *format;
    int size;
    QColor colour;
};

// The fixture page's pictures: thumbnails and a PNG in the gallery, description pictures below.
const Served kPictures[] = {
    {QStringLiteral("/img/front.jpg"), "JPG", 9000, Qt::darkCyan},
    {QStringLiteral("/img/back.jpg"), "JPG", 9000, Qt::darkBlue},
    {QStringLiteral("/img/red.jpg"), "JPG", 9000, Qt::red},
    {QStringLiteral("/img/front.jpg_60x60.jpg"), "JPG", 1500, Qt::darkCyan},
    {QStringLiteral("/img/back.jpg_60x60.jpg"), "JPG", 1500, Qt::darkBlue},
    {QStringLiteral("/img/red.jpg_30x30.jpg"), "JPG", 1200, Qt::red},
    {QStringLiteral("/img/back.jpg_30x30.jpg"), "JPG", 1200, Qt::darkBlue},
    {QStringLiteral("/img/label.png"), "PNG", 14000, Qt::darkYellow},
    {QStringLiteral("/img/detail1.jpg"), "JPG", 30000, Qt::darkGreen},
    {QStringLiteral("/img/detail2.jpg"), "JPG", 6000, Qt::gray},
    {QStringLiteral("/img/detail3.jpg"), "JPG", 12000, Qt::darkMagenta},
};

// SetUp serves the product page and every picture in kPictures before the test runs. It keeps each
// picture's bytes, so files written by saving can be compared byte for byte with what was served.
class EndToEnd : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        SetFormatSeparators({QStringLiteral(","), QStringLiteral(".")});
        server->serve(QStringLiteral("/item.htm"), GeneralPages::FixturePage(*server, QStringLiteral("taobao.html")));
        for (const Served &p : kPictures) {
            // The same bytes go both to the server and into served, so later comparisons check
            // against exactly what the browser fetched.
            const QByteArray bytes = GeneralPages::Picture(p.format, p.size, p.colour);
            served[p.path] = bytes;
            // Only the PNG is served as image/png; every other entry goes out as image/jpeg.
            server->serve(p.path, bytes, qstrcmp(p.format, "PNG") == 0 ? "image/png" : "image/jpeg");
        }
    }

    // With VEXA_SCREENSHOT set, the result list and the thumbnail page side by side go there.
    void screenshot()
    {
        // Without the variable, or with it empty, nothing is grabbed and the test runs as usual.
        const QString target = qEnvironmentVariable("VEXA_SCREENSHOT");
        if (target.isEmpty())
            return;
        Tfrmvexa *w = window();
        w->pgc2->setCurrentWidget(w->ts2);
        // The thumbnail page must finish loading and then get time to paint before it is grabbed;
        // otherwise the picture may come out blank.
        waitForLoad(w->wb2);
        pump(800);
        const QPixmap thumbnails = w->grab();
        w->pgc2->setCurrentWidget(w->ts3);
        pump(300);
        const QPixmap list = w->grab();
        // The canvas is the two grabs' widths added together and the taller grab's height. It is
        // filled white, so the shorter grab leaves white below it.
        QPixmap both(list.width() + thumbnails.width(), std::max(list.height(), thumbnails.height()));
        both.fill(Qt::white);
        QPainter painter(&both);
        painter.drawPixmap(0, 0, list);
        painter.drawPixmap(list.width(), 0, thumbnails);
        painter.end();
        both.save(target);
    }

    // Bytes of each served picture, keyed by path, filled in SetUp.
    QMap<QString, QByteArray> served;
};

TEST_F(EndToEnd, OpenScrollParseSaveClose)
{
    Tfrmvexa *w = window();
    // wb1's first load must end before an address is typed, so that opening is not raced by the
    // start page.
    ASSERT_TRUE(waitForLoad(w->wb1));

    // ①打开: gallery then colour pictures, each once; the PNG and size remainders are not listed.
    const QString address = server->url(QStringLiteral("/item.htm?id=7&taobao.com"));
    w->edturl->setText(address);
    click(w->btn1);
    const QStringList opened = {QStringLiteral("/img/front.jpg"), QStringLiteral("/img/back.jpg"),
                                QStringLiteral("/img/red.jpg")};
    // Rows from opening are numbered without padding (NO.1), unlike the rows from parsing below
    // (NO.01).
    ASSERT_EQ(w->RowCount(), opened.size());
    for (int i = 0; i < opened.size(); ++i) {
        EXPECT_EQ(w->Row(i)->text(0), QStringLiteral("NO.%1").arg(i + 1));
        EXPECT_EQ(w->Row(i)->text(1), server->url(opened[i]));
        EXPECT_EQ(w->Row(i)->text(2), QStringLiteral("商品『1』"));
        EXPECT_EQ(w->Row(i)->text(3), QStringLiteral("淘宝"));
    }
    EXPECT_EQ(w->lbl7->text(), QStringLiteral("当前采集页面：夏日清风 棉麻连衣裙"));
    EXPECT_EQ(dialogs->texts(QStringLiteral("message")), QStringList{QStringLiteral("打开完毕点击解析！")});
    // Scrolling reads wb1, so it starts only after wb1 shows the typed address and is no longer
    // busy.
    ASSERT_TRUE(waitFor([&] { return w->wb1->LocationURL() == address && !w->wb1->Busy(); }));

    // 自动滚屏 until 停止.
    w->edt5->setText(QStringLiteral("500"));
    w->cbb1->setCurrentText(QStringLiteral("200"));
    click(w->btngunping);
    // Scrolling counts as running once the page has moved at least 1000 down.
    EXPECT_TRUE(waitFor([&] { return w->wb1->ScrollY() >= 1000; }));
    click(w->btn7);
    // Stopping must halt tmr1 at once, so no further scroll step fires after the click.
    EXPECT_FALSE(w->tmr1->isActive());
    EXPECT_EQ(dialogs->texts(QStringLiteral("message")).last(), QStringLiteral("滚屏结束，点击解析吧！"));

    // ②解析 above 10 KB: the PNG and two description pictures, in document order.
    dialogs->shown.clear();
    // The threshold is compared against sizes shown rounded to whole KB. For example, 30000 bytes
    // is 29.3 KB, shown as 29K; 14000 bytes is 13.7 KB, shown as 14K. The 9000-byte pictures (8.8
    // KB) and detail2 (5.9 KB) fall below 10 and are left out.
    w->edtdaxiao->setText(QStringLiteral("10"));
    click(w->btn3);
    struct Parsed {
        QString path, sizeText, fileName;
    };
    const QList<Parsed> parsed = {{QStringLiteral("/img/label.png"), QStringLiteral("14K"), QStringLiteral("NO.01.png")},
                                  {QStringLiteral("/img/detail1.jpg"), QStringLiteral("29K"), QStringLiteral("NO.02.jpg")},
                                  {QStringLiteral("/img/detail3.jpg"), QStringLiteral("12K"), QStringLiteral("NO.03.jpg")}};
    ASSERT_EQ(w->RowCount(), parsed.size());
    // The expected Preview.html is built from the same rows: a fixed style header, then one div
    // per row holding the address and caption, each ending in CRLF.
    QByteArray page = "<style type=\"text/css\">body {background-color: #f1f1f1;text-align:center;}img{height:200px;}"
                      "div{px;float:left;margin:5px;font-family:\"\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91\";"
                      "font-size:14px;height:235px;background-color:#FFF;}</style>";
    for (int i = 0; i < parsed.size(); ++i) {
        // One leading zero is hard-coded, which gives two digits for the three rows here.
        const QString caption = QStringLiteral("NO.0%1").arg(i + 1);
        EXPECT_EQ(w->Row(i)->text(0), caption);
        EXPECT_EQ(w->Row(i)->text(1), server->url(parsed[i].path));
        EXPECT_EQ(w->Row(i)->text(2), parsed[i].sizeText);
        EXPECT_EQ(w->Row(i)->text(3), QStringLiteral("图片"));
        page += "<div><img src=\"" + server->url(parsed[i].path).toUtf8() + "\" /><br style=\"padding-top:5px;\">"
                + caption.toUtf8() + " [ \xE5\x9B\xBE\xE7\x89\x87 ]</div>\r\n";
    }
    EXPECT_EQ(w->lblzhang->text(), QStringLiteral("3"));
    // The file is compared byte for byte, header and line endings included.
    EXPECT_EQ(GeneralPages::ReadFile(workDir() + QStringLiteral("/Preview.html")), page);
    EXPECT_EQ(dialogs->texts(QStringLiteral("message")),
              QStringList({QStringLiteral("成功解析大于 10 KB, 的图片为 3 张！"),
                           QStringLiteral("网页图片预览生成完毕，可以点击原图查看或者调整缩略图尺寸查看缩略图！")}));
    EXPECT_EQ(w->pgc2->currentWidget(), w->ts2);
    // Parsing also switches to ts2, where wb2 loads the preview it wrote.
    EXPECT_TRUE(waitFor([&] { return w->wb2->LocationURL().endsWith(QStringLiteral("/Preview.html")); }));
    screenshot();

    // ③保存 into a named folder, byte for byte, named by caption.
    dialogs->inputAnswers.enqueue(QStringLiteral("夏装"));
    click(w->btn4);
    const QString folder = saveRoot() + QStringLiteral("/夏装");
    for (const Parsed &p : parsed)
        EXPECT_EQ(GeneralPages::ReadFile(folder + u'/' + p.fileName), served[p.path]) << p.fileName.toStdString();
    // The folder holds exactly the parsed pictures and nothing else.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), parsed.size());
    EXPECT_EQ(dialogs->texts(QStringLiteral("message")).last(), QStringLiteral("批量采集完毕！"));
    // Saving ends by opening the folder through the shell, and only that one folder.
    EXPECT_EQ(shell->opened, QStringList{folder});

    // Closing sends both temporary files away.
    const QString preview = workDir() + QStringLiteral("/Preview.html");
    const QString probe = workDir() + QStringLiteral("/1.jpg");
    // Both files must exist before closing; otherwise the checks after closing would pass without
    // testing anything.
    ASSERT_TRUE(QFile::exists(preview));
    ASSERT_TRUE(QFile::exists(probe));
    w->close();
    EXPECT_FALSE(QFile::exists(preview));
    EXPECT_FALSE(QFile::exists(probe));
    QStringList trashed;
    for (const QString &path : shell->trashed)
        trashed.append(QFileInfo(path).fileName());
    // Only file names are compared, and the order is fixed: the preview first, then the probe.
    EXPECT_EQ(trashed, QStringList({QStringLiteral("Preview.html"), QStringLiteral("1.jpg")}));
}

} // namespace
