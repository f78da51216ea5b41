// What fetches and downloads leave in libcurl's heap. libcurl is handed counting allocation
// functions before its first call, so the blocks it still holds can be compared after few and
// after many transfers: the count must not follow the number of transfers.
#include "routines/Routines.h"
#include "support/core/HttpServer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <vector>

#include <curl/curl.h>

#include "support/core/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

std::atomic<long> outstanding{0};       // blocks libcurl holds
std::atomic<bool> refuseNextCalloc{false};

void *countedMalloc(size_t size)
{
    void *p = std::malloc(size);
    if (p)
        ++outstanding;
    return p;
}
void countedFree(void *p)
{
    if (p)
        --outstanding;
    std::free(p);
}
void *countedRealloc(void *p, size_t size)
{
    void *q = std::realloc(p, size);
    if (!p && q)
        ++outstanding;
    else if (p && !q && size == 0)
        --outstanding;
    return q;
}
char *countedStrdup(const char *s)
{
    char *p = strdup(s);
    if (p)
        ++outstanding;
    return p;
}
void *countedCalloc(size_t count, size_t size)
{
    if (refuseNextCalloc.exchange(false))
        return nullptr;
    void *p = std::calloc(count, size);
    if (p)
        ++outstanding;
    return p;
}

// Before main, so before the program's first libcurl call: a later call would find the
// library set up with the plain allocator.
const bool counting = curl_global_init_mem(CURL_GLOBAL_DEFAULT, countedMalloc, countedFree, countedRealloc,
                                           countedStrdup, countedCalloc) == CURLE_OK;

// Every way a transfer ends, once each: a page, a page with its headers, a page behind a
// cookie gate, a cookie set again, a picture, a picture the server refuses, a picture into a
// missing folder, a page too long to hold, a closed port, and an address that is not fetched.
struct Rounds {
    TestHttpServer &server;
    QString closedPort;
    QString folder;

    void run(int rounds, const QString &name) const
    {
        for (int i = 0; i < rounds; ++i) {
            EXPECT_EQ(UrlGetStr(server.url("/page"), false), "page");
            EXPECT_TRUE(UrlGetStr(server.url("/page"), true).startsWith("HTTP/1.1 200"));
            EXPECT_EQ(UrlGetStr(server.url("/gate/page"), false), "page");
            EXPECT_EQ(UrlGetStr(server.url("/set-cookie?c=") + name + QStringLiteral("%3D1"), false), "set");
            const QString picture = folder + u'/' + name + QStringLiteral(".jpg");
            EXPECT_TRUE(DownloadFile(server.url("/bytes/3000"), picture));
            EXPECT_FALSE(DownloadFile(server.url("/status/404"), picture));
            EXPECT_FALSE(DownloadFile(server.url("/bytes/10"), folder + QStringLiteral("/missing/1.jpg")));
            EXPECT_EQ(UrlGetStr(server.url("/bytes/300000"), false), QString());
            EXPECT_EQ(UrlGetStr(closedPort, false), QString());
            EXPECT_EQ(UrlGetStr(QStringLiteral("_jpg"), false), QString());
        }
    }
};

// The main thread and two others, each running the rounds at once.
void OnThreeThreads(const Rounds &rounds, int each)
{
    auto a = std::async(std::launch::async, [&] { rounds.run(each, QStringLiteral("a")); });
    auto b = std::async(std::launch::async, [&] { rounds.run(each, QStringLiteral("b")); });
    rounds.run(each, QStringLiteral("main"));
    a.get();
    b.get();
}

class TransferMemory : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(counting) << "libcurl was set up before the counting allocator";
        ASSERT_TRUE(dir.isValid());
        server.serve("/page", "page");
        closed.stop();
        NetLimits::maxPageBytes = 100000;
    }
    void TearDown() override { NetLimits::maxPageBytes = savedPage; }

    TestHttpServer server;
    TestHttpServer closed;
    QTemporaryDir dir;
    Rounds rounds{server, closed.url("/page"), dir.path()};
    qint64 savedPage = NetLimits::maxPageBytes;
};

constexpr int kTransfersPerRound = 9;

TEST_F(TransferMemory, ManyTransfersLeaveNoMoreBehindThanAFew)
{
    OnThreeThreads(rounds, 4);
    const long afterFew = outstanding.load();
    ASSERT_GT(afterFew, 0) << "libcurl does not allocate through the counting functions";
    OnThreeThreads(rounds, 36);
    const long afterMany = outstanding.load();
    // 3 x 4 rounds, then 3 x 40: about 100, then about 1,000 transfers.
    EXPECT_LE(afterMany - afterFew, 20) << afterFew << " blocks after " << 3 * 4 * kTransfersPerRound
                                        << " transfers, " << afterMany << " after " << 3 * 40 * kTransfersPerRound;
    // The cookie store is still one for the run and every thread: what a thread set goes with
    // every other thread's requests.
    const qsizetype before = server.cookies().size();
    EXPECT_EQ(UrlGetStr(server.url("/page"), false), "page");
    ASSERT_EQ(server.cookies().size(), before + 1);
    for (const char *cookie : {"a=1", "b=1", "main=1"})
        EXPECT_TRUE(Carries(server.cookies().last(), QString::fromLatin1(cookie))) << server.cookies().last().toStdString();
    EXPECT_TRUE(Carries(server.cookies().last(), server.gateCookie())) << server.cookies().last().toStdString();
}

// Without a share handle (libcurl refusing the memory for it), each thread's handle keeps its
// own cookies between its transfers, and still leaves nothing behind. The share is made at the
// first transfer of the process, so this runs in a process of its own.
TEST_F(TransferMemory, WithoutAShareEachThreadKeepsItsOwnCookiesAndLeavesNothingBehind)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto unshared = [&]() -> std::string {
        refuseNextCalloc = true; // the share handle is the first block libcurl asks for
        std::string failures;
        auto check = [&](bool ok, const std::string &what) {
            if (!ok)
                failures += what + '\n';
        };
        // Another thread's cookie stays with that thread.
        const QString other = std::async(std::launch::async, [&] {
                                  UrlGetStr(server.url("/set-cookie?c=other%3D1"), false);
                                  UrlGetStr(server.url("/page"), false);
                                  return server.cookies().value(server.cookies().size() - 1);
                              }).get();
        check(Carries(other, "other=1"), "a thread's own cookie was not sent again: " + other.toStdString());
        check(!refuseNextCalloc, "libcurl asked for no block by calloc");

        rounds.run(12, QStringLiteral("main"));
        const long afterFew = outstanding.load();
        rounds.run(108, QStringLiteral("main"));
        const long afterMany = outstanding.load();
        check(afterMany - afterFew <= 20, "blocks held grew from " + std::to_string(afterFew) + " to "
                                              + std::to_string(afterMany));

        UrlGetStr(server.url("/page"), false);
        const QString last = server.cookies().value(server.cookies().size() - 1);
        check(Carries(last, "main=1") && Carries(last, server.gateCookie()),
              "the thread's cookies were lost between transfers: " + last.toStdString());
        check(!Carries(last, "other=1"), "cookies were shared without a share: " + last.toStdString());
        return failures;
    };
    EXPECT_EXIT(
        {
            const std::string failures = unshared();
            std::fputs(failures.c_str(), stderr);
            std::exit(failures.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
