/*
 * Contains the file routines: cutting the text between two markers, formatting a file's size with
 * locale separators, reading a file's size, and trashing a path through a replaceable function.
 * The separators and the trash function are process-wide and each has its own mutex. The
 * separators are read from the system locale on first use.
 */
#include "routines/Routines.h"

#include "platform/Text.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <mutex>

QString SubString(const QString &html, const QString &Cstr_L, const QString &Cstr_R)
{
    if (Trim(html).isEmpty())
        return QString();
    // Lower-casing only A-Z keeps every position of the copy equal to the one in html.
    const QString lowHtml = LowerCase(html);
    // Both markers are matched case-insensitively for ASCII; the cut itself is taken from the
    // original html.
    const int start = Pos(LowerCase(Cstr_L), lowHtml);
    if (start == 0)
        return QString();
    // For example, html "<A>x</a>" with markers "<a>" and "</a>": start is 1, begin is 4, end is
    // 5, giving "x".
    const int begin = start + int(Cstr_L.size());
    const int end = Pos(LowerCase(Cstr_R), lowHtml, begin);
    // A right marker that is missing (0), or one directly after the left marker, gives an empty
    // result.
    if (end <= begin)
        return QString();
    return Copy(html, begin, end - begin);
}

namespace {

std::mutex separatorsLock;
FormatSeparators &separators()
{
    static FormatSeparators value = [] {
        const QLocale locale = QLocale::system();
        return FormatSeparators{locale.groupSeparator(), locale.decimalPoint()};
    }();
    return value;
}

QString groupedDigits(quint64 whole, int minDigits, const QString &thousands)
{
    QString digits = QString::number(whole);
    while (digits.size() < minDigits)
        digits.prepend(u'0');
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A separator goes before every group of three digits counted from the right: 1024 with
        // "," becomes "1,024".
        if (i > 0 && (n - i) % 3 == 0)
            out += thousands;
        out += digits[i];
    }
    return out;
}

// value = size / unit, rounded to `decimals` places, a half away from zero, in whole
// numbers so that no binary fraction can tip a half.
QString formatScaled(qint64 size, qint64 unit, int decimals, int minWhole, const QString &suffix)
{
    const FormatSeparators sep = GetFormatSeparators();
    const bool negative = size < 0;
    // Negating size + 1 first keeps the most negative qint64 from overflowing.
    const quint64 magnitude = negative ? quint64(-(size + 1)) + 1 : quint64(size);
    quint64 scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    // magnitude * scale fits: sizes stay far below 2^63 / 100.
    const quint64 scaled = (magnitude * scale + quint64(unit) / 2) / quint64(unit);
    QString text = negative ? QStringLiteral("-") : QString();
    text += groupedDigits(scaled / scale, minWhole, sep.thousands);
    if (decimals > 0) {
        QString fraction = QString::number(scaled % scale);
        while (fraction.size() < decimals)
            fraction.prepend(u'0');
        text += sep.decimal + fraction;
    }
    return text + suffix;
}

} // namespace

FormatSeparators GetFormatSeparators()
{
    // Returns a copy, so the caller never holds a reference into the shared value.
    std::lock_guard guard(separatorsLock);
    return separators();
}

void SetFormatSeparators(const FormatSeparators &value)
{
    std::lock_guard guard(separatorsLock);
    separators() = value;
}

QString GetFileSizeStr(const QString &fName)
{
    constexpr qint64 KiB = 1024, MiB = KiB * 1024, GiB = MiB * 1024;
    const qint64 n = FileSizeByName(fName);
    QString text;
    // Each unit applies only strictly above it: exactly 1024 bytes prints as "1,024B". 1572864
    // bytes gives "1.50M".
    if (n > GiB)
        text = formatScaled(n, GiB, 2, 1, QStringLiteral("G"));
    else if (n > MiB)
        text = formatScaled(n, MiB, 2, 1, QStringLiteral("M"));
    else if (n > KiB)
        text = formatScaled(n, KiB, 0, 2, QStringLiteral("K"));
    else
        text = formatScaled(n, 1, 0, 1, QStringLiteral("B"));
    // The KiB branch pads the whole part to two digits, then this strips the pad: 1500 bytes gives
    // "01K" then "1K". "0B" is only two characters and stays.
    if (text.size() > 2 && text.startsWith(u'0'))
        text.remove(0, 1);
    return text;
}

qint64 FileSizeByName(const QString &AFilename)
{
    // A drive name or drive root gives -1 without a file system lookup; so do a missing path and a
    // folder.
    if (AFilename.endsWith(u':') || AFilename.endsWith(QLatin1String(":\\")))
        return -1;
    const QFileInfo info(AFilename);
    if (!info.exists() || info.isDir())
        return -1;
    return info.size();
}

namespace {
std::mutex trashLock;
TrashFunction &trashFunction()
{
    static TrashFunction fn = [](const QString &path) { return QFile::moveToTrash(path); };
    return fn;
}
} // namespace

TrashFunction SetTrashFunction(TrashFunction fn)
{
    std::lock_guard guard(trashLock);
    // The previous function is moved out and returned, so a caller can restore it later.
    TrashFunction old = std::move(trashFunction());
    trashFunction() = std::move(fn);
    return old;
}

void DeleteDir(const QString &fn)
{
    TrashFunction trash;
    {
        std::lock_guard guard(trashLock);
        // The function is copied under the lock and called outside it, so a slow trash never
        // blocks SetTrashFunction.
        trash = trashFunction();
    }
    try {
        // An empty function does nothing; the result is ignored and exceptions are swallowed.
        if (trash)
            trash(fn);
    } catch (...) {
        // Nothing is reported, whatever happens.
    }
}
