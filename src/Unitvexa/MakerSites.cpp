/*
 * Keeps the announcement and home addresses in file-level strings; the getters return them and the
 * setters replace them for every later caller.
 */
#include "MakerSites.h"

namespace {
QString g_announcement = QStringLiteral("http://www.zumbrel.example/notice.html");
QString g_home = QStringLiteral("http://www.zumbrel.example/");
} // namespace

namespace MakerSites {

QString AnnouncementUrl()
{
    return g_announcement;
}

QString HomeUrl()
{
    return g_home;
}

void SetAnnouncementUrl(const QString &url)
{
    g_announcement = url;
}

void SetHomeUrl(const QString &url)
{
    g_home = url;
}

} // namespace MakerSites
