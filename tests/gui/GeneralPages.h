#pragma once
// Pages and pictures of general collection, served by a test's loopback server.

#include "support/core/HttpServer.h"
#include "support/core/QtPrinters.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>

namespace GeneralPages {

// A fixture page of tests/fixtures/general with its "//HOST/" addresses pointing at the server.
inline QByteArray FixturePage(const TestHttpServer &server, const QString &name)
{
    QFile file(TestHttpServer::fixturePath(QStringLiteral("general/") + name));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray page = file.readAll();
    page.replace("//HOST/", "//127.0.0.1:" + QByteArray::number(server.port()) + "/");
    return page;
}

// A file's bytes; "<missing>" when it cannot be read.
inline QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A real picture ("JPG" or "PNG") the browser can show, padded after its end to exactly
// `size` bytes, so thresholds can sit at known byte counts.
inline QByteArray Picture(const char *format, int size, QColor colour)
{
    QImage image(48, 48, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.fillRect(8, 8, 32, 32, colour.darker(160));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    if (bytes.size() < size)
        bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

// A page of image elements, one per line, in the given order.
inline QByteArray ImagePage(const QStringList &imageTags)
{
    QByteArray page = "<!DOCTYPE html><html><head><title>pictures</title></head><body>\n";
    for (const QString &tag : imageTags)
        page += tag.toUtf8() + "\n";
    return page + "</body></html>\n";
}

inline QString ImgTag(const QString &src)
{
    return QStringLiteral("<img src=\"%1\" width=\"40\" height=\"40\">").arg(src);
}

} // namespace GeneralPages
