// wb1's Busy state follows the page last asked for, however quickly one Navigate follows
// another: a page opened twice in a row must not leave the window waiting.
#include "Unitvexa.h"
#include "platform/Browser.h"
#include "support/gui/MainWindowFixture.h"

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

TEST_F(BrowserLoad, SecondNavigateRightAfterTheFirst)
{
    window()->wb1->Navigate(a());
    window()->wb1->Navigate(b());
    expectShows(b());
}

TEST_F(BrowserLoad, SecondNavigateOnceTheFirstHasStarted)
{
    TWebBrowser *wb1 = window()->wb1;
    bool started = false;
    QObject::connect(wb1->view(), &QWebEngineView::loadStarted, wb1, [&] { started = true; });
    wb1->Navigate(a());
    ASSERT_TRUE(waitFor([&] { return started; }));
    wb1->Navigate(b());
    expectShows(b());
}

TEST_F(BrowserLoad, SamePageTwice)
{
    window()->wb1->Navigate(a());
    window()->wb1->Navigate(a());
    expectShows(a());
}

TEST_F(BrowserLoad, DocumentReadBetweenTwoNavigates)
{
    TWebBrowser *wb1 = window()->wb1;
    wb1->Navigate(a());
    wb1->RootOuterText();
    wb1->Navigate(b());
    expectShows(b());
}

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
