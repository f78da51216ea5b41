// Website pictures ("开始" on the website page) and address correction ("提交"), run through
// the real buttons on pages served from loopback.
#include "support/gui/MainWindowFixture.h"

#include "Unitvexa.h"
#include "Unitvexa/BatchShared.h"
#include "collect/Rules.h"
#include "platform/Application.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

namespace
{

// kDone is the message the tests expect after a website-picture run, kCorrected after an address
// correction.
const QString kDone = QStringLiteral("页面主图采集完毕！");
const QString kCorrected = QStringLiteral("纠错完毕，验看效果吧！");

// Columns 0 and 1 of a list row: its caption and its address.
struct Row {
    QString caption;
    QString address;
};

class WebsiteTest : public MainWindowFixture
{
  protected:
    // Short name for the fixture's main window, used by every step below.
    Tfrmvexa *w() const { return window(); }

    // The user types the address on the website page and clicks "开始".
    void start(const QString &address)
    {
        // The website page is made current first, as a user would do before typing the address and
        // clicking.
        w()->pgc1->setCurrentWidget(w()->tswangzhantu);
        w()->edtweb->setText(address);
        click(w()->btn8);
    }

    // The user edits the correction page and clicks "提交".
    void submit(const QString &lines, const QString &base)
    {
        // The correction page is made current, then the memo lines and base address are put in
        // before the click.
        w()->pgc2->setCurrentWidget(w()->tsjiucuo);
        w()->mmoweb->setPlainText(lines);
        w()->edtjiucuo->setText(base);
        click(w()->btn16);
    }

    // Reads the memo through the window's own line reader, so the tests split lines exactly as the
    // window does.
    QStringList memoLines() const { return Tfrmvexa::MemoLines(w()->mmoweb).items(); }

    QList<Row> rows() const
    {
        QList<Row> r;
        // Every row is also checked for its two fixed kind columns while it is read, so each test
        // that reads rows checks those columns too.
        for (int i = 0; i < w()->RowCount(); ++i) {
            const QTreeWidgetItem *item = w()->Row(i);
            EXPECT_EQ(item->text(2), QStringLiteral("图片"));
            EXPECT_EQ(item->text(3), QStringLiteral("网站"));
            r.append({item->text(0), item->text(1)});
        }
        return r;
    }

    void expectRows(const QList<Row> &expected) const
    {
        const QList<Row> actual = rows();
        // ASSERT returns only from this helper on a size mismatch; the calling test goes on to its
        // remaining checks.
        ASSERT_EQ(actual.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(actual[i].caption, expected[i].caption) << "row " << i;
            EXPECT_EQ(actual[i].address, expected[i].address) << "row " << i;
        }
    }

    // Only dialogs of kind "message" are counted, so other dialogs do not change the result.
    QStringList messages() const { return dialogs->texts(QStringLiteral("message")); }

