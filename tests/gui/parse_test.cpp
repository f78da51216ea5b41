// "②解析": every image element of the page in wb1 is probed into 1.jpg, the larger ones are
// listed with the size text of a second download, and the thumbnail page is written.
#include "GeneralPages.h"

#include "Unitvexa.h"
#include "platform/Application.h"
#include "platform/StringList.h"
#include "routines/Routines.h"
#include "support/gui/MainWindowFixture.h"

#include <QFile>
#include <QTimer>
#include <QTreeWidgetItem>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// Message for a run that lists no picture; ParseNothingAbove expects it as the only dialog of the
// run.
const QString kNothing = QStringLiteral("啊哦！啥玩意没有，请点击滚屏加载到页面底部后在点我吧！");
// Final OkOnly message, shown after the thumbnail page was written.
const QString kPreviewDone = QStringLiteral("网页图片预览生成完毕，可以点击原图查看或者调整缩略图尺寸查看缩略图！");
// Bytes expected at the very start of Preview.html, before the first div; held as raw bytes
// because the page is compared byte for byte.
const QByteArray kDefaultStyle =
    "<style type=\"text/css\">body {background-color: #f1f1f1;text-align:center;}img{height:200px;}"
    "div{px;float:left;margin:5px;font-family:\"\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91\";font-size:14px;"
    "height:235px;background-color:#FFF;}</style>";

// Builds the count message from the threshold as typed, not as parsed, so threshold "01" yields a
// message containing "01" and count 1 gives "1".
QString CountMessage(const QString &threshold, int count)
{
    return QStringLiteral("成功解析大于 ") + threshold + QStringLiteral(" KB, 的图片为 ") + QString::number(count)
           + QStringLiteral(" 张！");
}

// Writes earlier content so tests can check that a run leaves the file as it was.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class Parse : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Runs before every test of this fixture, so each case starts from the same two
        // separators.
        SetFormatSeparators({QStringLiteral(","), QStringLiteral(".")});
    }

    // Shows a page of these image tags in wb1; "{}" in a tag stands for the server's address.
    void showPage(const QStringList &tags)
    {
        // Every "{}" becomes the server's root address, so Img("/bytes/10") yields a tag pointing
        // at /bytes/10 on the loopback server.
        QStringList filled;
        for (const QString &tag : tags)
            filled.append(QString(tag).replace(QStringLiteral("{}"), server->url(QString())));
        server->serve(QStringLiteral("/page.htm"), GeneralPages::ImagePage(filled));
        window()->wb1->Navigate(server->url(QStringLiteral("/page.htm")));
        // The load is awaited, so btn3 sees the page's image elements.
        ASSERT_TRUE(waitForLoad(window()->wb1));
    }

    void parse(const QString &threshold)
    {
        // btn3 reads the threshold from edtdaxiao, so the text is set before the click.
        window()->edtdaxiao->setText(threshold);
        click(window()->btn3);
    }

    // Requests our own downloads made for a path (the browser's own requests left out).
    int downloadsOf(const QString &path) const
    {
        // requests and userAgents are parallel lists: entry i of each belongs to the same request.
        const QStringList requests = server->requests();
        const QStringList agents = server->userAgents();
        int n = 0;
        // The comparison adds 1 or 0, so only requests for this path sent with that user agent are
        // counted; the browser's own loads of the same picture are not.
        for (int i = 0; i < requests.size(); ++i)
            n += requests[i] == path && agents[i] == QStringLiteral("Internet Explorer 6.0");
        return n;
    }

    QString preview() const { return workDir() + QStringLiteral("/Preview.html"); }

    // Column 0 of every row, top to bottom.
    QStringList captions() const
    {
        QStringList r;
        for (int i = 0; i < window()->RowCount(); ++i)
            r.append(window()->Row(i)->text(0));
        return r;
    }
};

// One expected row; sizeText is compared with column 2.
struct Listed {
    QString address; // "{}" stands for the server's address
    QString sizeText;
};

struct ThresholdCase {
    const char *label;
    QString threshold;
    QStringList tags;
    QList<Listed> rows;
};

