// wb1's Busy state follows the page last asked for, however quickly one Navigate follows
// another: a page opened twice in a row must not leave the window waiting.
#include "Unitvexa.h"
#include "platform/Browser.h"
#include "support/gui/MainWindowFixture.h"

#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

class BrowserLoad : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        for (const char *name : {"/a.htm", "/b.htm"})
            server->serve(QString::fromLatin1(name),
                          QByteArray("<html><body><img src=\"/bytes/10\">") + name + "</body></html>");
    }
    QString a() const { return server->url(QStringLiteral("/a.htm")); }
    QString b() const { return server->url(QStringLiteral("/b.htm")); }

    // Busy ends, and the page shown is the one asked for last.
    void expectShows(const QString &url)
    {
        TWebBrowser *wb1 = window()->wb1;
        EXPECT_TRUE(waitForLoad(wb1)) << "still busy, showing " << wb1->LocationURL().toStdString();
        EXPECT_TRUE(waitFor([&] { return wb1->RootOuterText().contains(QUrl(url).path()); }));
        EXPECT_EQ(wb1->LocationURL(), url);
    }
};

// What happens between the two Navigate calls.
enum class Between { Nothing, FirstStarted, DocumentRead };

struct TwiceCase {
    const char *label;
    Between between;
    bool samePage;
};

class BrowserLoadTwice : public BrowserLoad, public ::testing::WithParamInterface<TwiceCase> {};

TEST_P(BrowserLoadTwice, EndsShowingTheSecondPage)
{
    TWebBrowser *wb1 = window()->wb1;
    bool started = false;
    QObject::connect(wb1->view()->page(), &QWebEnginePage::loadingChanged, wb1, [&](const QWebEngineLoadingInfo &i) {
        started = started || i.status() == QWebEngineLoadingInfo::LoadStartedStatus;
    });
    const QString second = GetParam().samePage ? a() : b();
    wb1->Navigate(a());
    if (GetParam().between == Between::FirstStarted)
        ASSERT_TRUE(waitFor([&] { return started; }));
    if (GetParam().between == Between::DocumentRead)
        wb1->RootOuterText();
    wb1->Navigate(second);
    expectShows(second);
}

const TwiceCase kTwiceCases[] = {
    {"RightAfterTheFirst", Between::Nothing, false},
    {"OnceTheFirstHasStarted", Between::FirstStarted, false},
    {"AfterADocumentRead", Between::DocumentRead, false},
    {"SamePageRightAfter", Between::Nothing, true},
    {"SamePageOnceStarted", Between::FirstStarted, true},
};
INSTANTIATE_TEST_SUITE_P(Navigate, BrowserLoadTwice, ::testing::ValuesIn(kTwiceCases),
                         [](const ::testing::TestParamInfo<TwiceCase> &info) { return std::string(info.param.label); });

// "①打开" reads the page shown while its own page is still loading; opening another page at
// once must still end.
TEST_F(BrowserLoad, NavigateRightAfterOpeningAProductPage)
{
    Tfrmvexa *w = window();
    server->serve(QStringLiteral("/item.htm"), "<html><head><title>t</title></head><body>item</body></html>");
    w->edturl->setText(server->url(QStringLiteral("/item.htm?taobao.com")));
    click(w->btn1);
    w->wb1->Navigate(b());
    expectShows(b());
}

} // namespace
