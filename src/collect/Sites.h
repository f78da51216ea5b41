#pragma once

#include <QList>
#include <QString>

// The four shopping sites whose product pages are read as HTML text, in the order in which
// recognition tries them.
enum class SiteId { Taobao, Tmall, JD, Alibaba1688 };

struct Site {
    SiteId id;
    QString domainKey;    // found anywhere in a page address (host, path or query), case-sensitive
    QString galleryStart; // gallery block markers, exact to the character
    QString galleryEnd;
    QString colourStart;  // colour-variant block markers; empty for JD and 1688
    QString colourEnd;
    QString name;         // shown in the result list: "淘宝", "天猫", "京东", "1688"
};

// Taobao, Tmall, JD, 1688.
const QList<Site> &SiteTable();

// The first site whose domain key occurs in the trimmed address; nullptr when none does.
const Site *RecognizeSite(const QString &address);

// The site name for an address, empty text when no site is recognised.
QString SiteName(const QString &address);

struct SiteBlocks {
    QString gallery; // empty when its markers are not found
    QString colour;  // always empty for a site without colour-variant markers
};

// Cuts the gallery and colour-variant blocks out of the page text with the site's markers.
SiteBlocks CutBlocks(const QString &pageText, const Site &site);
