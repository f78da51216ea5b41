#pragma once

#include "collect/Sites.h"

#include <QList>
#include <QString>

// Rules of batch product descriptions. This mode recognises a product's site by words in its
// page title rather than by its address, cuts a script block that holds the description
// document's address, and completes addresses with "http:" itself. Pure: no widget is touched.
namespace description
{

// The host whose address, standing in a JD page's script, is the description document
// (desc: '//d.3.cn/desc/...').
inline constexpr char16_t JdDescriptionHost[] = u"d.3.cn";
// The picture host that serves a 1688 offer's description document (its data-tfs-url).
inline constexpr char16_t PictureHost1688[] = u"img.alicdn.com";

// The product folder's name for a page's raw title, shared by both batch modes: the folder-name
// cleaning, and a name of dots alone ("." or "..") made harmless, since it would otherwise
// put the product into the save root itself or its parent.
QString ProductFolderName(const QString &rawTitle);
// The raw title as the batch pages show it: every "/" then every "\" replaced, not trimmed.
QString ShownTitle(const QString &rawTitle);

struct DescriptionSite {
    QString titleKey;               // the first row whose key the title contains is the site
    SiteId site;                    // the gallery markers are that site's in the shared site table
    QString colourStart, colourEnd; // empty: no colour-variant block
    QString scriptStart, scriptEnd;
};

// "淘宝网", "天猫", "京东", "阿里巴巴", in the order they are tried.
const QList<DescriptionSite> &DescriptionSites();
// nullptr when the title holds none of the keys.
const DescriptionSite *DescriptionSiteByTitle(const QString &title);

struct DescriptionBlocks {
    QString gallery;
    QString colour;
    QString script; // the whole page text when no site is recognised
};
DescriptionBlocks CutDescriptionBlocks(const QString &pageText, const QString &title);

// A line break before every "//", then before every "'".
QString SplitScriptBlock(const QString &text);
// The gallery and colour blocks: a line break before every "//" and every "'", after every
// ".jpg"; "400x400.jpg" and "60x60.jpg" become "jpg".
QString CleanBlock(const QString &text);

// A script-block line that is the description document's address, by the title's site.
bool IsDescriptionAddressLine(const QString &title, const QString &line);
// A gallery or colour line holding ".jpg", ".png" or ".gif".
bool IsPictureLine(const QString &line);
// Every ",", then every "]", then every double quote deleted.
QString CleanMainListText(const QString &text);
// A main-list item made ready to download: JD addresses rewritten by title, "http:" in front.
QString MainItemAddress(const QString &title, const QString &item);
// A colour item made ready to download.
QString ColourItemAddress(const QString &item);

// The description document less every "var desc='" and then every "';".
QString StripDescriptionWrapper(const QString &document);
// A line break after every ".jpg", ".png", ".gif"; then before every "http" (Taobao, Tmall,
// 1688) or every "//" (JD) by the title.
QString SplitDescription(const QString &title, const QString &document);
// A line of the split description that may be a picture: it holds "http" or "//".
bool IsDescriptionPictureLine(const QString &line);
// JD description pictures are protocol-relative: "http:" goes in front.
QString DescriptionPictureAddress(const QString &title, const QString &item);

} // namespace description
