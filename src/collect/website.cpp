/*
 * Holds the text rules of the website-pictures mode and of address correction. These cover editing
 * the comma-ended format list from the format boxes and cutting a page's text into candidate lines
 * after extensions and quotes. They also derive the base address from the page address, clean a
 * candidate line into a bare address, and make it absolute against that base. The functions keep
 * no state, apart from constant tables built once.
 */
#include "collect/website.h"

#include "platform/Text.h"

namespace website
{

QString FormatEntry(FormatBox box)
{
    switch (box) {
    case FormatBox::Jpg:
        // Every entry ends with a comma, so one entry never matches inside another. For example,
        // ".jpg," does not occur in ".jpeg,", so unticking JPG leaves ".jpeg," in the list.
        return QStringLiteral(".jpg,");
    case FormatBox::Jpeg:
        return QStringLiteral(".jpeg,");
    case FormatBox::Gif:
        return QStringLiteral(".png,");
    case FormatBox::Png:
        return QStringLiteral(".gif,");
    }
    return QString();
}

QString ToggleFormat(const QString &formatList, const QString &entry, bool checked)
{
    if (checked)
        return formatList + entry;
    return StringReplace(formatList, entry, QString());
}

void SplitAtExtensionsAndQuotes(TStringList &page)
{
    static const QString crlf = QStringLiteral("\r\n");
    static const QString marks[] = {
        QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".png"),
        QStringLiteral(".gif"), QStringLiteral("\""),    QStringLiteral("'"),
    };
    // Each replacement is set back into the list before the next one runs. For example,
    // `src="a.jpg"` ends as the lines `src="`, `a.jpg` and `"`.
    for (const QString &mark : marks)
        page.SetText(StringReplace(page.Text(), mark, mark + crlf));
}

QString BaseAddressRemovals(const QString &pageAddress)
{
    QString base = pageAddress;
    base = StringReplace(base, QStringLiteral("http://"), QString());
    base = StringReplace(base, QStringLiteral("https://"), QString());
    base = StringReplace(base, QStringLiteral("/index.html"), QString());
    base = StringReplace(base, QStringLiteral("/index.htm"), QString());
    return base;
}

QString DropFinalSlash(const QString &base)
{
    // Copy keeps every character but the last. For example, "x.com//" becomes "x.com/".
    if (RightStr(base, 1) == QStringLiteral("/"))
        return Copy(base, 1, int(base.size()) - 1);
    return base;
}

QString ReduceLeadingPrefix(const QString &item)
{
    QString s = item;
    for (;;) {
        // Each pass removes at least one character, so the loop ends, and an empty text is
        // returned as it is. For example, "/../img/a.png" becomes "../img/a.png" and then
        // "img/a.png".
        if (s.startsWith(u'/'))
            s.remove(0, 1);
        else if (s.startsWith(QStringLiteral("./")))
            s.remove(0, 2);
        else if (s.startsWith(QStringLiteral("../")))
            s.remove(0, 3);
        else
            return s;
    }
}

QString CleanCandidate(const QString &item)
{
    QString s = item;
    s = StringReplace(s, QStringLiteral("background:"), QString());
    s = StringReplace(s, QStringLiteral("background-image:"), QString());
    s = StringReplace(Trim(s), QStringLiteral("url("), QStringLiteral("\r\n"));
    s = StringReplace(Trim(s), QStringLiteral(".."), QString());
    s = StringReplace(Trim(s), QStringLiteral("http://"), QString());
    s = StringReplace(Trim(s), QStringLiteral("https://"), QString());
    return ReduceLeadingPrefix(s);
}

QString AbsoluteAddress(const QString &address, const QString &base)
{
    if (Pos(QStringLiteral(".com"), address) > 0 || Pos(QStringLiteral(".cn"), address) > 0 ||
        Pos(QStringLiteral(".net"), address) > 0)
        return QStringLiteral("http://") + address;
    return QStringLiteral("http://") + base + QStringLiteral("/") + address;
}

QString CorrectedAddress(const QString &line, const QString &base)
{
    if (Pos(QStringLiteral(".com"), line) > 0 || Pos(QStringLiteral(".cn"), line) > 0)
        return QStringLiteral("http://") + line;
    return QStringLiteral("http://") + base + QStringLiteral("/") + line;
}

} // namespace website
