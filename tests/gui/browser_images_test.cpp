// wb1's images read position by position: answers agree with the page as it stands at each
// call, also when they come from one read of the page and when something changes the page
// between two calls.
#include "Unitvexa.h"
#include "platform/Application.h"
#include "platform/Browser.h"
#include "support/gui/MainWindowFixture.h"

#include <QThread>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// More than one read of the page takes at once, so reads past the first block are covered.
constexpr int kImages = 600;

class BrowserImages : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Every third element has a name, every fifth none src; the rest a plain address.
        QByteArray page = "<html><body>";
        for (int i = 0; i < kImages; ++i) {
            page += "<img";
            if (i % 3 == 0)
                page += " name=\"n" + QByteArray::number(i) + "\"";
            if (i % 5 != 0)
                page += " src=\"/p/" + QByteArray::number(i) + ".gif\"";
            page += ">";
        }
        server->serve(QStringLiteral("/many.htm"), page + "</body></html>");
        server->serve(QStringLiteral("/three.htm"),
                      "<html><body><img src=\"/a.gif\"><img src=\"/b.gif\"><img src=\"/c.gif\"></body></html>");
    }

    TWebBrowser *wb1() const { return window()->wb1; }

    void show(const QString &path)
    {
        wb1()->Navigate(server->url(path));
        ASSERT_TRUE(waitForLoad(wb1()));
    }

    TWebBrowser::Image expected(int i) const
    {
        return {i % 3 == 0 ? QStringLiteral("n%1").arg(i) : QString(),
                i % 5 != 0 ? server->url(QStringLiteral("/p/%1.gif").arg(i)) : QString()};
    }

    void expectItem(int i)
    {
        const TWebBrowser::Images images = wb1()->ImagesWithItem(i);
        EXPECT_EQ(images.length, kImages) << i;
        ASSERT_EQ(images.found, i < kImages) << i;
        if (i < kImages) {
            EXPECT_EQ(images.item.name, expected(i).name) << i;
            EXPECT_EQ(images.item.src, expected(i).src) << i;
        }
    }

    void emptyPage() { wb1()->view()->page()->runJavaScript(QStringLiteral("document.body.innerHTML=''")); }
};

TEST_F(BrowserImages, EveryPositionInOrderAndPastTheEnd)
{
    show(QStringLiteral("/many.htm"));
    for (int i = 0; i <= kImages; ++i)
        expectItem(i);
}

TEST_F(BrowserImages, PositionsOutOfOrder)
{
    show(QStringLiteral("/many.htm"));
    for (int i : {kImages - 1, 0, 300, 299, 1, kImages, 555, 256, 255, 12})
        expectItem(i);
}

TEST_F(BrowserImages, ChangeThroughTheViewBetweenTwoReads)
{
    show(QStringLiteral("/three.htm"));
    ASSERT_EQ(wb1()->ImagesWithItem(0).length, 3);
    emptyPage();
    const TWebBrowser::Images after = wb1()->ImagesWithItem(1);
    EXPECT_EQ(after.length, 0);
    EXPECT_FALSE(after.found);
}

// As the probe loop sees it: something runs while messages are handled between two reads.
TEST_F(BrowserImages, ChangeMadeWhileMessagesAreHandled)
{
    show(QStringLiteral("/three.htm"));
    QWebEnginePage *page = wb1()->view()->page();
    ASSERT_EQ(wb1()->ImagesWithItem(0).length, 3);
    QTimer::singleShot(0, page, [page] { page->runJavaScript(QStringLiteral("document.images[0].remove()")); });
    Application::ProcessMessages();
    const TWebBrowser::Images after = wb1()->ImagesWithItem(1);
    EXPECT_EQ(after.length, 2);
    EXPECT_EQ(after.item.src, server->url(QStringLiteral("/c.gif")));
}

// The change is asked for while the first read waits for its answer, so it reaches the page
// after that read: the next call must not be answered from it.
TEST_F(BrowserImages, ChangeMadeWhileAReadWaits)
{
    show(QStringLiteral("/three.htm"));
    QWebEnginePage *page = wb1()->view()->page();
    QTimer::singleShot(0, page, [page] { page->runJavaScript(QStringLiteral("document.body.innerHTML=''")); });
    const TWebBrowser::Images before = wb1()->ImagesWithItem(0);
    EXPECT_TRUE(before.length == 3 || before.length == 0) << before.length;
    const TWebBrowser::Images after = wb1()->ImagesWithItem(1);
    EXPECT_EQ(after.length, 0);
    EXPECT_FALSE(after.found);
}

