/*
 * Runs a local HTTP server on a free loopback port for tests, answering GET requests from a
 * background thread. Tests register fixed or piece-by-piece bodies by path, and a set of built-in
 * paths produces generated bytes, status codes, cookies, redirects and connections that stall,
 * drip, never end or break off mid-body. Each request is logged under one mutex that also guards
 * the routes and the stop flag, so tests can read the logs from their own thread. Paths under
 * /gate/ need a per-instance cookie first, and stop() wakes waiting handlers before shutting the
 * server and its connections down.
 */
#include "support/core/HttpServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

struct TestHttpServer::Impl {
    httplib::Server server;
    std::thread thread;
    // Set when the listen loop returns, so the constructor's wait cannot spin forever if listening
    // fails.
    std::atomic<bool> loopEnded{false};
    int port = 0;
    // Guards the route maps, the four request logs and stopping; handlers and test-thread
    // accessors share it.
    mutable std::mutex lock;
    // Wakes /hang and /drip handlers once stopping is set.
    std::condition_variable released;
    bool stopping = false;
    std::map<std::string, std::pair<std::string, std::string>> routes; // path -> body, type
    std::map<std::string, std::pair<QList<QByteArray>, std::string>> pieceRoutes; // path -> chunks, type
    QStringList requests;
    QList<int> clientPorts;
    QStringList userAgents;
    QStringList cookies;
    // The static counter in the constructor makes the name differ per instance, for example
    // gate1=open then gate2=open.
    std::string gateCookie; // unique in the process: cookies are kept per host, not per port

    void handle(const httplib::Request &req, httplib::Response &res);
    bool builtIn(const httplib::Request &req, httplib::Response &res);
};

namespace {
// Falls back to the bare path when no raw target was recorded, so the result is never empty for a
// routed request.
std::string target(const httplib::Request &req)
{
    // req.target holds the path with its query exactly as the client sent it.
    if (!req.target.empty())
        return req.target;
    return req.path;
}
// Each byte depends only on its absolute position, so a slice at any offset matches the same bytes
// of generatedBytes; for example positions 0, 1 and 97 give 'A', 'H' and 'E'.
QByteArray generatedSlice(qint64 offset, qint64 n)
{
    QByteArray bytes(n, Qt::Uninitialized);
    for (qint64 k = 0; k < n; ++k) {
        const qint64 i = offset + k;
        bytes[k] = char('A' + (i * 7 + i / 97) % 26);
    }
    return bytes;
}

// The server's workers wait out the keep-alive time on idle connections (the client's
// connection cache keeps them open), so stopping would take that long. Shutting down the
// accepted sockets lets the workers end at once.
void shutdownAcceptedSockets(int port)
{
    // Linux-specific: lists this process's open descriptors by number and keeps only IPv4 sockets
    // bound to the server's port.
    const QStringList fds = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : fds) {
        bool ok = false;
        const int fd = name.toInt(&ok);
        if (!ok)
            continue;
        sockaddr_in local{};
        socklen_t len = sizeof local;
        if (getsockname(fd, reinterpret_cast<sockaddr *>(&local), &len) != 0 || local.sin_family != AF_INET
            || ntohs(local.sin_port) != port)
            continue;
        sockaddr_in peer{};
        len = sizeof peer;
        // Only accepted connections have a peer; client sockets in this process have their own
        // ephemeral local port and never match.
        if (getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &len) != 0)
            continue; // the listening socket
        ::shutdown(fd, SHUT_RDWR);
    }
}

} // namespace

