// Speed of general collection in the real main window, on loopback:
//  1. "②解析" over a page of 300 image elements of 20 KB with the threshold 10 (300 probe
//     downloads and 300 second downloads), against the curl command line fetching the same
//     300 + 300 addresses in one invocation, in the same run;
//  2. "②解析" over a page of 300 image elements whose src are data: addresses of 100, 20,000
//     and 200,000 characters, threshold 50 (no download can succeed, so the time is the
//     reading of the page), against the engine's own call reading each element alone, in
//     the same run: the click's time should follow the page's size;
//  3. "①打开" while wb1 shows a page whose root text has 50,000, 100,000 and 200,000
//     characters: the click's time should grow in proportion, not with the square.
#include "MakerSites.h"
#include "Unitsave.h"
#include "Unitvexa.h"
#include "platform/Application.h"
#include "platform/Browser.h"
#include "routines/Routines.h"
#include "BenchTools.h"
#include "support/core/HttpServer.h"
#include "support/gui/ScriptedDialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kPictures = 300;
constexpr int kPictureBytes = 20 * 1024;
constexpr int kRounds = 3;

bool waitFor(const std::function<bool()> &cond, int timeoutMs = 30000)
{
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

bool showInWb1(const QString &url)
{
    frmvexa->wb1->Navigate(url);
    return waitFor([&] { return frmvexa->wb1->LocationURL() == url && !frmvexa->wb1->Busy(); });
}

using bench::median;
using bench::secondsOf;

// The curl command line, one invocation, every address written to /dev/null.
double curlSeconds(const QStringList &urls, const QString &configPath)
{
    QList<bench::Fetch> fetches;
    for (const QString &url : urls)
        fetches.append({url, QStringLiteral("/dev/null")});
    return bench::curlSeconds(fetches, configPath);
}

void benchParse(TestHttpServer &server, const QString &tempDir)
{
    QByteArray page = "<!DOCTYPE html><html><body>\n";
    QStringList urls;
    const QByteArray picture = TestHttpServer::generatedBytes(kPictureBytes);
    for (int i = 0; i < kPictures; ++i) {
        const QString path = QStringLiteral("/pic/%1.jpg").arg(i);
        server.serve(path, picture, "image/jpeg");
        page += "<img src=\"" + path.toUtf8() + "\" width=\"20\" height=\"20\">\n";
        urls.append(server.url(path));
    }
    server.serve(QStringLiteral("/pictures.htm"), page + "</body></html>\n");
    if (!showInWb1(server.url(QStringLiteral("/pictures.htm")))) {
        std::printf("parse: the page did not load\n");
        return;
    }
    frmvexa->edtdaxiao->setText(QStringLiteral("10"));

    std::vector<double> ours, reference;
    for (int round = 0; round < kRounds; ++round) {
        ours.push_back(secondsOf([] { frmvexa->btn3->click(); }));
        reference.push_back(curlSeconds(urls + urls, tempDir + QStringLiteral("/curl.cfg")));
    }
    const bool complete = frmvexa->RowCount() == kPictures;
    const double a = median(ours), b = median(reference);
    std::printf("parse: %d elements of %d bytes, threshold 10, %d rows%s\n", kPictures, kPictureBytes,
                frmvexa->RowCount(), complete ? "" : " (INCOMPLETE)");
    std::printf("  vexa btn3Click (600 downloads + document reads): %.3f s (median of %d)\n", a, kRounds);
    std::printf("  curl command line, same 600 addresses:            %.3f s\n", b);
    std::printf("  ratio: %.2f (goal <= 1.5)\n", a / b);

    // Where the time goes: each kind of step alone, as many times as one run takes it.
    TWebBrowser *wb1 = frmvexa->wb1;
    const QString probe = tempDir + QStringLiteral("/probe.jpg");
    std::printf("  breakdown: %d x images.length %.3f s, %d x images.item %.3f s, %d x download %.3f s, "
                "%d x message processing %.3f s\n",
                kPictures, secondsOf([&] { for (int i = 0; i < kPictures; ++i) wb1->ImagesLength(); }),
                kPictures, secondsOf([&] { for (int i = 0; i < kPictures; ++i) wb1->ImageItem(i); }),
                2 * kPictures, secondsOf([&] { for (const QString &u : urls + urls) DownloadFile(u, probe); }),
                3 * kPictures, secondsOf([] { for (int i = 0; i < 3 * kPictures; ++i) Application::ProcessMessages(); }));
    {
        const QStringList agents = server.userAgents();
        const QList<int> ports = server.clientPorts();
        QSet<int> ours, theirs;
        int ourRequests = 0;
        for (int i = 0; i < agents.size(); ++i) {
            if (agents[i].startsWith(QStringLiteral("curl")))
                theirs.insert(ports[i]);
            else if (agents[i] == QStringLiteral("Internet Explorer 6.0"))
                ours.insert(ports[i]), ++ourRequests;
        }
        std::printf("  connections: ours %lld for %d requests, curl's %lld\n", qlonglong(ours.size()), ourRequests,
                    qlonglong(theirs.size()));
    }
    // The file side of a download alone: a new file written whole and renamed over the probe.
    std::printf("  of which files: %d x write %d bytes and rename %.3f s\n", 2 * kPictures, kPictureBytes,
                secondsOf([&] {
                    for (int i = 0; i < 2 * kPictures; ++i) {
                        QFile part(probe + QStringLiteral(".part"));
                        part.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered);
                        part.write(picture);
                        part.close();
                        QFile::remove(probe);
                        part.rename(probe);
                    }
                }));
}