QString Img(const QString &path)
{
    return GeneralPages::ImgTag(QStringLiteral("{}") + path);
}

// /bytes/N answers with N bytes. With threshold "1" (1024 bytes) a 1024-byte picture is not listed
// and a 1025-byte one is, sized "1K"; with "0", a 0-byte reply and a 404 are both left out and the
// 1-byte picture reads "1B".
const ThresholdCase kThresholdCases[] = {
    {"ExactlyThresholdIsNotTaken", QStringLiteral("1"), {Img("/bytes/1024"), Img("/bytes/1025")},
     {{QStringLiteral("{}/bytes/1025"), QStringLiteral("1K")}}},
    {"LeadingZeroComparesAsTheNumber", QStringLiteral("01"), {Img("/bytes/1024"), Img("/bytes/1025")},
     {{QStringLiteral("{}/bytes/1025"), QStringLiteral("1K")}}},
    {"ZeroTakesEveryNonEmptyDownload", QStringLiteral("0"),
     {Img("/bytes/0"), Img("/bytes/1"), Img("/status/404")}, {{QStringLiteral("{}/bytes/1"), QStringLiteral("1B")}}},
    // A failed download counts -1: only a negative threshold lists it, with a missing file's size text.
    {"NegativeTakesEveryElement", QStringLiteral("-1"), {Img("/bytes/0"), Img("/status/404")},
     {{QStringLiteral("{}/bytes/0"), QStringLiteral("0B")}, {QStringLiteral("{}/status/404"), QStringLiteral("-1B")}}},
    // The probe file still holds the larger picture when the next download fails.
    {"FailureRightAfterALargerPicture", QStringLiteral("1"),
     {Img("/bytes/5000"), Img("/status/404"), Img("/bytes/3000")},
     {{QStringLiteral("{}/bytes/5000"), QStringLiteral("5K")}, {QStringLiteral("{}/bytes/3000"), QStringLiteral("3K")}}},
    {"NameGoesBeforeTheSource", QStringLiteral("-1"),
     {QStringLiteral("<img name=\"pic\" src=\"{}/bytes/10\">"), QStringLiteral("<img src=\"{}/bytes/20\">")},
     {{QStringLiteral("pic{}/bytes/10"), QStringLiteral("-1B")}, {QStringLiteral("{}/bytes/20"), QStringLiteral("20B")}}},
    {"SamePictureTwiceGivesTwoRows", QStringLiteral("1"), {Img("/bytes/2000"), Img("/bytes/2000")},
     {{QStringLiteral("{}/bytes/2000"), QStringLiteral("2K")}, {QStringLiteral("{}/bytes/2000"), QStringLiteral("2K")}}},
};

void PrintTo(const ThresholdCase &c, std::ostream *os)
{
    *os << c.label;
}

class ParseThreshold : public Parse, public ::testing::WithParamInterface<ThresholdCase> {};

