// Auto-scroll: the timer, the steps on a long loopback page, stopping, and failed steps.
#include "support/gui/MainWindowFixture.h"

#include "Unitvexa.h"

#include <QWebEngineView>

namespace {

// The fixture serves two 40000 px pages with zero margin, so scroll positions are exact. It also
// serves a plain-text document, which has no HTML document to scroll.
class AutoScrollTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        server->serve(QStringLiteral("/long.html"), page("long"));
        server->serve(QStringLiteral("/other.html"), page("other"));
        server->serve(QStringLiteral("/plain.txt"), QByteArray(20000, 'x'), "text/plain");
    }

    // The title tells the two pages apart, so a test can check which one is shown.
    static QByteArray page(const char *title)
    {
        return QByteArray("<html><head><title>") + title
               + "</title></head><body style=\"margin:0\"><div style=\"height:40000px\">top</div></body></html>";
    }

    void open(const char *path)
    {
        window()->wb1->Navigate(server->url(QString::fromUtf8(path)));
        ASSERT_TRUE(waitForLoad(window()->wb1));
    }

    int scrollY() const { return window()->wb1->ScrollY(); }
    QStringList errors() const { return dialogs->texts(QStringLiteral("error")); }
};

// A click steps once at once (500 with the default step) and starts tmr1 at 200 ms. btn7 stops the
// timer and shows the end message.
TEST_F(AutoScrollTest, ClickStepsAtOnceThenTicksGoOnUntilStop)
{
    Tfrmvexa *w = window();
    open("/long.html");

    click(w->btngunping);
    EXPECT_TRUE(w->tmr1->isActive());
    EXPECT_EQ(w->tmr1->interval(), 200);
    EXPECT_EQ(scrollY(), 500);

    // Reaching 1500 needs at least two ticks after the click's own step.
    ASSERT_TRUE(waitFor([&] { return scrollY() >= 1500; })); // ticks keep stepping
    click(w->btn7);
    EXPECT_FALSE(w->tmr1->isActive());
    EXPECT_EQ(dialogs->texts(QStringLiteral("message")), QStringList{QStringLiteral("滚屏结束，点击解析吧！")});
    EXPECT_EQ(dialogs->shown.last().title, QStringLiteral("提示信息"));

    const int stoppedAt = scrollY();
    // 700 ms covers three and a half 200 ms intervals, so a timer still running would have moved
    // the page.
    pump(700);
    EXPECT_EQ(scrollY(), stoppedAt);
    EXPECT_TRUE(errors().isEmpty());
}

// Each case gives the step text, the number of clicks, the starting offset and the expected
// scrollY. For example, NegativeScrollsUp starts at 1500, steps by -500 and ends at 1000.
struct StepCase {
    const char *name;
    QString step;
    int clicks;
    int startAt;
    int expected;
};

// This makes gtest print the case name instead of the struct's bytes.
void PrintTo(const StepCase &c, std::ostream *os)
{
    *os << c.name;
}

class Steps : public AutoScrollTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(Steps, EachClickScrollsByTheStep)
{
    const StepCase &c = GetParam();
    Tfrmvexa *w = window();
    open("/long.html");
    w->wb1->ScrollBy(0, c.startAt);
    w->edt5->setText(c.step);
    // Index 2 selects the 500 ms interval.
    w->cbb1->setCurrentIndex(2); // ticks far enough apart not to step between the clicks
    for (int i = 0; i < c.clicks; ++i)
        click(w->btngunping);
    EXPECT_EQ(scrollY(), c.expected);
    EXPECT_TRUE(w->tmr1->isActive());
    // Repeated clicks must reuse the one timer, not create another.
    EXPECT_EQ(w->findChildren<QTimer *>(QStringLiteral("tmr1")).size(), 1);
    w->tmr1->stop();
}

