// Speed of the shared routines against the curl command line, in the same run.
//   routines_bench            all measurements
//   routines_bench --fetch URL BYTES   (internal) one UrlGetStr in a fresh process, prints figures
#include "routines/Routines.h"
#include "support/core/HttpServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A steady clock keeps the measurement free of wall-clock adjustments.
double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Finds the first line that starts with key, for example "VmRSS:   12345 kB", and drops the key.
// "12345 kB" is then split on the space, giving 12345. The result is -1 when the file cannot be
// opened or no line matches.
qint64 statusKb(const char *key)
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Sorts a copy and takes index size/2, the middle of an odd count (index 2 of 5) or the upper
// middle of an even one. The vector must not be empty.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int fetchChild(const QString &url, qint64 bytes)
{
    // The warm-up address differs from the measured one only in its query, so the timed call does
    // not pay for first-use loading.
    UrlGetStr(url + "?warm", false); // libcurl and the codec are loaded before the baseline
    QFile clear("/proc/self/clear_refs");
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5"); // resets VmHWM to the current resident size
    clear.close();
    // The resident size is taken after the reset, so peak minus before is the growth the single
    // call causes.
    const qint64 before = statusKb("VmRSS:");
    const auto start = Clock::now();
    const QString page = UrlGetStr(url, false);
    const double seconds = secondsSince(start);
    const qint64 peak = statusKb("VmHWM:");
    // bigPages expects exactly three space-separated fields: seconds, growth in kB and string
    // length. The exit code is 0 only when the returned length equals bytes.
    std::printf("%.4f %lld %lld\n", seconds, (long long)(peak - before), (long long)page.size());
    return page.size() == bytes ? 0 : 1;
}

// The curl config writes c0.jpg and up, while DownloadFile writes v0.jpg and up, so the two never
// share a file. Five rounds are run and the third sorted time is reported.
void downloads(TestHttpServer &server, const QString &dir)
{
    const int count = 500;
    const QByteArray picture = TestHttpServer::generatedBytes(20 * 1024);
    QStringList urls;
    for (int i = 0; i < count; ++i) {
        const QString path = QStringLiteral("/pic/%1.jpg").arg(i);
        server.serve(path, picture, "image/jpeg");
        urls << server.url(path);
    }
    QFile config(dir + "/curl.cfg");
    config.open(QIODevice::WriteOnly);
    for (int i = 0; i < count; ++i)
        config.write(QStringLiteral("url = \"%1\"\noutput = \"%2/c%3.jpg\"\n").arg(urls[i], dir, QString::number(i)).toUtf8());
    config.close();

    std::vector<double> ours, theirs;
    for (int round = 0; round < 5; ++round) {
        auto start = Clock::now();
        int ok = 0;
        for (int i = 0; i < count; ++i)
            ok += DownloadFile(urls[i], QStringLiteral("%1/v%2.jpg").arg(dir, QString::number(i)));
        ours.push_back(secondsSince(start));
        if (ok != count)
            std::printf("  DownloadFile failed %d times\n", count - ok);

        start = Clock::now();
        // curl is given the same user agent string, so the server sees both clients in the same
        // way. The time includes starting the process.
        const int rc = QProcess::execute("curl", {"-s", "-A", "Internet Explorer 6.0", "-K", dir + "/curl.cfg"});
        theirs.push_back(secondsSince(start));
        if (rc != 0)
            std::printf("  curl exited with %d\n", rc);
    }
    const double a = median(ours), b = median(theirs);
    std::printf("500 x 20 KB sequential downloads (median of 5):\n"
                "  DownloadFile  %.3f s (%.2f ms each)\n"
                "  curl CLI      %.3f s (one invocation, connection reused)\n"
                "  ratio         %.2f\n",
                a, a * 1000 / count, b, a / b);
}

// Each size is fetched three times, each time in its own child process, so no earlier large page
// inflates the next peak. The reported peak is the largest of the three, and the time is the
// median.
void bigPages(TestHttpServer &server, const QString &self)
{
    std::printf("UrlGetStr of large pages (fresh process each; peak = VmHWM over resident size before the call):\n");
    for (int mb : {5, 10, 20}) {
        const qint64 bytes = qint64(mb) * 1024 * 1024;
        const QString path = QStringLiteral("/page%1.html").arg(mb);
        // The tags add 12 + 14 = 26 bytes, so the body is exactly bytes long; for 5 MB that is
        // 5,242,880.
        QByteArray body = "<html><body>" + TestHttpServer::generatedBytes(bytes - 26) + "</body></html>";
        server.serve(path, body);
        // Drops this function's buffer before the children run.
        body.clear();
        std::vector<double> times;
        qint64 peakKb = 0;
        for (int round = 0; round < 3; ++round) {
            QProcess child;
            child.start(self, {"--fetch", server.url(path), QString::number(bytes)});
            child.waitForFinished(-1);
            const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
            // A failed child or malformed output ends the whole measurement, so the larger sizes
            // are skipped.
            if (child.exitCode() != 0 || f.size() != 3) {
                std::printf("  %d MB: child failed\n", mb);
                return;
            }
            times.push_back(f[0].toDouble());
            peakKb = std::max(peakKb, f[1].toLongLong());
        }
        std::vector<double> curlTimes;
        for (int round = 0; round < 3; ++round) {
            const auto start = Clock::now();
            QProcess::execute("curl", {"-s", "-o", "/dev/null", server.url(path)});
            curlTimes.push_back(secondsSince(start));
        }
        qint64 chunkedPeakKb = 0;
        {
            QProcess child;
            // This child fetches from the /chunked/ address with the same size; if its output is
            // unusable, the chunked figure prints as 0.
            child.start(self, {"--fetch", server.url(QStringLiteral("/chunked/%1").arg(bytes)), QString::number(bytes)});
            child.waitForFinished(-1);
            const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
            if (f.size() == 3)
                chunkedPeakKb = f[1].toLongLong();
        }
        const double t = median(times);
        // The peak in MB divided by the page's MB gives the multiple; for example, 10,240 kB of
        // growth for 5 MB prints 2.00 x.
        std::printf("  %2d MB: %.3f s (%.1f ms/MB), peak +%.1f MB = %.2f x page (sent chunked: %.2f x); "
                    "curl CLI to /dev/null %.3f s\n",
                    mb, t, t * 1000 / mb, peakKb / 1024.0, peakKb / 1024.0 / mb, chunkedPeakKb / 1024.0 / mb,
                    median(curlTimes));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Child mode needs exactly four arguments: bigPages starts this same executable with --fetch,
    // the address and the expected size.
    if (args.size() == 4 && args[1] == "--fetch")
        return fetchChild(args[2], args[3].toLongLong());

    // The server and the folder live until main returns, and the folder is removed with its files
    // at exit.
    TestHttpServer server;
    QTemporaryDir dir;
    downloads(server, dir.path());
    bigPages(server, app.applicationFilePath());
    return 0;
}
