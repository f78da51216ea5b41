/*
 * Keeps the strings in a QStringList and converts them to and from text: the CR LF text form, line
 * splitting, quoted delimited splitting, and encoded saving. Indexed access and Delete throw
 * EListError for any index outside 0..Count()-1. Both SaveToFile overloads build the text form,
 * encode it, and pass the bytes to WriteFile. WriteFile throws EFCreateError on any failure.
 */
#include "platform/StringList.h"

#include "platform/Errors.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cerrno>

const QString &TStringList::operator[](int i) const
{
    if (i < 0 || i >= m_items.size())
        throw EListError::OutOfBounds(i);
    return m_items.at(i);
}

QString &TStringList::operator[](int i)
{
    if (i < 0 || i >= m_items.size())
        throw EListError::OutOfBounds(i);
    return m_items[i];
}

void TStringList::Delete(int i)
{
    if (i < 0 || i >= m_items.size())
        throw EListError::OutOfBounds(i);
    m_items.removeAt(i);
}

QString TStringList::Text() const
{
    // Each item adds its own length plus two for CR LF, so one reserve covers the whole result.
    qsizetype total = 0;
    for (const QString &s : m_items)
        total += s.size() + 2;
    QString r;
    r.reserve(total);
    for (const QString &s : m_items) {
        r += s;
        r += QLatin1String("\r\n");
    }
    return r;
}

void TStringList::SetText(const QString &text)
{
    m_items.clear();
    const QChar *p = text.constData();
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i].unicode();
        // For example, "a\r\nb\n\nc" gives a, b, an empty item and c: CR followed by LF is one
        // break, while LF LF leaves an empty line between them.
        if (c == u'\r' || c == u'\n') {
            m_items.append(QString(p + start, i - start));
            if (c == u'\r' && i + 1 < n && p[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        m_items.append(QString(p + start, n - start));
}

void TStringList::SetDelimitedText(const QString &text, QChar delimiter, QChar quote)
{
    m_items.clear();
    // A NUL ends the text, as it ends a C string.
    const qsizetype nul = text.indexOf(QChar(0));
    const QString v = nul >= 0 ? text.left(nul) : text;
    const qsizetype n = v.size();
    // Codes 1 to 32 count as blanks; NUL cannot occur here because v was cut at the first one.
    auto blank = [&](qsizetype i) { return i < n && v.at(i).unicode() >= 1 && v.at(i).unicode() <= 32; };
    qsizetype p = 0;
    while (blank(p))
        ++p;
    while (p < n) {
        QString s;
        // Inside quotes, a doubled quote adds one quote character and a lone quote ends the item;
        // an unclosed quote takes the rest of the text. Text right after the closing quote starts
        // a new item, so "a"b,c gives a, b, c.
        if (v.at(p) == quote) {
            ++p;
            while (p < n) {
                if (v.at(p) == quote) {
                    if (p + 1 < n && v.at(p + 1) == quote) {
                        s += quote;
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                s += v.at(p++);
            }
        } else {
            const qsizetype p1 = p;
            // An unquoted entry stops at a blank or a delimiter, so "a b,c" also gives a, b, c.
            while (p < n && v.at(p).unicode() > 32 && v.at(p) != delimiter)
                ++p;
            s = v.mid(p1, p - p1);
        }
        m_items.append(s);
        while (blank(p))
            ++p;
        if (p < n && v.at(p) == delimiter) {
            // Consecutive delimiters give empty items: "a,,b" gives a, an empty item, b, because
            // the second comma is read as an empty unquoted entry.
            if (p + 1 >= n)
                m_items.append(QString());
            do
                ++p;
            while (blank(p));
        }
    }
}

void TStringList::SaveToFile(const QString &path) const
{
    WriteFile(path, ToLocalCodec(Text()));
}

void TStringList::SaveToFile(const QString &path, const char *encoding) const
{
    // The text form is encoded in the named character set and then written the same way as the
    // locale version.
    QStringEncoder enc(encoding);
    WriteFile(path, enc.encode(Text()));
}

void TStringList::WriteFile(const QString &path, const QByteArray &bytes)
{
    // The system reads a path only up to a NUL, so such a path would name another file.
    if (path.contains(QChar(0)))
        throw EFCreateError::CannotCreate(path, qt_error_string(EINVAL));
    QFile f(path);
    // Truncate replaces any existing content; an open failure or a short write reports Qt's error
    // text for the file.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFCreateError::CannotCreate(path, f.errorString());
    if (f.write(bytes) != bytes.size())
        throw EFCreateError::CannotCreate(path, f.errorString());
}

QByteArray ToLocalCodec(const QString &text)
{
    // QStringConverter::System is the locale's codec; FromLocalCodec below decodes with the same
    // one.
    QStringEncoder enc(QStringConverter::System);
    return enc.encode(text);
}

QString FromLocalCodec(const QByteArray &bytes)
{
    QStringDecoder dec(QStringConverter::System);
    return dec.decode(bytes);
}