INSTANTIATE_TEST_SUITE_P(Cases, Steps,
                         ::testing::Values(StepCase{"Default", "500", 1, 0, 500},
                                           StepCase{"TwoClicks", "500", 2, 0, 1000},
                                           StepCase{"Zero", "0", 1, 700, 700},
                                           StepCase{"NegativeScrollsUp", "-500", 1, 1500, 1000},
                                           StepCase{"LeadingBlank", " 300", 1, 0, 300}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(AutoScrollTest, IntervalChosenWhileRunningCountsFromNextStep)
{
    Tfrmvexa *w = window();
    open("/long.html");
    click(w->btngunping);
    // The new interval takes effect only from the next step, so the test waits up to 5 s for it.
    w->cbb1->setCurrentIndex(2);
    ASSERT_TRUE(waitFor([&] { return w->tmr1->interval() == 500; }, 5000));
    EXPECT_TRUE(w->tmr1->isActive());
    w->tmr1->stop();
}

// btn7 shows the end message even when the timer never ran.
TEST_F(AutoScrollTest, StopWhileStoppedStillShowsMessage)
{
    click(window()->btn7);
    EXPECT_FALSE(window()->tmr1->isActive());
    EXPECT_EQ(dialogs->texts(QStringLiteral("message")), QStringList{QStringLiteral("滚屏结束，点击解析吧！")});
}

// A failed step shows its error once and switches auto-scroll off, so no stream of error
// boxes follows and the page stays where it was.
struct FailCase {
    const char *name;
    const char *path;
    QString step;
    QString error;
};

void PrintTo(const FailCase &c, std::ostream *os)
{
    *os << c.name;
}

class FailedStep : public AutoScrollTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(FailedStep, ShowsOneErrorAndStopsTimer)
{
    const FailCase &c = GetParam();
    Tfrmvexa *w = window();
    open(c.path);
    w->edt5->setText(c.step);

    click(w->btngunping);

    // The timer is already off after the single click. Pumping afterwards shows that no further
    // error box follows.
    EXPECT_FALSE(w->tmr1->isActive());
    pump(700);
    EXPECT_EQ(errors(), QStringList{c.error});
    // Only the HTML pages have a scroll position to check, and it must still be 0.
    if (QString::fromUtf8(c.path).endsWith(QStringLiteral(".html")))
        EXPECT_EQ(scrollY(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedStep,
    ::testing::Values(FailCase{"StepNotANumber", "/long.html", "abc", "'abc' is not a valid integer value."},
                      FailCase{"EmptyStep", "/long.html", "", "'' is not a valid integer value."},
                      FailCase{"NotHtml", "/plain.txt", "500", "Interface not supported."},
                      // The document is taken before the step is read.
                      FailCase{"NotHtmlAndBadStep", "/plain.txt", "abc", "Interface not supported."}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(AutoScrollTest, StepSpoiledWhileRunningStopsAfterOneError)
{
    Tfrmvexa *w = window();
    open("/long.html");
    click(w->btngunping);
    // "5OO" is written with letters O. It fails at the next tick, which stops the timer after one
    // error.
    w->edt5->setText(QStringLiteral("5OO"));
    ASSERT_TRUE(waitFor([&] { return !w->tmr1->isActive(); }, 5000));
    pump(700);
    EXPECT_EQ(errors(), QStringList{QStringLiteral("'5OO' is not a valid integer value.")});

    // Put right, a click starts it again.
    w->edt5->setText(QStringLiteral("500"));
    const int before = scrollY();
    click(w->btngunping);
    EXPECT_TRUE(w->tmr1->isActive());
    // A valid step restores the immediate step on click.
    EXPECT_EQ(scrollY(), before + 500);
    w->tmr1->stop();
}

TEST_F(AutoScrollTest, StepsGoOnWithNewPage)
{
    Tfrmvexa *w = window();
    open("/long.html");
    click(w->btngunping);
    open("/other.html");
    // The ticks carry on over the newly loaded page. Going from 0 to 1000 takes two steps of 500.
    EXPECT_TRUE(waitFor([&] { return scrollY() >= 1000; }));
    EXPECT_TRUE(w->tmr1->isActive());
    EXPECT_EQ(w->wb1->view()->title(), QStringLiteral("other"));
    w->tmr1->stop();
}

} // namespace