    // host:port as the base address shows it.
    QString host() const { return QStringLiteral("127.0.0.1:") + QString::number(server->port()); }
};

TEST_F(WebsiteTest, StyleAttributeGivesTwoLinesAndOneRowNumberedByPosition)
{
    server->serveFile(QStringLiteral("/site/index.html"), QStringLiteral("website/style.html"));
    start(server->url(QStringLiteral("/site/index.html")));

    // The list label takes the page title; the base address is host plus the page's directory,
    // without a trailing slash.
    EXPECT_EQ(w()->lblwebname->text(), QStringLiteral("样式页 Style"));
    EXPECT_EQ(w()->edtjiucuo->text(), host() + QStringLiteral("/site"));
    // The style attribute's text gives a memo line too, but only the picture gives a row, and that
    // row is numbered by its memo position, NO.2.
    EXPECT_EQ(memoLines(), (QStringList{QStringLiteral("color:red;"), QStringLiteral("images/a01.jpg")}));
    expectRows({{QStringLiteral("NO.2"), QStringLiteral("http://") + host() + QStringLiteral("/site/images/a01.jpg")}});
    EXPECT_EQ(w()->lblzhang->text(), QStringLiteral("1"));
    ASSERT_EQ(dialogs->shown.size(), 1);
    EXPECT_EQ(dialogs->shown[0].text, kDone);
    EXPECT_EQ(dialogs->shown[0].title, QStringLiteral("提示信息"));
    // After the run the list page ts3 is current, and the typed address is left as it was.
    EXPECT_EQ(w()->pgc2->currentWidget(), w()->ts3);
    EXPECT_EQ(w()->edtweb->text(), server->url(QStringLiteral("/site/index.html")));
}

TEST_F(WebsiteTest, MixedPageListsCleanedLinesAndAbsoluteRows)
{
    server->serveFile(QStringLiteral("/news/"), QStringLiteral("website/mixed.html"));
    start(server->url(QStringLiteral("/news/")));

    // The base of relative rows is the page address, which already ends in a slash here.
    const QString base = QStringLiteral("http://") + host() + QStringLiteral("/news/");
    EXPECT_EQ(w()->lblwebname->text(), QStringLiteral("Mixed pictures"));
    EXPECT_EQ(w()->edtjiucuo->text(), host() + QStringLiteral("/news"));
    // Capital extensions and ".png" (box "GIF" not ticked) give no line; the copy stays in the memo.
    EXPECT_EQ(memoLines(), (QStringList{
                               QStringLiteral("img.example.com/pics/photo1.jpg"),
                               QStringLiteral("img.example.com/pics/photo2.jpg"),
                               QStringLiteral("img/x.company/a.jpg"),
                               QStringLiteral("a/b01.jpg"),
                               QStringLiteral("pics.example.org/big/p3.jpg"),
                               QStringLiteral("images/root.jpg"),
                               QStringLiteral("cdn.example.net/p/c.jpg"),
                               QStringLiteral("images/same.jpg"),
                               QStringLiteral("images/same.jpg"),
                           }));
    // Row numbers follow memo positions, so skipped lines leave gaps: NO.4 has none, and the
    // second images/same.jpg (NO.9) gives no row because its address repeats NO.8's.
    expectRows({
        {QStringLiteral("NO.1"), QStringLiteral("http://img.example.com/pics/photo1.jpg")},
        {QStringLiteral("NO.2"), QStringLiteral("http://img.example.com/pics/photo2.jpg")},
        {QStringLiteral("NO.3"), QStringLiteral("http://img/x.company/a.jpg")},
        // NO.4 (a/b01.jpg) is too short for a row.
        {QStringLiteral("NO.5"), base + QStringLiteral("pics.example.org/big/p3.jpg")},
        {QStringLiteral("NO.6"), base + QStringLiteral("images/root.jpg")},
        {QStringLiteral("NO.7"), QStringLiteral("http://cdn.example.net/p/c.jpg")},
        {QStringLiteral("NO.8"), base + QStringLiteral("images/same.jpg")},
    });
    EXPECT_EQ(w()->lblzhang->text(), QStringLiteral("7"));
    EXPECT_EQ(w()->g1->Progress(), 7);
    EXPECT_EQ(w()->g1->MaxValue(), 8);
}

// Each row raises the gauge within the maximum it finds, and only then sets the maximum.
TEST_F(WebsiteTest, RowsRaiseTheGaugeBeforeSettingItsMaximum)
{
    server->serveFile(QStringLiteral("/news/"), QStringLiteral("website/mixed.html"));
    // With the maximum at 0 before the run, each row raises the progress only as far as the
    // maximum then allows, so it ends at 6, one below the 7 rows.
    w()->g1->SetMaxValue(0);
    start(server->url(QStringLiteral("/news/")));
    ASSERT_EQ(w()->RowCount(), 7);
    EXPECT_EQ(w()->g1->Progress(), 6);
    EXPECT_EQ(w()->g1->MaxValue(), 8);
    EXPECT_EQ(w()->lblzhang->text(), QStringLiteral("6"));

    w()->g1->SetMaxValue(0);
    w()->lblzhang->setText(QStringLiteral("keep"));
    // A correction numbers its rows the same way but leaves lblzhang alone, so "keep" survives it.
    submit(QStringLiteral("images/one.jpg\nimages/two.jpg\nimages/three.jpg\n"), QStringLiteral("b.org"));
    EXPECT_EQ(w()->RowCount(), 3);
    EXPECT_EQ(w()->g1->Progress(), 2);
    EXPECT_EQ(w()->g1->MaxValue(), 3);
    EXPECT_EQ(w()->lblzhang->text(), QStringLiteral("keep"));
}

TEST_F(WebsiteTest, FormatBoxesKeepTheListAndSelectTheLines)
{
    server->serveFile(QStringLiteral("/formats.html"), QStringLiteral("website/formats.html"));
    const QString page = server->url(QStringLiteral("/formats.html"));
    // The list starts as ".jpg,"; each tick adds its formats at the end and each untick removes
    // them, so unticking chk3 and ticking it again moves ".jpg," behind ".png,".
    EXPECT_EQ(w()->edtgeshi->text(), QStringLiteral(".jpg,"));
    start(page);
    EXPECT_EQ(memoLines(), QStringList{QStringLiteral("pictures/one.jpg")});

    w()->pgc1->setCurrentWidget(w()->tswangzhantu);
    click(w()->chk5); // "GIF"
    EXPECT_EQ(w()->edtgeshi->text(), QStringLiteral(".jpg,.png,"));
    click(w()->chk3);
    EXPECT_EQ(w()->edtgeshi->text(), QStringLiteral(".png,"));
    click(w()->chk3);
    EXPECT_EQ(w()->edtgeshi->text(), QStringLiteral(".png,.jpg,"));
    start(page);
    // Page order, whatever the order of the list.
    EXPECT_EQ(memoLines(), (QStringList{QStringLiteral("pictures/one.jpg"), QStringLiteral("pictures/three.png")}));

    click(w()->chk6); // "PNG"
    click(w()->chk4);
    EXPECT_EQ(w()->edtgeshi->text(), QStringLiteral(".png,.jpg,.gif,.jpeg,"));
    start(page);
    EXPECT_EQ(memoLines(), (QStringList{QStringLiteral("pictures/one.jpg"), QStringLiteral("pictures/two.jpeg"),
                                        QStringLiteral("pictures/three.png"), QStringLiteral("pictures/four.gif")}));
    // Even a file page is used as a directory here: the base is the page address plus a slash.
    const QString base = QStringLiteral("http://") + host() + QStringLiteral("/formats.html/");
    expectRows({{QStringLiteral("NO.1"), base + QStringLiteral("pictures/one.jpg")},
                {QStringLiteral("NO.2"), base + QStringLiteral("pictures/two.jpeg")},
                {QStringLiteral("NO.3"), base + QStringLiteral("pictures/three.png")},
                {QStringLiteral("NO.4"), base + QStringLiteral("pictures/four.gif")}});
    // Each of the three runs shows its own done message.
    EXPECT_EQ(messages(), QStringList(3, kDone));
}

TEST_F(WebsiteTest, TickDuringARunCountsForTheNextRunOnly)
{
    server->serveFile(QStringLiteral("/formats.html"), QStringLiteral("website/formats.html"));
    const QString page = server->url(QStringLiteral("/formats.html"));
    // The zero timer fires while the run is handling events, so the tick lands during the run; the
    // list changes but this run still uses the list it read at its start.
    QTimer::singleShot(0, w(), [&] { click(w()->chk5); });
    start(page);
    EXPECT_EQ(memoLines(), QStringList{QStringLiteral("pictures/one.jpg")});
    EXPECT_EQ(w()->edtgeshi->text(), QStringLiteral(".jpg,.png,"));

    start(page);
    EXPECT_EQ(memoLines(), (QStringList{QStringLiteral("pictures/one.jpg"), QStringLiteral("pictures/three.png")}));
}

TEST_F(WebsiteTest, NoBoxTickedGivesNothingButTheTitleAndTheMessage)
{
    server->serveFile(QStringLiteral("/formats.html"), QStringLiteral("website/formats.html"));
    w()->pgc1->setCurrentWidget(w()->tswangzhantu);
    // Unticking the only ticked box leaves the format list empty, so no line can match.
    click(w()->chk3);
    ASSERT_EQ(w()->edtgeshi->text(), QString());
    // Old row, progress and count are set up first, so the run is seen clearing the list and
    // progress but not lblzhang.
    w()->AddRow(QStringLiteral("NO.1"), QStringLiteral("http://old"), QString(), QString());
    w()->g1->SetProgress(5);
    w()->lblzhang->setText(QStringLiteral("5"));
    start(server->url(QStringLiteral("/formats.html")));

    EXPECT_EQ(w()->lblwebname->text(), QStringLiteral("Formats"));
    EXPECT_TRUE(w()->mmoweb->toPlainText().isEmpty());
    EXPECT_EQ(w()->RowCount(), 0);
    // The gauge starts again at 0; the label changes only with a row.
    EXPECT_EQ(w()->g1->Progress(), 0);
    EXPECT_EQ(w()->lblzhang->text(), QStringLiteral("5"));
    EXPECT_EQ(messages(), QStringList{kDone});
    EXPECT_EQ(w()->pgc2->currentWidget(), w()->ts3);
}

TEST_F(WebsiteTest, EveryMatchingEntryAddsTheLineOnce)
{
    server->serve(QStringLiteral("/one.html"), "<img src=\"pictures/one.jpg\">");
    // The same entry listed twice finds the line twice, but the repeated address still gives only
    // one row.
    w()->edtgeshi->setText(QStringLiteral(".jpg,.jpg,"));
    start(server->url(QStringLiteral("/one.html")));
    EXPECT_EQ(memoLines(), QStringList(2, QStringLiteral("pictures/one.jpg")));
    EXPECT_EQ(w()->RowCount(), 1);
}

TEST_F(WebsiteTest, UnreachablePageEmptiesTheResultsAndStillReports)
{
    const QString page = server->url(QStringLiteral("/gone/index.htm"));
    // The server is stopped before the click so fetching the page fails; the old title, memo and
    // row are set up to show the run clears them.
    server->stop();
    w()->lblwebname->setText(QStringLiteral("old title"));
    w()->mmoweb->setPlainText(QStringLiteral("old/line.jpg"));
    w()->AddRow(QStringLiteral("NO.1"), QStringLiteral("http://old"), QString(), QString());
    start(page);

    EXPECT_EQ(w()->lblwebname->text(), QString());
    EXPECT_TRUE(w()->mmoweb->toPlainText().isEmpty());
    EXPECT_EQ(w()->RowCount(), 0);
    // The base address is still taken from the typed address, though the page never loaded.
    EXPECT_EQ(w()->edtjiucuo->text(), host() + QStringLiteral("/gone"));
    EXPECT_EQ(messages(), QStringList{kDone});
    EXPECT_EQ(w()->pgc2->currentWidget(), w()->ts3);
}

TEST_F(WebsiteTest, MessageComesBeforeTheListPageAndWindowKeepsWorking)
{
    server->serveFile(QStringLiteral("/style.html"), QStringLiteral("website/style.html"));
    bool timerRan = false;
    QTimer::singleShot(0, w(), [&] { timerRan = true; });
    QWidget *pageAtMessage = nullptr;
    bool timerRanAtMessage = false;
    // The hook records the state at the moment the message appears: the page then current and
    // whether the zero timer had run.
    dialogs->onShow = [&](const ScriptedDialogs::Shown &) {
        pageAtMessage = w()->pgc2->currentWidget();
        timerRanAtMessage = timerRan;
    };
    start(server->url(QStringLiteral("/style.html")));
    // At the message ts4 is current and pending events have been handled; only after the message
    // does ts3 become current.
    EXPECT_EQ(pageAtMessage, w()->ts4);
    EXPECT_TRUE(timerRanAtMessage);
    EXPECT_EQ(w()->pgc2->currentWidget(), w()->ts3);
}

TEST_F(WebsiteTest, BaseAddressEditedDuringTheRowsAppliesToLaterRows)
{
    server->serveFile(QStringLiteral("/news/"), QStringLiteral("website/mixed.html"));
    QTimer editor;
    editor.setInterval(0);
    // A zero-interval timer fires again and again while the run handles events; once the first row
    // exists it edits the base and stops.
    QObject::connect(&editor, &QTimer::timeout, w(), [&] {
        if (w()->RowCount() >= 1) {
            w()->edtjiucuo->setText(QStringLiteral("edited.org"));
            editor.stop();
        }
    });
    editor.start();
    start(server->url(QStringLiteral("/news/")));
    const QList<Row> r = rows();
    ASSERT_EQ(r.size(), 7);
    // Rows made after the edit use the new base, so the base address is read again for each row.
    EXPECT_EQ(r[3].address, QStringLiteral("http://edited.org/pics.example.org/big/p3.jpg"));
    EXPECT_EQ(r[6].address, QStringLiteral("http://edited.org/images/same.jpg"));
}

TEST_F(WebsiteTest, MemoEditedWhileItsLinesAreReadGivesTheEditedLines)
{
    server->serveFile(QStringLiteral("/news/"), QStringLiteral("website/mixed.html"));
    // The memo starts empty so the timer below can tell when the run has written it.
    w()->mmoweb->clear();
    // The memo first fills when the run has written it; the user then cuts it to two lines.
    QTimer editor;
    editor.setInterval(0);
    QObject::connect(&editor, &QTimer::timeout, w(), [&] {
        if (!w()->mmoweb->toPlainText().isEmpty()) {
            editor.stop();
            w()->mmoweb->setPlainText(QStringLiteral("first/edited.jpg\nsecond/edited.jpg\n"));
        }
    });
    editor.start();
    start(server->url(QStringLiteral("/news/")));

    // The first line was read before the edit; the lines past the new end read as empty.
    const QString base = QStringLiteral("http://") + host() + QStringLiteral("/news/");
    expectRows({{QStringLiteral("NO.1"), QStringLiteral("http://img.example.com/pics/photo1.jpg")},
                {QStringLiteral("NO.2"), base + QStringLiteral("second/edited.jpg")}});
}

TEST_F(WebsiteTest, SecondClickDuringARunRunsInsideIt)
{
    server->serveFile(QStringLiteral("/site/index.html"), QStringLiteral("website/style.html"));
    // The zero timer clicks the start button again while the first run handles events, starting a
    // second run inside it.
    QTimer::singleShot(0, w(), [&] { click(w()->btn8); });
    start(server->url(QStringLiteral("/site/index.html")));

    const QString address = QStringLiteral("http://") + host() + QStringLiteral("/site/images/a01.jpg");
    // The inner run's row, then the outer run's row after it.
    expectRows({{QStringLiteral("NO.2"), address}, {QStringLiteral("NO.2"), address}});
    EXPECT_EQ(messages(), QStringList(2, kDone));
    EXPECT_EQ(memoLines(), (QStringList{QStringLiteral("color:red;"), QStringLiteral("images/a01.jpg")}));
}

TEST_F(WebsiteTest, RowsSaveTheServedBytes)
{
    // 3000 generated bytes served as the picture, so the saved file can be compared byte for byte.
    const QByteArray picture = TestHttpServer::generatedBytes(3000);
    server->serveFile(QStringLiteral("/site/index.html"), QStringLiteral("website/style.html"));
    server->serve(QStringLiteral("/site/images/a01.jpg"), picture, "image/jpeg");
    start(server->url(QStringLiteral("/site/index.html")));
    ASSERT_EQ(w()->RowCount(), 1);

    // The queued answer is taken as the folder name; the file inside is named by the row caption,
    // NO.2.jpg.
    dialogs->inputAnswers.enqueue(QStringLiteral("站点图片"));
    click(w()->btn9);

    QFile saved(saveRoot() + QStringLiteral("/站点图片/NO.2.jpg"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), picture);
    EXPECT_EQ(QDir(saveRoot() + QStringLiteral("/站点图片")).entryList(QDir::Files).size(), 1);
}

// Characters that Qt's text document takes for block ends stay inside their memo line: the
// candidate is one line and one row, through the run and through a correction of its memo.
TEST_F(WebsiteTest, CandidateHoldingABlockEndOfTheTextDocumentStaysOneLine)
{
    // For each character the page is served again with it inside the picture address; the memo
    // must show one line and the list one row, both after the run and after a correction of that
    // memo.
    for (const char16_t c : {u'\u2029', u'\uFDD0', u'\uFDD1'}) {
        const QString candidate = QStringLiteral("images/a") + QChar(c) + QStringLiteral("b.jpg");
        server->serve(QStringLiteral("/site/index.html"),
                      "<html><body><img src=\"" + candidate.toUtf8() + "\"></body></html>");
        const QList<Row> expected{
            {QStringLiteral("NO.1"), QStringLiteral("http://") + host() + QStringLiteral("/site/") + candidate}};
        start(server->url(QStringLiteral("/site/index.html")));
        EXPECT_EQ(memoLines(), QStringList{candidate}) << int(c);
        expectRows(expected);

        // Correcting with the memo and base as the run left them must give the same single line
        // and row.
        w()->pgc2->setCurrentWidget(w()->tsjiucuo);
        click(w()->btn16);
        EXPECT_EQ(memoLines(), QStringList{candidate}) << int(c);
        expectRows(expected);
    }
}

// Address correction: every line longer than 5 characters, untrimmed, duplicates included,
// ".com" or ".cn" absolute, anything else under the base address exactly as typed.
const QString kLines = QStringLiteral("12345\n123456\nimg.a.net/x.jpg\ndup/pic.jpg\ndup/pic.jpg\n lead/pic.jpg\n"
                                      "http://img.a.com/x.jpg\nshort.jpg\nimg.b.cn/y.jpg\n");

class AddressCorrectionTest : public WebsiteTest, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(AddressCorrectionTest, RebuildsTheRowsFromTheLines)
{
    const QString base = QString::fromUtf8(GetParam());
    const QString under = QStringLiteral("http://") + base + QStringLiteral("/");
    w()->lblzhang->setText(QStringLiteral("keep"));
    submit(kLines, base);

