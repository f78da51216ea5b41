#pragma once

#include <QChar>
#include <QString>
#include <functional>

// The free routines every collection mode shares. None of them keeps state between calls,
// touches a window or shows a message; each runs to its end on the calling thread.

// Limits that stand in for the platform client's own time-outs, so a server that never
// answers cannot hold the window forever. Tests shorten them.
namespace NetLimits {
extern int connectTimeoutSeconds; // default 30
extern int stallSeconds;          // under stallBytesPerSecond for this long ends the transfer; default 60
inline constexpr int stallBytesPerSecond = 1000;
extern qint64 maxPageBytes;       // a longer page is a failed fetch; default 64 MiB
extern qint64 maxPictureBytes;    // a larger picture is a failed download; default 1 GiB
}

// Fetches URL over http or https (redirects followed, user agent "Internet Explorer 6.0",
// the environment's proxy settings) and returns the body, whatever the status, decoded with
// the character set the response declares, else the one a meta tag near the page's top
// declares (GBK and GB2312 read as GB18030), else the locale codec. Empty text when nothing
// arrives or the body is longer than maxPageBytes; a transfer that breaks or stalls part-way
// gives what arrived. ShowHeaders puts the final response's header block (CR LF lines and
// a blank line) in front of the body.
QString UrlGetStr(const QString &URL, bool ShowHeaders = false);

// The text of html between the first start marker and the first end marker at or after its
// end; markers match whatever the case of A-Z. Empty when html is blank, a marker is missing
// or the end marker follows the start marker directly.
QString SubString(const QString &html, const QString &Cstr_L, const QString &Cstr_R);

// Downloads Source (http or https only) into Dest. True only for a complete transfer with a
// status below 400; the file is written beside Dest and renamed over it on success, so a
// failure leaves any earlier Dest untouched. The folder of Dest is not made. A Dest holding a
// NUL fails.
bool DownloadFile(const QString &Source, const QString &Dest);

// The file's size as display text ("0B", "1,000B", "150K", "1.50M", "1.00G"; "-1B" for a
// missing file or a folder), with the separators of FormatSeparators().
QString GetFileSizeStr(const QString &fName);

// Size in bytes from the directory entry; -1 for a drive name, a missing file or a folder.
qint64 FileSizeByName(const QString &AFilename);

// Sends a file or folder to the desktop's trash; no dialog, nothing reported.
void DeleteDir(const QString &fn);
// Replaces how DeleteDir trashes a path (default QFile::moveToTrash); returns the old one.
using TrashFunction = std::function<bool(const QString &)>;
TrashFunction SetTrashFunction(TrashFunction fn);

// The thousands separator and decimal point of size texts: the user's locale as read at the
// first use; tests set them explicitly.
struct FormatSeparators {
    QString thousands;
    QString decimal;
};
FormatSeparators GetFormatSeparators();
void SetFormatSeparators(const FormatSeparators &separators);
