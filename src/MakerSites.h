#pragma once

#include <QString>

// The maker's web pages: the announcement shown in the main window at start and the home page
// behind "官方网站". Tests point them at their own loopback server.
namespace MakerSites {
QString AnnouncementUrl();
QString HomeUrl();
void SetAnnouncementUrl(const QString &url);
void SetHomeUrl(const QString &url);
} // namespace MakerSites
