/*
 * Text helpers with 1-based positions, ASCII-only case folding and a strict integer parser. Pos
 * and Copy shift Qt's 0-based index by one. StrToInt accepts an optional sign, an optional hex
 * prefix and digits, and throws EConvertError for anything else. The remaining helpers are thin
 * wrappers over QString.
 */
#include "platform/Text.h"

#include "platform/Errors.h"

int Pos(const QString &sub, const QString &s, int offset)
{
    // An empty pattern or an offset outside 1..size gives 0. Otherwise indexOf's -1 becomes 0
    // after adding one, so Pos("b", "abc") is 2.
    if (sub.isEmpty() || offset < 1 || offset > s.size())
        return 0;
    return int(s.indexOf(sub, offset - 1, Qt::CaseSensitive)) + 1;
}

QString Copy(const QString &s, int index, int count)
{
    // An index below 1 becomes 1 without shortening count, and mid clips at the end, so
    // Copy("abc", 2, 10) is "bc".
    if (index < 1)
        index = 1;
    if (count <= 0 || index > s.size())
        return QString();
    return s.mid(index - 1, count);
}

QString Trim(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= u' ')
        ++b;
    while (e > b && s.at(e - 1).unicode() <= u' ')
        --e;
    return (b == 0 && e == s.size()) ? s : s.mid(b, e - b);
}

QString LowerCase(const QString &s)
{
    QString r = s;
    for (QChar &c : r)
        if (c.unicode() >= u'A' && c.unicode() <= u'Z')
            c = QChar(c.unicode() + 32);
    return r;
}

QString StringReplace(const QString &s, const QString &from, const QString &to)
{
    if (from.isEmpty())
        return s;
    QString r = s;
    return r.replace(from, to, Qt::CaseSensitive);
}

int CompareStr(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseSensitive);
}

int StrToInt(const QString &s)
{
    // Leading blanks are allowed, trailing ones are not, as in the framework's Val.
    qsizetype i = 0;
    // Only spaces are skipped; a trailing space later fails the digit check and throws.
    while (i < s.size() && s.at(i) == u' ')
        ++i;
    bool neg = false;
    if (i < s.size() && (s.at(i) == u'-' || s.at(i) == u'+'))
        neg = s.at(i++) == u'-';
    int base = 10;
    if (i < s.size() && s.at(i) == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s.at(i) == u'0' && (s.at(i + 1) == u'x' || s.at(i + 1) == u'X')) {
        base = 16;
        i += 2;
    }
    // Empty text, or a sign or prefix with no digit after it, is rejected.
    if (i >= s.size())
        throw EConvertError::NotInteger(s);
    qint64 v = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        int d;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        else
            throw EConvertError::NotInteger(s);
        v = v * base + d;
        // The value stops growing once it passes 2^32, so a long digit string cannot overflow the
        // qint64.
        if (v > (qint64(1) << 32))
            throw EConvertError::NotInteger(s);
    }
    if (neg)
        v = -v;
    // Decimal must fit a signed 32-bit value. Hex may reach 0xFFFFFFFF and wraps in the cast
    // below, so "$FFFFFFFF" gives -1.
    if (base == 10 && (v > 2147483647LL || v < -2147483648LL))
        throw EConvertError::NotInteger(s);
    if (base == 16 && v > 0xFFFFFFFFLL)
        throw EConvertError::NotInteger(s);
    return int(qint32(quint32(v)));
}

QString IntToStr(qint64 value)
{
    return QString::number(value);
}

QString RightStr(const QString &s, int len)
{
    if (len <= 0)
        return QString();
    return len >= s.size() ? s : s.right(len);
}
