// The result list's previews (thumbnails, natural size, one picture) and deleting a row.
#include "support/gui/MainWindowFixture.h"

#include "GeneralPages.h"
#include "Unitvexa.h"
#include "preview/Preview.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <memory>

namespace {

class ResultsTest : public MainWindowFixture {
protected:
    // The page every preview action writes lives at a fixed name in the working directory, so each
    // test can inspect or delete the same path.
    QString previewPath() const { return QDir(workDir()).filePath(QStringLiteral("Preview.html")); }

    QByteArray previewBytes() const
    {
        QFile f(previewPath());
        // An unreadable or absent file yields the marker "<missing>", so a missing page never
        // equals an expected empty page such as the one btn12 writes for an empty list.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    void addRows(const QStringList &captions, const QString &addressBase)
    {
        for (const QString &c : captions)
            window()->AddRow(c, addressBase + c + QStringLiteral(".png"), QStringLiteral("图片"), QStringLiteral("图片"));
    }

    // A real click on the row, as the user selects it on the list's page.
    void clickRow(int index)
    {
        QTreeWidget *lv1 = window()->lv1;
        // The list's page is brought forward and the loop pumped so the tree has a laid-out
        // geometry; without it visualItemRect could give an empty rectangle and the click would
        // miss the row.
        window()->pgc2->setCurrentWidget(window()->ts3); // the user sees the list to click it
        pump(50);
        const QRect r = lv1->visualItemRect(lv1->topLevelItem(index));
        QTest::mouseClick(lv1->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        // The click has to have selected exactly the requested item, or every later assertion
        // about the written page would test the wrong row.
        ASSERT_EQ(lv1->selectedItems().value(0), lv1->topLevelItem(index));
    }

    // The file a browser was last sent to, once it has taken the request.
    static QString shownFile(TWebBrowser *browser)
    {
        // The location is read only after the load settles, so a browser still on its previous
        // page is not mistaken for the new one.
        waitForLoad(browser);
        return QUrl(browser->LocationURL()).toLocalFile();
    }

    QStringList errors() const { return dialogs->texts(QStringLiteral("error")); }
};

// Both "预览" buttons write the same thumbnail page, show it in wb2 and bring ts2 forward.
class ThumbnailButtons : public ResultsTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(ThumbnailButtons, WriteShowAndCountRows)
{
    Tfrmvexa *w = window();
    // Only NO.1's picture is served; the test later waits for that request as proof that wb2
    // really loaded the written page.
    server->serve(QStringLiteral("/NO.1.png"), QByteArray(64, 'a'), "image/png");
    addRows({QStringLiteral("NO.1"), QStringLiteral("NO.2")}, server->url(QStringLiteral("/")));
    const QString a1 = server->url(QStringLiteral("/NO.1.png")), a2 = server->url(QStringLiteral("/NO.2.png"));

    // The same body runs for btn10 and btn11, found by object name from the test parameter.
    click(w->findChild<QPushButton *>(QString::fromUtf8(GetParam())));

    // The page is the style for height 200 followed by one box per row, each box ending in CRLF,
    // in list order.
    const QByteArray expected = Preview::ThumbnailStyle(QStringLiteral("200")).toUtf8()
                                + Preview::ThumbnailBox(a1, QStringLiteral("NO.1")).toUtf8() + "\r\n"
                                + Preview::ThumbnailBox(a2, QStringLiteral("NO.2")).toUtf8() + "\r\n";
    EXPECT_EQ(previewBytes(), expected);
    EXPECT_TRUE(previewBytes().contains("img{height:200px;}"));
    // The box is 35 pixels taller than the picture: 200 gives 235 here, as 150 gives 185 in the
    // test below.
    EXPECT_TRUE(previewBytes().contains("height:235px;"));
    EXPECT_EQ(w->pgc2->currentWidget(), w->ts2);
    // Both gauge values equal the row count, 2, once the page is written.
    EXPECT_EQ(w->g1->Progress(), 2);
    EXPECT_EQ(w->g1->MaxValue(), 2);
    EXPECT_TRUE(errors().isEmpty()) << errors().join(u'\n').toStdString();
    // wb2 reads the file and the page asks the server for the listed picture.
    EXPECT_EQ(shownFile(w->wb2), previewPath());
    EXPECT_TRUE(waitFor([&] { return server->requests().contains(QStringLiteral("/NO.1.png")); }));
}

INSTANTIATE_TEST_SUITE_P(Preview, ThumbnailButtons, ::testing::Values("btn10", "btn11"));

TEST_F(ResultsTest, HeightNotAWholeNumberKeepsEarlierPage)
{
    Tfrmvexa *w = window();
    addRows({QStringLiteral("NO.1"), QStringLiteral("NO.2"), QStringLiteral("NO.3")}, QStringLiteral("http://127.0.0.1:9/"));
    // btn12 first writes a valid page to compare against; the tab and the gauge are then moved
    // away so that any change made by the failing btn10 would show.
    click(w->btn12);
    ASSERT_TRUE(waitForLoad(w->wb2));
    const QByteArray earlier = previewBytes();
    w->pgc2->setCurrentWidget(w->ts3);
    w->g1->SetProgress(0);

    w->edt3->setText(QStringLiteral("abc"));
    click(w->btn10);

    // The height box holds "abc", so the conversion fails with this error and nothing is written.
    EXPECT_EQ(errors(), QStringList{QStringLiteral("'abc' is not a valid integer value.")});
    EXPECT_EQ(previewBytes(), earlier);
    EXPECT_EQ(w->pgc2->currentWidget(), w->ts3);
    // The three rows are counted before the height is parsed, so the gauge moves even though the
    // page write is abandoned.
    EXPECT_EQ(w->g1->Progress(), 3); // the rows were counted before the height was read
    EXPECT_EQ(w->g1->MaxValue(), 3);
}

TEST_F(ResultsTest, Height150SetsPictureAndBoxHeights)
{
    Tfrmvexa *w = window();
    addRows({QStringLiteral("NO.1")}, QStringLiteral("http://127.0.0.1:9/"));
    // 150 replaces the default 200 for the picture, and the box becomes 150 + 35 = 185.
    w->edt3->setText(QStringLiteral("150"));
    click(w->btn10);
    const QByteArray page = previewBytes();
    EXPECT_TRUE(page.contains("img{height:150px;}")) << page.toStdString();
    EXPECT_TRUE(page.contains("height:185px;background-color:#FFF;}</style><div>")) << page.toStdString();
}

// One empty-list case: which button to press and the exact bytes the page must hold afterwards.
struct EmptyCase {
    const char *button;
    QByteArray expected;
};

// Prints only the button name, so a failing case is named readably in the test output.
void PrintTo(const EmptyCase &c, std::ostream *os)
{
    *os << c.button;
}

class EmptyList : public ResultsTest, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(EmptyList, PageWrittenAndShownGaugeAtZero)
{
    Tfrmvexa *w = window();
    // Gauge preset to 4 of 7, so the test can see which of the two values an empty run changes.
    w->g1->SetMaxValue(7);
    w->g1->SetProgress(4);
    click(w->findChild<QPushButton *>(QString::fromUtf8(GetParam().button)));
    EXPECT_EQ(previewBytes(), GetParam().expected);
    EXPECT_TRUE(QFileInfo::exists(previewPath()));
    // Progress drops to 0 for an empty list while the maximum keeps its earlier 7.
    EXPECT_EQ(w->g1->Progress(), 0);
    EXPECT_EQ(w->g1->MaxValue(), 7);
    EXPECT_EQ(w->pgc2->currentWidget(), w->ts2);
    EXPECT_EQ(shownFile(w->wb2), previewPath());
}

INSTANTIATE_TEST_SUITE_P(
    Pages, EmptyList,
    ::testing::Values(EmptyCase{"btn12", QByteArray()},
                      EmptyCase{"btn10", Preview::ThumbnailStyle(QStringLiteral("200")).toUtf8() + "\r\n"}),
    [](const auto &info) { return std::string(info.param.button); });

TEST_F(ResultsTest, NaturalSizeListsEveryAddress)
{
    Tfrmvexa *w = window();
    addRows({QStringLiteral("NO.1"), QStringLiteral("NO.2")}, QStringLiteral("http://h/"));
    click(w->btn12);
    // Each row becomes one img tag in list order; the expected bytes hold the address followed by
    // a space inside the quotes, exactly as the page is written.
    EXPECT_EQ(previewBytes(), QByteArray("<img src=\"http://h/NO.1.png \"/>\r\n<img src=\"http://h/NO.2.png \"/>\r\n"));
    EXPECT_EQ(w->g1->Progress(), 2);
    EXPECT_EQ(w->g1->MaxValue(), 2);
}

TEST_F(ResultsTest, RowClickWritesOnePicturePageForWb3Only)
{
    Tfrmvexa *w = window();
    addRows({QStringLiteral("NO.1"), QStringLiteral("NO.2")}, QStringLiteral("http://h/"));
    // A thumbnail page is first shown in wb2 so the test can check that the later row click leaves
    // wb2 on that location.
    click(w->btn10);
    ASSERT_TRUE(waitForLoad(w->wb2));
    const QString wb2Before = w->wb2->LocationURL();
    w->pgc2->setCurrentWidget(w->ts3);
    // Tab and gauge are set to values the row click must leave untouched.
    w->g1->SetProgress(1);

    // Clicking the second row rewrites the shared page with that row's picture alone, at width
    // 350.
    clickRow(1);

    EXPECT_EQ(previewBytes(),
              QByteArray(R"(<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN"><html><head><meta )"
                         R"(charset="GB2312"></head><body><img src="http://h/NO.2.png" width="350"/></body></html>)"
                         "\r\n"));
    EXPECT_EQ(shownFile(w->wb3), previewPath());
    EXPECT_EQ(w->wb2->LocationURL(), wb2Before);
    EXPECT_EQ(w->pgc2->currentWidget(), w->ts3);
    EXPECT_EQ(w->g1->Progress(), 1);
}

// The browser reads the page in the character set it declares, so an address with Chinese
// characters reaches the server as the row holds it, in UTF-8 percent-encoding.
TEST_F(ResultsTest, RowClickShowsPictureWhoseAddressHoldsChinese)
{
    Tfrmvexa *w = window();
    // The served path holds non-ASCII characters; the request list must show it in the
    // percent-encoded form held in sent.
    server->serve(QStringLiteral("/图/猫.png"), GeneralPages::Picture("PNG", 0, Qt::darkGreen), "image/png");
    w->AddRow(QStringLiteral("NO.1"), server->url(QStringLiteral("/图/猫.png")), QStringLiteral("图片"),
              QStringLiteral("图片"));

    clickRow(0);

    const QString sent = QStringLiteral("/%E5%9B%BE/%E7%8C%AB.png");
    EXPECT_TRUE(waitFor([&] { return server->requests().contains(sent); })) << server->requests().join(u' ').toStdString();
    EXPECT_EQ(shownFile(w->wb3), previewPath());
    // The picture element's source in wb3 must be the encoded address on the test server.
    EXPECT_EQ(w->wb3->ImageItem(0).src, server->url(sent));
    // The picture arrived and is shown at its natural width.
    const auto shownWidth = std::make_shared<int>(0);
    // Each poll re-runs the script and pumps 50 ms, until the width reported for the first picture
    // is 48.
    EXPECT_TRUE(waitFor([&] {
        w->wb3->view()->page()->runJavaScript(QStringLiteral("document.images[0].naturalWidth"),
                                              QWebEngineScript::ApplicationWorld,
                                              [shownWidth](const QVariant &v) { *shownWidth = v.toInt(); });
        pump(50);
        return *shownWidth == 48;
    })) << *shownWidth;
}

TEST_F(ResultsTest, NoSelectionMeansNoPageAndNoDeletion)
{
    Tfrmvexa *w = window();
    addRows({QStringLiteral("NO.1"), QStringLiteral("NO.2")}, QStringLiteral("http://h/"));
    // With no selection and no current item, both the row handler and the delete action must do
    // nothing.
    w->lv1->clearSelection();
    w->lv1->setCurrentItem(nullptr);
    w->lv1Click(w->lv1);
    w->N1->trigger();
    EXPECT_FALSE(QFileInfo::exists(previewPath()));
    EXPECT_EQ(w->RowCount(), 2);
    // Not even a dialog is raised for the empty choice.
    EXPECT_TRUE(dialogs->shown.isEmpty());
}

TEST_F(ResultsTest, DeletedRowLeavesCaptionGap)
{
    Tfrmvexa *w = window();
    addRows({QStringLiteral("NO.1"), QStringLiteral("NO.2"), QStringLiteral("NO.3")}, QStringLiteral("http://h/"));
    clickRow(1);
    w->N1->trigger();
    // Deleting the middle row leaves NO.1 and NO.3 with their captions unchanged; nothing is
    // renumbered.
    ASSERT_EQ(w->RowCount(), 2);
    EXPECT_EQ(w->Row(0)->text(0), QStringLiteral("NO.1"));
    EXPECT_EQ(w->Row(1)->text(0), QStringLiteral("NO.3"));

    click(w->btn10);
    const QByteArray page = previewBytes();
    // In the thumbnail page NO.1's box is followed directly by the next box, and NO.2 appears
    // nowhere.
    EXPECT_TRUE(page.contains("『NO.1』</div>\r\n<div>")) << page.toStdString();
    EXPECT_TRUE(page.contains("『NO.3』</div>\r\n")) << page.toStdString();
    EXPECT_FALSE(page.contains("NO.2"));
}

// After a deletion no row is chosen, wherever the deleted row stood: a second "删除该数据"
// deletes nothing, and a row click without a new choice writes no page.
class DeleteLeavesNoChoice : public ResultsTest, public ::testing::WithParamInterface<int> {};

TEST_P(DeleteLeavesNoChoice, SecondDeleteChangesNothing)
{
    Tfrmvexa *w = window();
    const QStringList captions{QStringLiteral("NO.1"), QStringLiteral("NO.2"), QStringLiteral("NO.3")};
    addRows(captions, QStringLiteral("http://h/"));
    clickRow(GetParam());
    ASSERT_TRUE(QFile::remove(previewPath()));

    w->N1->trigger();
    pump(50);

    QStringList left = captions;
    // The expected list is the three captions minus the deleted one; for parameter 1 it is NO.1
    // and NO.3.
    left.removeAt(GetParam());
    const auto listed = [w] {
        QStringList shown;
        for (int i = 0; i < w->RowCount(); ++i)
            shown << w->Row(i)->text(0);
        return shown;
    };
    ASSERT_EQ(listed(), left);
    EXPECT_TRUE(w->lv1->selectedItems().isEmpty());
    EXPECT_EQ(w->lv1->currentItem(), nullptr);

    // With no row chosen, a second delete and a direct row click must change neither the list nor
    // the disk.
    w->N1->trigger();
    w->lv1Click(w->lv1);
    pump(50);
    EXPECT_EQ(listed(), left);
    EXPECT_TRUE(w->lv1->selectedItems().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(previewPath()));
    EXPECT_TRUE(dialogs->shown.isEmpty());
}

// The deleted row is taken from the start, middle and end of the list in turn.
INSTANTIATE_TEST_SUITE_P(Rows, DeleteLeavesNoChoice, ::testing::Values(0, 1, 2));

TEST_F(ResultsTest, UnwritableWorkingDirectoryShowsCreateErrorAndKeepsBrowser)
{
    Tfrmvexa *w = window();
    addRows({QStringLiteral("NO.1")}, QStringLiteral("http://h/"));
    const QString before = w->wb2->LocationURL();
    // The folder named gone is never created, so writing the page in it must fail.
    const QString missing = QDir(workDir()).filePath(QStringLiteral("gone"));
    w->lbldir->setText(missing);

    click(w->btn12);

    ASSERT_EQ(errors().size(), 1);
    // The error names the file to create inside the missing folder, quoted after the folder path.
    EXPECT_TRUE(errors().first().startsWith(QStringLiteral("Cannot create file \"%1").arg(missing)))
        << errors().first().toStdString();
    // The browser stays on its earlier location when the page cannot be written.
    EXPECT_EQ(w->wb2->LocationURL(), before);
}

// The preview pages hold outside addresses unescaped; opened from a local file they must not
// run what such an address smuggles in.
TEST_F(ResultsTest, CraftedAddressRunsNoScriptInPreview)
{
    Tfrmvexa *w = window();
    // The address closes the src attribute and adds a script tag that would set the document
    // title.
    const QString crafted = server->url(QStringLiteral("/x.png")) + QStringLiteral(R"("><script>document.title='ran';</script><img src=")");
    w->AddRow(QStringLiteral("NO.1"), crafted, QStringLiteral("图片"), QStringLiteral("图片"));
    click(w->btn10);
    ASSERT_TRUE(waitForLoad(w->wb2));
    clickRow(0);
    ASSERT_TRUE(waitForLoad(w->wb3));
    // The extra pump gives any script in either page time to run before the titles are read.
    pump(300);
    EXPECT_NE(w->wb2->view()->title(), QStringLiteral("ran"));
    EXPECT_NE(w->wb3->view()->title(), QStringLiteral("ran"));
    // The page bytes do contain the script text, so the title checks pass because the browsers did
    // not run it, not because it was left out of the file.
    EXPECT_TRUE(previewBytes().contains("<script>document.title='ran';</script>")); // bytes as given
}

// A click on the list's empty space clears the selection, so no page is written.
TEST_F(ResultsTest, ClickOnEmptySpaceWritesNothing)
{
    Tfrmvexa *w = window();
    addRows({QStringLiteral("NO.1")}, QStringLiteral("http://h/"));
    clickRow(0);
    ASSERT_TRUE(QFile::remove(previewPath()));
    QWidget *viewport = w->lv1->viewport();
    // The point is 5 pixels above the bottom of the viewport, well below the single row, so it
    // hits empty space.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(viewport->width() / 2, viewport->height() - 5));
    EXPECT_TRUE(w->lv1->selectedItems().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(previewPath())) << previewBytes().toStdString();
}

} // namespace