    expectRows({
        {QStringLiteral("NO.1"), under + QStringLiteral("123456")},
        {QStringLiteral("NO.2"), under + QStringLiteral("img.a.net/x.jpg")},
        {QStringLiteral("NO.3"), under + QStringLiteral("dup/pic.jpg")},
        {QStringLiteral("NO.4"), under + QStringLiteral("dup/pic.jpg")},
        {QStringLiteral("NO.5"), under + QStringLiteral(" lead/pic.jpg")},
        {QStringLiteral("NO.6"), QStringLiteral("http://http://img.a.com/x.jpg")},
        {QStringLiteral("NO.7"), under + QStringLiteral("short.jpg")},
        {QStringLiteral("NO.8"), QStringLiteral("http://img.b.cn/y.jpg")},
    });
    // A correction leaves lblzhang, the memo text and the base address as they were.
    EXPECT_EQ(w()->lblzhang->text(), QStringLiteral("keep"));
    EXPECT_EQ(w()->g1->Progress(), 8);
    EXPECT_EQ(w()->g1->MaxValue(), 8);
    EXPECT_EQ(w()->mmoweb->toPlainText(), kLines);
    EXPECT_EQ(w()->edtjiucuo->text(), base);
    EXPECT_EQ(messages(), QStringList{kCorrected});
    EXPECT_EQ(w()->pgc2->currentWidget(), w()->ts3);
}

INSTANTIATE_TEST_SUITE_P(Bases, AddressCorrectionTest, ::testing::Values("www.b.org/news", "http://www.b.org/", ""));

TEST_F(WebsiteTest, CorrectionShowsTheListPageFirstAndHandlesNoMessages)
{
    // timerRanAtMessage starts true, so the later EXPECT_FALSE also fails if the hook never runs.
    bool timerRan = false;
    QTimer::singleShot(0, w(), [&] { timerRan = true; });
    QWidget *pageAtMessage = nullptr;
    bool timerRanAtMessage = true;
    dialogs->onShow = [&](const ScriptedDialogs::Shown &) {
        pageAtMessage = w()->pgc2->currentWidget();
        timerRanAtMessage = timerRan;
    };
    submit(QStringLiteral("abcdef.jpg\n"), QStringLiteral("b.org"));
    // The list page is made current before the message, and no pending event is handled first, so
    // the zero timer has not yet run.
    EXPECT_EQ(pageAtMessage, w()->ts3);
    EXPECT_FALSE(timerRanAtMessage);
    EXPECT_EQ(w()->RowCount(), 1);
}

TEST_F(WebsiteTest, CorrectionOfAnEmptyMemoEmptiesTheList)
{
    // An old row is added so the empty correction is seen removing it.
    w()->AddRow(QStringLiteral("NO.1"), QStringLiteral("http://old"), QString(), QString());
    submit(QString(), QStringLiteral("b.org"));
    EXPECT_EQ(w()->RowCount(), 0);
    EXPECT_EQ(messages(), QStringList{kCorrected});
}

TEST_F(WebsiteTest, CorrectionAfterARunRowsEveryLine)
{
    server->serveFile(QStringLiteral("/news/"), QStringLiteral("website/mixed.html"));
    start(server->url(QStringLiteral("/news/")));
    ASSERT_EQ(w()->RowCount(), 7);

    // Correcting the run's own memo rows every line: a/b01.jpg, which the run skipped, becomes
    // NO.4, and the second images/same.jpg becomes NO.9.
    w()->pgc2->setCurrentWidget(w()->tsjiucuo);
    click(w()->btn16);
    const QList<Row> r = rows();
    ASSERT_EQ(r.size(), 9);
    EXPECT_EQ(r[3].caption, QStringLiteral("NO.4"));
    EXPECT_EQ(r[3].address, QStringLiteral("http://") + host() + QStringLiteral("/news/a/b01.jpg"));
    // ".net" is no longer enough to count as absolute.
    EXPECT_EQ(r[6].address, QStringLiteral("http://") + host() + QStringLiteral("/news/cdn.example.net/p/c.jpg"));
    EXPECT_EQ(r[8].caption, QStringLiteral("NO.9"));
    EXPECT_EQ(messages(), (QStringList{kDone, kCorrected}));
}

// The step website pictures and the batch modes give the de-duplication handles a message
// that is waiting when it starts, whatever the list holds.
TEST(Deduplication, ModesStepHandlesWaitingMessages)
{
    // Each step function is tried on a list with no duplicates and on 1000 copies of one address;
    // a zero timer started before the call shows whether the step handled waiting events.
    struct Case {
        QStringList in, out;
    };
    const Case cases[] = {
        {{"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
        {QStringList(1000, QStringLiteral("http://h/p.jpg")), {QStringLiteral("http://h/p.jpg")}},
    };
    const std::function<std::function<void()>()> modeSteps[] = {
        [] { return Application::FrameMessages::Stepper(); }, // website pictures
        [] { return batch::ResponsiveStep(); },               // both batch modes
    };
    for (const auto &modeStep : modeSteps) {
        for (const Case &c : cases) {
            bool handled = false;
            QTimer::singleShot(0, [&] { handled = true; });
            QStringList list = c.in;
            // The step is built fresh for each call, so no state carries from one case to the
            // next.
            RemoveDuplicates(list, modeStep());
            EXPECT_TRUE(handled) << c.in.size();
            EXPECT_EQ(list, c.out);
            QCoreApplication::processEvents(); // no timer left for the next case
        }
    }
}

} // namespace