TestHttpServer::TestHttpServer() : d(std::make_unique<Impl>())
{
    // Adds the loopback address to both spellings of no_proxy so proxy-aware clients in the
    // process connect directly.
    QByteArray noProxy = qgetenv("no_proxy");
    if (!noProxy.contains("127.0.0.1")) {
        noProxy = noProxy.isEmpty() ? QByteArray("127.0.0.1") : noProxy + ",127.0.0.1";
        qputenv("no_proxy", noProxy);
        qputenv("NO_PROXY", noProxy);
    }
    static std::atomic<int> instances{0};
    d->gateCookie = "gate" + std::to_string(++instances) + "=open";
    d->server.set_keep_alive_max_count(1000000);
    // Idle connections are kept five seconds at most; stop() cuts them instead of waiting this
    // out.
    d->server.set_keep_alive_timeout(5);
    d->server.set_tcp_nodelay(true); // headers and body go out in separate writes
    // Sixteen workers cap concurrent requests; each /hang request holds one until stop().
    d->server.new_task_queue = [] { return new httplib::ThreadPool(16); };
    // One catch-all GET route sends every request to handle().
    d->server.Get(".*", [this](const httplib::Request &req, httplib::Response &res) { d->handle(req, res); });
    d->port = d->server.bind_to_any_port("127.0.0.1");
    if (d->port <= 0)
        throw std::runtime_error("test HTTP server: cannot bind 127.0.0.1");
    // The accept loop runs on its own thread so the constructor returns with the server ready.
    d->thread = std::thread([this] {
        d->server.listen_after_bind();
        d->loopEnded = true;
    });
    // The socket already listens, but stop() only works once the accept loop runs.
    while (!d->server.is_running() && !d->loopEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestHttpServer::~TestHttpServer()
{
    // stop() may already have run; the joinable check then skips the second join.
    stop();
}

void TestHttpServer::stop()
{
    {
        std::lock_guard guard(d->lock);
        // Set under the lock so waiters checking their predicate cannot miss it.
        d->stopping = true;
    }
    d->released.notify_all();
    // The order matters: waiters are released first so workers blocked in /hang or /drip can
    // finish, then the listener stops and idle connections are cut before joining.
    d->server.stop();
    shutdownAcceptedSockets(d->port);
    if (d->thread.joinable())
        d->thread.join();
}

int TestHttpServer::port() const
{
    return d->port;
}

QString TestHttpServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(d->port) + path;
}

void TestHttpServer::serve(const QString &path, const QByteArray &body, const QByteArray &contentType)
{
    std::lock_guard guard(d->lock);
    // Replaces any earlier body for the same path; later requests see the new one.
    d->routes[path.toStdString()] = {body.toStdString(), contentType.toStdString()};
}

void TestHttpServer::servePieces(const QString &path, const QList<QByteArray> &pieces, const QByteArray &contentType)
{
    std::lock_guard guard(d->lock);
    d->pieceRoutes[path.toStdString()] = {pieces, contentType.toStdString()};
}

QString TestHttpServer::fixturePath(const QString &name)
{
    if (QFileInfo(name).isAbsolute())
        return name;
    // Relative names resolve under the directory given by VEXA_FIXTURES.
    return QStringLiteral(VEXA_FIXTURES) + u'/' + name;
}

void TestHttpServer::serveFile(const QString &path, const QString &fixtureFile, const QByteArray &contentType)
{
    QFile file(fixturePath(fixtureFile));
    // A missing fixture throws instead of serving an empty body.
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(("test HTTP server: missing fixture " + fixtureFile).toStdString());
    QByteArray type = contentType;
    if (type.isEmpty()) {
        const QString suffix = QFileInfo(fixtureFile).suffix().toLower();
        // Only a few suffixes are recognised; anything else is served as text/html.
        type = suffix == "jpg" || suffix == "jpeg" ? "image/jpeg"
               : suffix == "png"                   ? "image/png"
               : suffix == "gif"                   ? "image/gif"
               : suffix == "txt"                   ? "text/plain"
                                                   : "text/html";
    }
    serve(path, file.readAll(), type);
}

QStringList TestHttpServer::requests() const
{
    std::lock_guard guard(d->lock);
    return d->requests;
}

QList<int> TestHttpServer::clientPorts() const
{
    std::lock_guard guard(d->lock);
    return d->clientPorts;
}

QStringList TestHttpServer::userAgents() const
{
    std::lock_guard guard(d->lock);
    return d->userAgents;
}

QStringList TestHttpServer::cookies() const
{
    std::lock_guard guard(d->lock);
    return d->cookies;
}

QString TestHttpServer::gateCookie() const
{
    return QString::fromStdString(d->gateCookie);
}

QByteArray TestHttpServer::generatedBytes(qint64 n)
{
    return generatedSlice(0, n);
}

// Also used as the 404 body, so tests can compare a page against this text.
QByteArray TestHttpServer::statusBody(int status)
{
    return QByteArray("<html><body>status ") + QByteArray::number(status) + " page</body></html>";
}

void TestHttpServer::Impl::handle(const httplib::Request &req, httplib::Response &res)
{
    std::string full = target(req);
    std::string path = req.path;
    {
        // Logging and route lookup share one lock so the four logs stay aligned entry by entry.
        std::lock_guard guard(lock);
        requests.append(QString::fromStdString(full));
        clientPorts.append(req.remote_port);
        userAgents.append(QString::fromStdString(req.get_header_value("User-Agent")));
        const std::string cookie = req.get_header_value("Cookie");
        cookies.append(QString::fromStdString(cookie));
        const std::string gate = "/gate/";
        // Without the cookie the client is redirected to the same target and given the cookie; a
        // client that stores it and follows the redirect comes back through the other branch.
        if (path.rfind(gate, 0) == 0) {
            const QList<QByteArray> sent = QByteArray::fromStdString(cookie).split(';');
            if (std::none_of(sent.begin(), sent.end(),
                             [&](const QByteArray &c) { return c.trimmed() == gateCookie.c_str(); })) {
                res.set_redirect(full, 302);
                res.set_header("Set-Cookie", gateCookie + "; Path=/");
                return;
            }
            // Strips "/gate" but keeps the slash, so /gate/a.html?x=1 is then looked up as
            // /a.html?x=1 and /a.html.
            full.erase(0, gate.size() - 1);
            path.erase(0, gate.size() - 1);
        }
        // A route registered with a query string wins over the plain path; piece routes match the
        // path only.
        auto it = routes.find(full);
        if (it == routes.end())
            it = routes.find(path);
        if (it != routes.end()) {
            res.status = 200;
            res.set_content(it->second.first, it->second.second.c_str());
            return;
        }
        auto pieces = pieceRoutes.find(path);
        if (pieces != pieceRoutes.end()) {
            res.status = 200;
            // The pieces are copied while locked, so a later servePieces call does not change a
            // body already being sent.
            auto chunks = std::make_shared<QList<QByteArray>>(pieces->second.first);
            auto next = std::make_shared<qsizetype>(0);
            // An empty chunk would end the body early, so empty pieces are skipped.
            chunks->removeAll(QByteArray());
            res.set_chunked_content_provider(pieces->second.second, [chunks, next](size_t, httplib::DataSink &sink) {
                if (*next >= chunks->size()) {
                    sink.done();
                    return true;
                }
                const QByteArray &piece = chunks->at((*next)++);
                return sink.write(piece.constData(), size_t(piece.size()));
            });
            return;
        }
    }
    // Called after the lock is released, because /hang, /drip and /endless take the same
    // non-recursive mutex.
    if (!builtIn(req, res)) {
        res.status = 404;
        res.set_content(statusBody(404).toStdString(), "text/html");
    }
}

bool TestHttpServer::Impl::builtIn(const httplib::Request &req, httplib::Response &res)
{
    const std::string &path = req.path;
    // Accepts only the prefix followed by a whole non-negative number: /bytes/12 gives 12, while
    // /bytes/12x, /bytes/-1 and overflowing values fail.
    auto number = [&](const std::string &prefix, long long &out) {
        if (path.rfind(prefix, 0) != 0)
            return false;
        try {
            size_t used = 0;
            out = std::stoll(path.substr(prefix.size()), &used);
            return used == path.size() - prefix.size() && out >= 0;
        } catch (...) {
            return false;
        }
    };
    long long n = 0;
    if (number("/bytes/", n)) {
        res.status = 200;
        res.set_content(generatedBytes(n).toStdString(), "application/octet-stream");
        return true;
    }
    if (number("/chunked/", n)) {
        res.status = 200;
        const qint64 total = n;
        // Offset counts bytes already sent, so for 100000 the calls write 65536, then 34464, then
        // finish.
        res.set_chunked_content_provider("text/html", [total](size_t offset, httplib::DataSink &sink) {
            const qint64 left = total - qint64(offset);
            if (left <= 0) {
                sink.done();
                return true;
            }
            const QByteArray piece = generatedSlice(qint64(offset), std::min<qint64>(left, 65536));
            sink.write(piece.constData(), size_t(piece.size()));
            return true;
        });
        return true;
    }
    if (number("/status/", n)) {
        // Any parsed number becomes the status, for example /status/404 answers 404 with its
        // matching page.
        res.status = int(n);
        res.set_content(statusBody(int(n)).toStdString(), "text/html");
        return true;
    }
    if (path == "/set-cookie") {
        res.status = 200;
        // The raw c query value becomes the whole Set-Cookie header, attributes included.
        res.set_header("Set-Cookie", req.get_param_value("c"));
        res.set_content("set", "text/plain");
        return true;
    }
    if (path == "/redirect") {
        res.set_redirect(req.get_param_value("to"), 302);
        return true;
    }
    if (path == "/hang") {
        std::unique_lock guard(lock);
        // Blocks this worker until stop(), then answers 500.
        released.wait(guard, [this] { return stopping; });
        res.status = 500;
        return true;
    }
    if (path == "/drip") {
        res.status = 200;
        res.set_chunked_content_provider("text/html", [this](size_t offset, httplib::DataSink &sink) {
            {
                std::unique_lock guard(lock);
                // Sends one byte about every 300 ms; once stopping is set, returning false ends
                // the connection.
                if (released.wait_for(guard, std::chrono::milliseconds(300), [this] { return stopping; }))
                    return false;
            }
            const QByteArray byte = generatedSlice(qint64(offset), 1);
            return sink.write(byte.constData(), 1);
        });
        return true;
    }
    if (path == "/endless") {
        res.status = 200;
        // Streams 64 KiB pieces with no end, checking the stop flag before each one.
        res.set_chunked_content_provider("application/octet-stream", [this](size_t offset, httplib::DataSink &sink) {
            {
                std::lock_guard guard(lock);
                if (stopping)
                    return false;
            }
            const QByteArray piece = generatedSlice(qint64(offset), 65536);
            return sink.write(piece.constData(), size_t(piece.size()));
        });
        return true;
    }
    if (path == "/truncated") {
        const size_t announced = 2000;
        res.status = 200;
        // Announces 2000 bytes but sends only the first 1000 at offset 0, then fails at offset
        // 1000 so the client sees a short body.
        res.set_content_provider(announced, "application/octet-stream",
                                 [](size_t offset, size_t, httplib::DataSink &sink) {
                                     if (offset >= 1000)
                                         return false; // drop the connection mid-body
                                     const std::string half = generatedBytes(1000).toStdString();
                                     sink.write(half.data(), half.size());
                                     return true;
                                 });
        return true;
    }
    return false;
}
