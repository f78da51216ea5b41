#pragma once

// What the benchmarks share: timing, the curl command line as the reference, and a headless
// desk (working directory, loopback server for the maker's pages, scripted dialogs and shell).
#include "MakerSites.h"
#include "support/core/HttpServer.h"
#include "support/gui/ScriptedDialogs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <vector>

namespace bench {

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline double secondsOf(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e9;
}

struct Fetch {
    QString url;
    QString output;
};

// The curl command line fetching every address in one invocation (a config file keeps the
// command line short); -1 when the config cannot be written.
inline double curlSeconds(const QList<Fetch> &fetches, const QString &configPath)
{
    QFile config(configPath);
    if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -1;
    for (const Fetch &f : fetches)
        config.write("url = \"" + f.url.toUtf8() + "\"\noutput = \"" + f.output.toUtf8() + "\"\n");
    config.close();
    QProcess curl;
    return secondsOf([&] {
        curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-K"), configPath});
        curl.waitForFinished(-1);
    });
}

// Headless settings; call before the QApplication is made.
inline void prepareEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --disable-background-networking --disable-component-update");
}

// A fresh working directory, the maker's pages on loopback, dialogs and shell answered by script.
struct Desk {
    QTemporaryDir work;
    TestHttpServer server;
    ScriptedDialogs dialogs;
    RecordingShell shell;

    Desk()
    {
        server.serve(QStringLiteral("/notice.html"), "<html><body>notice</body></html>");
        MakerSites::SetAnnouncementUrl(server.url(QStringLiteral("/notice.html")));
        MakerSites::SetHomeUrl(server.url(QStringLiteral("/notice.html")));
        QDir::setCurrent(work.path());
    }
};

} // namespace bench
