#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// An HTTP server on 127.0.0.1 with an ephemeral port, running on its own threads from
// construction to destruction. Tests serve pages and pictures from it; nothing leaves the
// machine. The constructor adds 127.0.0.1 to no_proxy so a proxy in the environment is
// never asked for loopback addresses.
//
// Matching: a request's path is looked up first with its query (for paths served with a
// query, e.g. serve("/p?id=1", ...)), then without it, so "/item.htm?taobao.com" finds a
// page served as "/item.htm". Unknown paths give 404.
//
// Built-in routes:
//   /bytes/N           N bytes of generatedBytes(N), application/octet-stream
//   /chunked/N         the same N bytes sent chunked, without a Content-Length
//   /status/N          status N with the body statusBody(N), text/html
//   /redirect?to=X     302 to X (a path or an absolute address, any scheme)
//   /hang              never answers; released promptly when the server stops
//   /drip              one byte of generatedBytes every 300 ms, without end
//   /endless           generatedBytes as fast as they go, chunked, without end
//   /truncated         announces Content-Length 2000, sends 1000 bytes and closes
//   /gate/PATH         as a shop does before it serves a page: without this server's
//                      gateCookie() it sets that cookie and redirects to the same address;
//                      with it, it serves what serve() or servePieces() gave for PATH
//   /set-cookie?c=X    200 with the header "Set-Cookie: X"
class TestHttpServer {
public:
    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer &) = delete;
    TestHttpServer &operator=(const TestHttpServer &) = delete;

    int port() const;
    // "http://127.0.0.1:PORT" + path
    QString url(const QString &path) const;

    void serve(const QString &path, const QByteArray &body, const QByteArray &contentType = "text/html");
    // Serves the body as one HTTP chunk per piece, so the client reads it in those pieces.
    void servePieces(const QString &path, const QList<QByteArray> &pieces, const QByteArray &contentType = "text/html");
    // Serves a file, read now; a relative name is taken from tests/fixtures.
    void serveFile(const QString &path, const QString &fixtureFile, const QByteArray &contentType = {});

    // Path and query ("?..." when present) of every request so far, in order of arrival.
    QStringList requests() const;
    // The client's port of each request, in the same order: equal ports mean one connection.
    QList<int> clientPorts() const;
    // The User-Agent header of each request, in the same order.
    QStringList userAgents() const;
    // The Cookie header of each request (empty when none), in the same order.
    QStringList cookies() const;
    // The cookie /gate/ asks for, "gateN=open" with N unique in the process: cookies are kept
    // per host, not per port, so no other server's gate may open this one.
    QString gateCookie() const;

    // Stops serving now (also done by the destructor): later requests find the port closed.
    void stop();

    static QByteArray generatedBytes(qint64 n);
    static QByteArray statusBody(int status);
    static QString fixturePath(const QString &name);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Whether a request's Cookie header, as cookies() gives it, holds the cookie "name=value".
inline bool Carries(const QString &header, const QString &cookie)
{
    return header.split(QStringLiteral("; ")).contains(cookie);
}