// The engine's own call: each element's name and src read alone, messages handled after each
// read, as the probe loop would if it asked for one element at a time.
double engineReadSeconds(int elements)
{
    QWebEnginePage *page = frmvexa->wb1->view()->page();
    return secondsOf([&] {
        for (int i = 0; i < elements; ++i) {
            bool done = false;
            QEventLoop loop;
            page->runJavaScript(QStringLiteral("(function(e){return e?[e.name,e.src]:null;})(document.images[%1])").arg(i),
                                QWebEngineScript::ApplicationWorld, [&](const QVariant &) {
                                    done = true;
                                    loop.quit();
                                });
            if (!done)
                loop.exec(QEventLoop::ExcludeUserInputEvents);
            Application::ProcessMessages();
        }
    });
}

void benchLongAddresses(TestHttpServer &server)
{
    // A round this long is not repeated: the figure is plain enough.
    constexpr double kOneRoundSeconds = 10;
    std::printf("long addresses: btn3Click over %d elements whose src are data: addresses, threshold 50\n", kPictures);
    frmvexa->edtdaxiao->setText(QStringLiteral("50"));
    for (int length : {100, 20000, 200000}) {
        // Distinct addresses of exactly `length` characters; none can be downloaded.
        QByteArray page = "<!DOCTYPE html><html><body>\n";
        const QByteArray prefix = "data:image/png;base64,";
        for (int i = 0; i < kPictures; ++i) {
            const QByteArray number = QByteArray::number(i);
            page += "<img src=\"" + prefix + number + QByteArray(length - prefix.size() - number.size(), 'A')
                    + "\" width=\"20\" height=\"20\">\n";
        }
        const QString path = QStringLiteral("/data%1.htm").arg(length);
        server.serve(path, page + "</body></html>\n");
        page.clear();
        if (!showInWb1(server.url(path))) {
            std::printf("long addresses: the page did not load (%d characters)\n", length);
            return;
        }
        const int elements = frmvexa->wb1->ImagesLength();
        std::vector<double> ours, reference;
        TWebBrowser::ImageReads reads;
        for (int round = 0; round < kRounds; ++round) {
            const TWebBrowser::ImageReads before = frmvexa->wb1->ImagesRead();
            ours.push_back(secondsOf([] { frmvexa->btn3->click(); }));
            reads = frmvexa->wb1->ImagesRead();
            reads.reads -= before.reads;
            reads.elements -= before.elements;
            reference.push_back(engineReadSeconds(elements));
            if (ours.back() > kOneRoundSeconds)
                break;
        }
        const double a = median(ours), b = median(reference);
        std::printf("  address %6d characters, %d elements: vexa %8.3f s, engine reading each alone %.3f s, "
                    "ratio %.2f (median of %zu); one click: %lld reads taking %lld elements\n",
                    length, elements, a, b, a / b, ours.size(), qlonglong(reads.reads), qlonglong(reads.elements));
    }
}

void benchOpen(TestHttpServer &server)
{
    server.serve(QStringLiteral("/item.htm"), "<html><head><title>t</title></head><body>item</body></html>");
    const QString item = server.url(QStringLiteral("/item.htm?taobao.com"));
    std::printf("open: btn1Click while wb1 shows a page of N characters of root text\n");
    double previous = 0;
    for (int n : {50000, 100000, 200000}) {
        // Lines of 100 characters: the root text's length is close to n.
        QByteArray body;
        const QByteArray line = QByteArray(99, 'x') + "\n";
        for (int i = 0; i < n / 100; ++i)
            body += line;
        const QString path = QStringLiteral("/text%1.htm").arg(n);
        server.serve(path, "<html><body><pre>" + body + "</pre></body></html>");
        std::vector<double> times;
        int length = 0;
        for (int round = 0; round < kRounds; ++round) {
            if (!showInWb1(server.url(path))) {
                std::printf("open: the page did not load (%s, busy %d, round %d)\n",
                            qPrintable(frmvexa->wb1->LocationURL()), int(frmvexa->wb1->Busy()), round);
                return;
            }
            length = int(frmvexa->wb1->RootOuterText().size());
            frmvexa->edturl->setText(item);
            times.push_back(secondsOf([] { frmvexa->btn1->click(); }));
            waitFor([] { return frmvexa->wb1->LocationURL().contains(QStringLiteral("/item.htm")) && !frmvexa->wb1->Busy(); });
        }
        const double t = median(times);
        std::printf("  root text %7d characters: %.3f s, gauge %d/%d", length, t, frmvexa->g1->Progress(),
                    frmvexa->g1->MaxValue());
        if (previous > 0)
            std::printf(", x%.2f for twice the text", t / previous);
        std::printf("\n");
        previous = t;
    }
}

} // namespace

int main(int argc, char **argv)
{
    bench::prepareEnvironment();
    QApplication app(argc, argv);

    bench::Desk desk;
    TestHttpServer &server = desk.server;
    QTemporaryDir saveRoot;

    frmvexa = new Tfrmvexa;
    frmsave = new Tfrmsave;
    frmsave->edtdir->setText(saveRoot.path());
    frmvexa->show();

    // --open-only and --long-only run one section alone.
    const QStringList args = app.arguments();
    const bool openOnly = args.contains(QStringLiteral("--open-only"));
    const bool longOnly = args.contains(QStringLiteral("--long-only"));
    if (!openOnly && !longOnly)
        benchParse(server, desk.work.path());
    if (!openOnly)
        benchLongAddresses(server);
    if (!longOnly)
        benchOpen(server);

    delete frmsave;
    delete frmvexa;
    return 0;
}
