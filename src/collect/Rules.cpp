/*
 * Text rules for collecting product pictures: making a fetched page's line breaks uniform, cutting
 * a block of addresses into one address per line, de-duplication that keeps first occurrences, the
 * JD address rewrite, reading and re-decoding the page title, folder naming and choosing a
 * picture's extension. The functions keep no state and may be called in any order. Both
 * RemoveDuplicates overloads end in firstOccurrences.
 */
#include "collect/Rules.h"

#include "platform/Text.h"
#include "routines/Routines.h"

#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>

QString PageText(const QString &fetched)
{
    // The text goes into a string list and is read straight back, so its line breaks take the
    // list's form.
    TStringList list;
    list.SetText(fetched);
    return list.Text();
}

TStringList CleanPictureAddresses(const QString &blocksText)
{
    const QString crlf = QStringLiteral("\r\n");
    QString text = StringReplace(blocksText, QStringLiteral("//"), QStringLiteral("http://"));
    text = StringReplace(text, QStringLiteral("http://"), crlf + QStringLiteral("http://"));
    text = StringReplace(text, QStringLiteral(".jpg"), QStringLiteral(".jpg") + crlf);
    text = StringReplace(text, QStringLiteral("400x400.jpg"), QStringLiteral("jpg"));
    text = StringReplace(text, QStringLiteral("60x60.jpg"), QStringLiteral("jpg"));
    TStringList list;
    list.SetText(text);
    return list;
}

namespace {

// Returns the indexes to keep, in order. Equal texts are exactly equal ones, as CompareStr
// finds them.
QList<qsizetype> firstOccurrences(const QStringList &items, const std::function<void()> &step)
{
    QList<qsizetype> keep;
    QSet<QString> seen;
    seen.reserve(items.size());
    // This is one pass with one hash insert per item. Duplicates are also counted as steps, so
    // step runs items.size() times.
    for (qsizetype i = 0; i < items.size(); ++i) {
        const qsizetype before = seen.size();
        // The item is new exactly when inserting it grows the set. This avoids a separate lookup
        // before the insert.
        seen.insert(items[i]);
        if (seen.size() != before)
            keep.append(i);
        if (step)
            step();
    }
    return keep;
}

} // namespace

void RemoveDuplicates(QStringList &list, const std::function<void()> &step)
{
    const QList<qsizetype> keep = firstOccurrences(list, step);
    // When no duplicate was found, the list is left untouched and no copy is built.
    if (keep.size() == list.size())
        return;
    QStringList out;
    out.reserve(keep.size());
    for (qsizetype i : keep)
        out.append(list[i]);
    list = std::move(out);
}

void RemoveDuplicates(TStringList &list, const std::function<void()> &step)
{
    // The items are de-duplicated as a plain list. The TStringList is emptied and refilled only
    // when something was dropped.
    QStringList items = list.items();
    RemoveDuplicates(items, step);
    if (items.size() == list.Count())
        return;
    list.Clear();
    for (const QString &item : items)
        list.Add(item);
}

QString JdRewrite(const QString &address)
{
    return StringReplace(address, QStringLiteral("n5"), QStringLiteral("imgzone"));
}

QString PageTitle(const QString &pageText)
{
    return SubString(pageText, QStringLiteral("<title>"), QStringLiteral("</title>"));
}

QString DecodeJdTitle(const QString &title)
{
    // A title that was read right already (its page declared its character set) does not
    // survive the round trip as valid UTF-8 and is kept as it is.
    QStringEncoder local(QStringConverter::System);
    // The title is encoded with the system codec, and those bytes are read again as UTF-8. If
    // either conversion reports an error, the title as given is returned.
    const QByteArray bytes = local.encode(title);
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString decoded = utf8.decode(bytes);
    return local.hasError() || utf8.hasError() ? title : decoded;
}

QString CleanFolderName(const QString &rawTitle)
{
    // Both kinds of separator become "-", so the title names a single folder level and not a path.
    QString name = StringReplace(rawTitle, QStringLiteral("/"), QStringLiteral("-"));
    name = StringReplace(name, QStringLiteral("\\"), QStringLiteral("-"));
    return Trim(name);
}

QString PictureExtension(const QString &address)
{
    // The order decides ties, and the match may fall anywhere in the address. For example,
    // "x.png?fmt=jpg" yields ".jpg", and "…/png/a.gif" yields ".gif".
    if (address.contains(QLatin1String("jpg")))
        return QStringLiteral(".jpg");
    if (address.contains(QLatin1String("gif")))
        return QStringLiteral(".gif");
    if (address.contains(QLatin1String("png")))
        return QStringLiteral(".png");
    return QString();
}