// Each case lists fewer than ten rows, which the NO.0 caption below relies on.
TEST_P(ParseThreshold, ListsTheLargerPicturesAndWritesTheirThumbnailPage)
{
    const ThresholdCase &c = GetParam();
    Tfrmvexa *w = window();
    showPage(c.tags);
    // The stale row must be gone afterwards, since the row count is compared exactly.
    w->AddRow(QStringLiteral("NO.1"), QStringLiteral("http://stale/x.jpg"), QString(), QString());

    parse(c.threshold);

    QByteArray expectedPage;
    ASSERT_EQ(w->RowCount(), c.rows.size());
    for (int i = 0; i < c.rows.size(); ++i) {
        const QString address = QString(c.rows[i].address).replace(QStringLiteral("{}"), server->url(QString()));
        // Captions below ten take a leading zero: the first row is NO.01.
        const QString caption = QStringLiteral("NO.0%1").arg(i + 1);
        const QTreeWidgetItem *row = w->Row(i);
        EXPECT_EQ(row->text(0), caption);
        EXPECT_EQ(row->text(1), address);
        EXPECT_EQ(row->text(2), c.rows[i].sizeText);
        EXPECT_EQ(row->text(3), QStringLiteral("图片"));
        // The style goes before the first div only; every div holds the address, a br, the caption
        // and fixed bytes, and ends with CRLF.
        expectedPage += (i == 0 ? kDefaultStyle : QByteArray()) + "<div><img src=\"" + address.toUtf8()
                        + "\" /><br style=\"padding-top:5px;\">" + caption.toUtf8() + " [ \xE5\x9B\xBE\xE7\x89\x87 ]</div>\r\n";
    }
    EXPECT_EQ(w->lblzhang->text(), QString::number(c.rows.size()));
    // Gauge progress and maximum both end at the number of rows listed.
    EXPECT_EQ(w->g1->Progress(), int(c.rows.size()));
    EXPECT_EQ(w->g1->MaxValue(), int(c.rows.size()));
    EXPECT_EQ(GeneralPages::ReadFile(preview()), expectedPage);

    // Two dialogs in order: the OkCancel count message, then the OkOnly preview message.
    ASSERT_EQ(dialogs->shown.size(), 2);
    EXPECT_EQ(dialogs->shown[0].text, CountMessage(c.threshold, int(c.rows.size())));
    EXPECT_EQ(dialogs->shown[0].buttons, Dialogs::OkCancel);
    EXPECT_EQ(dialogs->shown[0].title, QStringLiteral("提示信息"));
    EXPECT_EQ(dialogs->shown[1].text, kPreviewDone);
    EXPECT_EQ(dialogs->shown[1].buttons, Dialogs::OkOnly);
    // The run switches pgc2 to ts2 and points wb2 at the written Preview.html.
    EXPECT_EQ(w->pgc2->currentWidget(), w->ts2);
    EXPECT_TRUE(waitFor([&] { return w->wb2->LocationURL().endsWith(QStringLiteral("/Preview.html")); }));
}

