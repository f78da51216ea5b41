#pragma once

#include <QString>
#include <exception>

// The framework's exceptions, carrying its message texts. Every event handler runs inside
// one guard (Application.h) that shows the message in the standard error box.
class Exception : public std::exception {
public:
    explicit Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &Message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// "'%s' is not a valid integer value"
class EConvertError : public Exception {
public:
    using Exception::Exception;
    static EConvertError NotInteger(const QString &text);
};

// "List index out of bounds (%d)"
class EListError : public Exception {
public:
    using Exception::Exception;
    static EListError OutOfBounds(qsizetype index);
};

// `Cannot create file "%s". %s`
class EFCreateError : public Exception {
public:
    using Exception::Exception;
    static EFCreateError CannotCreate(const QString &path, const QString &reason);
};

// "Interface not supported": a document that is not HTML, taken as one.
class EIntfCastError : public Exception {
public:
    EIntfCastError() : Exception(QStringLiteral("Interface not supported")) {}
};

// "Unable to create directory"
class EInOutError : public Exception {
public:
    EInOutError() : Exception(QStringLiteral("Unable to create directory")) {}
};