TEST_F(BrowserImages, OtherPageBetweenTwoReads)
{
    show(QStringLiteral("/many.htm"));
    expectItem(0);
    show(QStringLiteral("/three.htm"));
    const TWebBrowser::Images after = wb1()->ImagesWithItem(1);
    EXPECT_EQ(after.length, 3);
    EXPECT_EQ(after.item.src, server->url(QStringLiteral("/b.gif")));
}

// The page's own script changes it while the program handles no messages; once messages have
// been handled, the next read sees the change even if no event of the program's own came.
TEST_F(BrowserImages, PageOwnScriptIsSeenOnceMessagesAreHandled)
{
    server->serve(QStringLiteral("/grows.htm"),
                  "<html><body><img src=\"/a.gif\"><img src=\"/b.gif\">"
                  "<script>window.grow=function(){setTimeout(function(){"
                  "var i=document.createElement('img');i.src='/c.gif';document.body.appendChild(i);},50);};"
                  "</script></body></html>");
    show(QStringLiteral("/grows.htm"));
    wb1()->view()->page()->runJavaScript(QStringLiteral("window.grow()"));
    pump(20);
    ASSERT_EQ(wb1()->ImagesWithItem(0).length, 2);
    QThread::msleep(300); // the renderer adds the picture meanwhile
    Application::ProcessMessages();
    const TWebBrowser::Images after = wb1()->ImagesWithItem(2);
    EXPECT_EQ(after.length, 3);
    EXPECT_EQ(after.item.src, server->url(QStringLiteral("/c.gif")));
}

// A walk through every position, as the probe loop makes it, with messages handled between
// calls at different rates: each element is taken from the page a few times in the whole walk,
// not once for every read that starts before it, and however long the addresses, no read
// takes much more than its budget of characters.
struct WalkCase {
    const char *name;
    int length; // characters of each address
    int every;  // messages are handled after the first call and after every `every`-th; 0: the first only
};

void PrintTo(const WalkCase &c, std::ostream *os)
{
    *os << c.name;
}

class BrowserImagesWalk : public BrowserImages, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(BrowserImagesWalk, EachElementIsTakenAFewTimesAtMost)
{
    const WalkCase &c = GetParam();
    constexpr int kElements = 300;
    // Distinct data: addresses of exactly c.length characters, as pages embed thumbnails.
    const QByteArray prefix = "data:image/png;base64,";
    QByteArray page = "<html><body>";
    QStringList srcs;
    qint64 pageCharacters = 0;
    for (int i = 0; i < kElements; ++i) {
        const QByteArray number = QByteArray::number(i);
        const QByteArray src = prefix + number + QByteArray(c.length - prefix.size() - number.size(), 'A');
        page += "<img src=\"" + src + "\">";
        srcs.append(QString::fromLatin1(src));
        pageCharacters += src.size();
    }
    server->serve(QStringLiteral("/long.htm"), page + "</body></html>");
    show(QStringLiteral("/long.htm"));

    const TWebBrowser::ImageReads before = wb1()->ImagesRead();
    for (int i = 0; i <= kElements; ++i) {
        const TWebBrowser::Images images = wb1()->ImagesWithItem(i);
        ASSERT_EQ(images.length, kElements) << i;
        ASSERT_EQ(images.found, i < kElements) << i;
        if (images.found)
            ASSERT_EQ(images.item.src, srcs[i]) << i;
        if (i == 0 || (c.every > 0 && i % c.every == 0))
            Application::ProcessMessages();
    }
    // About twice the page, and beyond that only the reads that halve down from a full one.
    const TWebBrowser::ImageReads after = wb1()->ImagesRead();
    EXPECT_LE(after.elements - before.elements, 3 * kElements + 2 * TWebBrowser::ImageReadElements);
    EXPECT_LE(after.characters - before.characters, 3 * pageCharacters + 2 * TWebBrowser::ImageReadCharacters);
    EXPECT_LT(after.largest, TWebBrowser::ImageReadCharacters + c.length);
}

const WalkCase kWalks[] = {
    {"ShortAddressesMessagesAfterEachCall", 100, 1},
    {"ShortAddressesMessagesAfterTheFirstOnly", 100, 0},
    {"LongAddressesMessagesAfterEachCall", 20000, 1},
    {"LongAddressesMessagesAfterEverySeventh", 20000, 7},
    {"LongAddressesMessagesAfterTheFirstOnly", 20000, 0},
};

INSTANTIATE_TEST_SUITE_P(Walks, BrowserImagesWalk, ::testing::ValuesIn(kWalks),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
