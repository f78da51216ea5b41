#pragma once

#include <QString>
#include <QStringList>

// An ordered list of strings, duplicates allowed, with the text behaviour the operations
// rely on: setting the text splits at CR, LF or CR LF (a final line break adds no empty
// item); the text form puts CR LF after each item.
class TStringList {
public:
    TStringList() = default;

    int Count() const { return int(m_items.size()); }
    const QString &operator[](int i) const;
    QString &operator[](int i);
    const QString &Strings(int i) const { return (*this)[i]; }
    void Add(const QString &s) { m_items.append(s); }
    void Delete(int i);
    void Clear() { m_items.clear(); }

    QString Text() const;
    void SetText(const QString &text);

    // The non-strict delimited-text split: blanks and control characters around entries are
    // skipped and also end an entry; an entry starting with '"' is a quoted item; a delimiter
    // that ends the text adds one empty entry.
    void SetDelimitedText(const QString &text, QChar delimiter = u',', QChar quote = u'"');

    // Writes the text form in the locale's codec, without a byte-order mark.
    // Raises EFCreateError when the file cannot be created, as for a path holding a NUL.
    void SaveToFile(const QString &path) const;
    // The same in the named character set (a name QStringEncoder knows).
    void SaveToFile(const QString &path, const char *encoding) const;

    const QStringList &items() const { return m_items; }

private:
    static void WriteFile(const QString &path, const QByteArray &bytes);

    QStringList m_items;
};

// Text in the locale's codec (the stand-in for the system ANSI code page) and back.
QByteArray ToLocalCodec(const QString &text);
QString FromLocalCodec(const QByteArray &bytes);
