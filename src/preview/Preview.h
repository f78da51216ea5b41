#pragma once

#include "platform/StringList.h"

#include <QList>
#include <QString>

// Writers of the pages that show the result list's pictures in the preview browsers.
// Rows in, lines out: the handlers save the lines as "Preview.html" (TStringList::SaveToFile,
// CR LF after each line, the locale's codec unless a page names its own, no byte-order mark).
// Addresses and captions go into the pages exactly as the rows hold them; nothing is escaped.
namespace Preview {

struct Row {
    QString caption; // "NO." and a number
    QString address; // the picture address
};

// One box of the thumbnail page: the picture, and its caption between corner brackets.
QString ThumbnailBox(const QString &address, const QString &caption);
// The box of the thumbnail page written after parsing: "<caption> [ 图片 ]" under the picture.
QString ParsedThumbnailBox(const QString &address, const QString &caption);

// The style block of the thumbnail pages. heightText is the height text as typed; it is
// parsed with StrToInt (raises EConvertError) and the boxes are 35 pixels higher.
QString ThumbnailStyle(const QString &heightText);

// The thumbnail page from its box lines: the style block put in front of the first line,
// or standing alone when there are no boxes. Raises EConvertError as ThumbnailStyle.
TStringList ThumbnailPage(const TStringList &boxes, const QString &heightText);
// Convenience: the whole thumbnail page (or its parsing variant) of a list of rows.
TStringList ThumbnailPage(const QList<Row> &rows, const QString &heightText);
TStringList ParsedThumbnailPage(const QList<Row> &rows, const QString &heightText);

// One line of the natural-size page. The page is these lines alone; with no rows it is
// empty, and its file has zero bytes.
QString NaturalSizeLine(const QString &address);
TStringList NaturalSizePage(const QList<Row> &rows);

// The one-picture page of a row: a single line, the picture 350 pixels wide. It declares
// GB2312, so it is saved in that character set (GB18030, its superset, which leaves no
// character of an address behind) rather than the locale's: the browser then reads back the
// address the row holds.
TStringList OnePicturePage(const QString &address);
inline constexpr const char *OnePicturePageEncoding = "GB18030";

} // namespace Preview
