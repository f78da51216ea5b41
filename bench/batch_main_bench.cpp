// Speed of batch main pictures ("开始采主图") in the real main window, on loopback: 50 Taobao
// product pages with 20 gallery pictures of 20 KB each, against the curl command line
// fetching the same 50 pages and writing the same 1,000 pictures into files, in one
// invocation, in the same run.
#include "MakerSites.h"
#include "Unitsave.h"
#include "Unitvexa.h"
#include "routines/Routines.h"
#include "BenchTools.h"
#include "support/core/HttpServer.h"
#include "support/gui/ScriptedDialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{

// 50 pages of 20 pictures give the 1,000 pictures that count as complete; with three rounds,
// median picks the middle one of the three sorted times.
constexpr int kPages = 50;
constexpr int kPicturesPerPage = 20;
constexpr int kPictureBytes = 20 * 1024;
constexpr int kRounds = 3;

using bench::Fetch;
using bench::median;
using bench::secondsOf;
using bench::curlSeconds;

// Counts only the files in each product folder's "主图" subfolder one level below root. A product
// folder without that subfolder adds 0, and files placed anywhere else are not counted.
int countFiles(const QString &root)
{
    int n = 0;
    for (const QString &product : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        n += int(QDir(root + u'/' + product + QStringLiteral("/主图")).entryList(QDir::Files).size());
    return n;
}

} // namespace

int main(int argc, char **argv)
{
    bench::prepareEnvironment();
    QApplication app(argc, argv);

    bench::Desk desk;
    TestHttpServer &server = desk.server;
    QTemporaryDir &work = desk.work;

    const QByteArray host = QStringLiteral("127.0.0.1:%1").arg(server.port()).toUtf8();
    const QByteArray picture = TestHttpServer::generatedBytes(kPictureBytes);
    QStringList lines;
    QList<Fetch> fetches;
    for (int p = 0; p < kPages; ++p) {
        QByteArray page = "<html><head><title>商品" + QByteArray::number(p) +
                          "-淘宝网</title></head><body>\r\n"
                          "<ul id=\"J_UlThumb\" class=\"tb-thumb tb-clearfix\">";
        const QString pagePath = QStringLiteral("/item%1.htm").arg(p);
        // The page addresses carry "?taobao.com" and match the lines put into mmo1. curl discards
        // these pages, and the window only reads them.
        fetches.append({server.url(pagePath + QStringLiteral("?taobao.com")), QStringLiteral("/dev/null")});
        for (int i = 0; i < kPicturesPerPage; ++i) {
            const QString path = QStringLiteral("/p%1/%2.jpg").arg(p).arg(i);
            server.serve(path, picture, "image/jpeg");
            page += "<li><a href=\"#\"><img data-src=\"//" + host + path.toUtf8() + "_60x60.jpg\"></a></li>\r\n";
            fetches.append({server.url(path), QStringLiteral("%1/curl/%2-%3.jpg").arg(work.path(), QString::number(p), QString::number(i))});
        }
        page += "</ul>\r\n<script>var g = 1;</script>\r\n</body></html>\r\n";
        server.serve(pagePath, page);
        lines.append(server.url(pagePath + QStringLiteral("?taobao.com")));
    }
    // curl does not create missing folders, so the folder named in the config's output paths must
    // exist before the first run.
    QDir(work.path()).mkpath(QStringLiteral("curl"));

    // The windows are created after Desk, so they see its working directory and the loopback
    // announcement and home addresses.
    frmvexa = new Tfrmvexa;
    frmsave = new Tfrmsave;
    frmvexa->show();
    frmvexa->mmo1->setPlainText(lines.join(u'\n'));

    // The fetches and downloads alone, without the window: what the handler adds is the rest.
    const double routines = secondsOf([&] {
        // Timed once, not as a median. The ".r" suffix keeps these files apart from curl's copies.
        for (const Fetch &f : fetches) {
            if (f.output == QLatin1String("/dev/null"))
                UrlGetStr(f.url, false);
            else
                DownloadFile(f.url, f.output + QStringLiteral(".r"));
        }
    });

    std::vector<double> ours, reference;
    int saved = 0;
    for (int round = 0; round < kRounds; ++round) {
        // A new save root for each round keeps earlier files out of the count and makes every
        // click write its pictures afresh. Only the last round's count is reported.
        QTemporaryDir saveRoot;
        frmsave->edtdir->setText(saveRoot.path());
        ours.push_back(secondsOf([] { frmvexa->btn5->click(); }));
        saved = countFiles(saveRoot.path());
        // The config is rewritten every round, and the time includes starting the curl process.
        reference.push_back(curlSeconds(fetches, work.path() + QStringLiteral("/curl.cfg")));
    }
    const double a = median(ours), b = median(reference);
    const int expected = kPages * kPicturesPerPage;
    std::printf("batch main pictures: %d pages x %d pictures of %d bytes, %d pictures saved%s\n", kPages,
                kPicturesPerPage, kPictureBytes, saved, saved == expected ? "" : " (INCOMPLETE)");
    std::printf("  vexa btn5Click:                                   %.3f s (median of %d)\n", a, kRounds);
    std::printf("  curl command line, same 50 pages + 1000 pictures: %.3f s\n", b);
    std::printf("  UrlGetStr + DownloadFile alone, same addresses:   %.3f s\n", routines);
    // A ratio above 1 means the click is slower than curl; for example, 1.30 s against 1.00 s
    // gives 1.30, which is the limit.
    std::printf("  ratio: %.2f (goal <= 1.3)\n", a / b);

    delete frmsave;
    delete frmvexa;
    return 0;
}