INSTANTIATE_TEST_SUITE_P(Threshold, ParseThreshold, ::testing::ValuesIn(kThresholdCases),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(Parse, EachElementIsProbedAndEachLargerOneDownloadedAgain)
{
    showPage({Img("/bytes/2000"), Img("/bytes/2000"), Img("/bytes/100")});

    parse(QStringLiteral("1"));

    // Each 2000-byte element is probed once and downloaded again once it is found larger, so 2
    // times 2 = 4 downloads; the 100-byte one is only probed.
    EXPECT_EQ(downloadsOf(QStringLiteral("/bytes/2000")), 4);
    EXPECT_EQ(downloadsOf(QStringLiteral("/bytes/100")), 1);
    // The probe file ends holding 2000 bytes, a listed picture's size, not the 100 of the last
    // element in the page.
    EXPECT_EQ(GeneralPages::ReadFile(workDir() + QStringLiteral("/1.jpg")).size(), 2000);
}

TEST_F(Parse, CaptionsTakeALeadingZeroBelowTenOnly)
{
    QStringList tags;
    // A distinct query on each tag gives 100 different addresses of the same 1500-byte size.
    for (int i = 0; i < 100; ++i)
        tags.append(Img(QStringLiteral("/bytes/1500?n=%1").arg(i)));
    showPage(tags);

    parse(QStringLiteral("1"));

    const QStringList c = captions();
    ASSERT_EQ(c.size(), 100);
    // The zero is added below ten only: NO.09 then NO.10, and NO.100 for the hundredth.
    EXPECT_EQ(c[0], QStringLiteral("NO.01"));
    EXPECT_EQ(c[8], QStringLiteral("NO.09"));
    EXPECT_EQ(c[9], QStringLiteral("NO.10"));
    EXPECT_EQ(c[98], QStringLiteral("NO.99"));
    EXPECT_EQ(c[99], QStringLiteral("NO.100"));
    EXPECT_EQ(window()->lblzhang->text(), QStringLiteral("100"));
}

// The gauge and the counter paint only once a frame while the run goes on, and again for good
// when it ends.
TEST_F(Parse, GaugeAndCounterPaintAgainAfterTheRun)
{
    Tfrmvexa *w = window();
    QStringList tags;
    for (int i = 0; i < 40; ++i)
        tags.append(Img(QStringLiteral("/bytes/1500?n=%1").arg(i)));
    showPage(tags);

    parse(QStringLiteral("1"));

    EXPECT_EQ(w->RowCount(), 40);
    // Updates are enabled again on both widgets once the run is over.
    EXPECT_TRUE(w->g1->updatesEnabled());
    EXPECT_TRUE(w->lblzhang->updatesEnabled());
    // The gauge ends full, progress equal to its maximum.
    EXPECT_EQ(w->g1->Progress(), w->g1->MaxValue());
}

TEST(FrameMessages, FirstAndLastStepsHandlePendingMessages)
{
    // last == false tests a first step; last == true makes one step first, so the step(true) that
    // is checked is a later step.
    for (bool last : {false, true}) {
        Application::FrameMessages messages;
        if (last)
            messages.step();
        bool handled = false;
        // Queued with a zero delay, the lambda runs only if the step below handles pending events.
        QTimer::singleShot(0, [&] { handled = true; });
        messages.step(last);
        EXPECT_TRUE(handled) << (last ? "last step" : "first step");
    }
}

TEST(FrameMessages, HeldWidgetPaintsWhenMessagesAreHandledAndAfterTheLoop)
{
    QWidget widget;
    {
        // Holding the widget: updates are on while messages are handled and off between steps.
        Application::FrameMessages messages{&widget};
        bool paintsMeanwhile = false;
        QTimer::singleShot(0, [&] { paintsMeanwhile = widget.updatesEnabled(); });
        messages.step();
        EXPECT_TRUE(paintsMeanwhile);
        EXPECT_FALSE(widget.updatesEnabled());
    }
    // Leaving the scope enables updates again.
    EXPECT_TRUE(widget.updatesEnabled());
    {
        Application::FrameMessages messages{&widget};
        messages.step();
        // A last step enables updates while the object still exists.
        messages.step(true);
        EXPECT_TRUE(widget.updatesEnabled());
    }
}

TEST_F(Parse, PageWithoutPicturesChangesOnlyTheGauge)
{
    Tfrmvexa *w = window();
    showPage({QStringLiteral("<p>no pictures</p>")});
    // Row, counter, gauge and preview are preset so each check below can show what the run left.
    w->AddRow(QStringLiteral("NO.1"), QStringLiteral("http://kept/x.jpg"), QString(), QString());
    w->lblzhang->setText(QStringLiteral("7"));
    w->g1->SetProgress(50);
    WriteFile(preview(), "earlier page");

    parse(QStringLiteral("50"));

    EXPECT_TRUE(dialogs->shown.isEmpty());
    EXPECT_EQ(w->RowCount(), 1);
    EXPECT_EQ(w->lblzhang->text(), QStringLiteral("7"));
    // Only the gauge changes: progress goes to 0, and no probe file is written.
    EXPECT_EQ(w->g1->Progress(), 0);
    EXPECT_EQ(GeneralPages::ReadFile(preview()), QByteArray("earlier page"));
    EXPECT_FALSE(QFile::exists(workDir() + QStringLiteral("/1.jpg")));
}

// A threshold text under a readable name.
struct ThresholdText {
    const char *label;
    QString text;
};

void PrintTo(const ThresholdText &c, std::ostream *os)
{
    *os << c.label;
}

class ParseNothingAbove : public Parse, public ::testing::WithParamInterface<ThresholdText> {};

// Thresholds of 2,097,152 KB and more are compared as numbers too, not wrapped to negative.
TEST_P(ParseNothingAbove, EmptiesTheListAndWritesNoPage)
{
    Tfrmvexa *w = window();
    showPage({Img("/bytes/100"), Img("/bytes/51200")});
    w->AddRow(QStringLiteral("NO.1"), QStringLiteral("http://stale/x.jpg"), QString(), QString());

    parse(GetParam().text);

    EXPECT_EQ(w->RowCount(), 0);
    EXPECT_EQ(w->lblzhang->text(), QStringLiteral("0"));
    EXPECT_EQ(w->g1->Progress(), 0);
    // texts with an empty kind returns every dialog shown, whatever its kind.
    EXPECT_EQ(dialogs->texts(QString()), QStringList{kNothing});
    EXPECT_FALSE(QFile::exists(preview()));
}

INSTANTIATE_TEST_SUITE_P(Threshold, ParseNothingAbove,
                         ::testing::Values(ThresholdText{"AllAtOrBelow", QStringLiteral("50")},
                                           ThresholdText{"TwoGigabytes", QStringLiteral("2097152")},
                                           ThresholdText{"LargestWholeNumber", QStringLiteral("2147483647")}),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(Parse, CancelOnTheCountStillWritesAndShowsThePage)
{
    Tfrmvexa *w = window();
    showPage({Img("/bytes/3000")});
    // The queued answer goes to the OkCancel count message; the run carries on after Cancel as
    // after OK.
    dialogs->messageAnswers.enqueue(Dialogs::Cancel);
    // Starting on ts3 shows that the run itself switches to ts2.
    w->pgc2->setCurrentWidget(w->ts3);

    parse(QStringLiteral("2"));

    EXPECT_EQ(dialogs->texts(QString()), QStringList({CountMessage(QStringLiteral("2"), 1), kPreviewDone}));
    EXPECT_TRUE(QFile::exists(preview()));
    EXPECT_EQ(w->pgc2->currentWidget(), w->ts2);
}

// Rows deleted while the count message is open are passed over by the page, not a crash.
TEST_F(Parse, RowDeletedDuringTheRunIsLeftOutOfThePage)
{
    Tfrmvexa *w = window();
    showPage({Img("/bytes/3000?a"), Img("/bytes/4000?b")});
    // Runs for every dialog shown; it deletes the first row only while the OkCancel count message
    // is open.
    dialogs->onShow = [w](const ScriptedDialogs::Shown &s) {
        if (s.buttons == Dialogs::OkCancel)
            delete w->Row(0);
    };

    parse(QStringLiteral("1"));

    const QByteArray page = GeneralPages::ReadFile(preview());
    EXPECT_FALSE(page.contains("NO.01"));
    // The page starts with the style and then the second picture's div, so the deleted row is
    // skipped without a gap.
    EXPECT_TRUE(page.startsWith(kDefaultStyle + "<div><img src=\"" + server->url("/bytes/4000").toUtf8()));
    EXPECT_EQ(dialogs->texts(QString()).last(), kPreviewDone);
}

// Pictures the page drops while the probes run count as failed downloads; the run goes on.
TEST_F(Parse, PicturesRemovedDuringTheProbesCountAsFailures)
{
    Tfrmvexa *w = window();
    showPage({Img("/bytes/3000"), Img("/bytes/4000"), Img("/bytes/5000")});
    // The page empties itself once the first probe has landed.
    QTimer watch;
    const QString probe = workDir() + QStringLiteral("/1.jpg");
    QObject::connect(&watch, &QTimer::timeout, w, [&] {
        if (!QFile::exists(probe))
            return;
        watch.stop();
        w->wb1->view()->page()->runJavaScript(QStringLiteral("document.body.innerHTML=''"));
    });
    watch.start(0);

    // A negative threshold lists every element, failed ones included, so all three rows appear.
    parse(QStringLiteral("-1"));

    EXPECT_TRUE(dialogs->texts(QStringLiteral("error")).isEmpty());
    ASSERT_EQ(w->RowCount(), 3);
    EXPECT_EQ(w->Row(0)->text(1), server->url(QStringLiteral("/bytes/3000")));
    EXPECT_EQ(w->Row(0)->text(2), QStringLiteral("3K"));
    for (int i : {1, 2}) {
        // The two removed elements give rows with an empty address and size text "-1B".
        EXPECT_EQ(w->Row(i)->text(1), QString());
        EXPECT_EQ(w->Row(i)->text(2), QStringLiteral("-1B"));
    }
}

class ParseBadThreshold : public Parse, public ::testing::WithParamInterface<ThresholdText> {};

// The split fails at its first position, after every probe, before the list is emptied.
TEST_P(ParseBadThreshold, StopsAfterTheProbesWithTheConversionError)
{
    Tfrmvexa *w = window();
    showPage({Img("/bytes/3000"), Img("/bytes/4000")});
    w->AddRow(QStringLiteral("NO.1"), QStringLiteral("http://kept/x.jpg"), QString(), QString());
    w->lblzhang->setText(QStringLiteral("9"));

    parse(GetParam().text);

    EXPECT_EQ(dialogs->texts(QStringLiteral("error")),
              QStringList{QStringLiteral("'%1' is not a valid integer value.").arg(GetParam().text)});
    EXPECT_EQ(dialogs->texts(QStringLiteral("message")), QStringList{});
    // One download for each picture: the probes run, but no second download follows.
    EXPECT_EQ(downloadsOf(QStringLiteral("/bytes/3000")) + downloadsOf(QStringLiteral("/bytes/4000")), 2);
    // The run stops before the list is emptied: the kept row and counter "9" remain.
    EXPECT_EQ(w->RowCount(), 1);
    EXPECT_EQ(w->Row(0)->text(1), QStringLiteral("http://kept/x.jpg"));
    EXPECT_EQ(w->lblzhang->text(), QStringLiteral("9"));
}

// An empty text, letters and a fraction all count as no integer.
INSTANTIATE_TEST_SUITE_P(Threshold, ParseBadThreshold,
                         ::testing::Values(ThresholdText{"Empty", QString()},
                                           ThresholdText{"Letters", QStringLiteral("abc")},
                                           ThresholdText{"Fraction", QStringLiteral("1.5")}),
                         [](const auto &info) { return std::string(info.param.label); });

// A height that is no number fails at the page, after the count: rows stay, the page does not.
TEST_F(Parse, BadHeightStopsAtThePageAfterTheCount)
{
    Tfrmvexa *w = window();
    showPage({Img("/bytes/3000"), Img("/bytes/4000")});
    WriteFile(preview(), "earlier page");
    // edt3 holds the thumbnail height used for the page; "abc" makes its conversion fail.
    w->edt3->setText(QStringLiteral("abc"));
    w->pgc2->setCurrentWidget(w->ts3);

    parse(QStringLiteral("1"));

    // The count message is still shown, then the height error follows it.
    EXPECT_EQ(dialogs->texts(QStringLiteral("message")), QStringList{CountMessage(QStringLiteral("1"), 2)});
    EXPECT_EQ(dialogs->texts(QStringLiteral("error")), QStringList{QStringLiteral("'abc' is not a valid integer value.")});
    EXPECT_EQ(w->RowCount(), 2);
    EXPECT_EQ(w->lblzhang->text(), QStringLiteral("2"));
    EXPECT_EQ(GeneralPages::ReadFile(preview()), QByteArray("earlier page"));
    // The page is not rewritten and pgc2 stays on ts3.
    EXPECT_EQ(w->pgc2->currentWidget(), w->ts3);
}

TEST_F(Parse, DocumentThatIsNotHtmlChangesOnlyTheGauge)
{
    Tfrmvexa *w = window();
    server->serve(QStringLiteral("/notes.txt"), "plain text", "text/plain");
    w->wb1->Navigate(server->url(QStringLiteral("/notes.txt")));
    ASSERT_TRUE(waitForLoad(w->wb1));
    w->AddRow(QStringLiteral("NO.1"), QStringLiteral("http://kept/x.jpg"), QString(), QString());
    w->g1->SetProgress(40);

    parse(QStringLiteral("1"));

    // The error is the only dialog; the row is kept and the gauge progress goes back to 0.
    EXPECT_EQ(dialogs->texts(QString()), QStringList{QStringLiteral("Interface not supported.")});
    EXPECT_EQ(w->RowCount(), 1);
    EXPECT_EQ(w->g1->Progress(), 0);
}

} // namespace
