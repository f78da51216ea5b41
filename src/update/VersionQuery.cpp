/*
 * Runs one forward-only ODBC query through Qt's QODBC driver, on a connection name that belongs to
 * the instance. Open first calls Close, then builds the connection from VersionDatabase's
 * connection string with a login time-out. It then prepares the statement, sets a time-out on the
 * raw statement handle, executes it and moves to the first row. FieldAsString reads that row, and
 * Close finishes the query before it removes the named connection; the destructor calls Close.
 * Each failure becomes an Exception whose text has gone through VersionDatabase::Scrub with the
 * connection string.
 */
#include "update/VersionQuery.h"

#include "platform/Errors.h"
#include "update/VersionDatabase.h"

#include <QLibrary>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QVariant>
#include <atomic>

#include <sql.h>
#include <sqlext.h>

namespace
{
constexpr int kLoginTimeoutSeconds = 15;
constexpr SQLULEN kQueryTimeoutSeconds = 30;

// Qt's ODBC driver has no option for the statement time-out, so it is set on the
// statement handle directly, through the driver manager the driver itself has loaded.
void SetQueryTimeout(const QSqlQuery &query, SQLULEN seconds)
{
    using SetStmtAttr = SQLRETURN(SQL_API *)(SQLHSTMT, SQLINTEGER, SQLPOINTER, SQLINTEGER);
    // Resolved once, on the first call, from the ODBC library with major version 2. If the symbol
    // cannot be found, the time-out is skipped without an error.
    static const auto setStmtAttr =
        reinterpret_cast<SetStmtAttr>(QLibrary::resolve(QStringLiteral("odbc"), 2, "SQLSetStmtAttr"));
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    // The handle is used only when the result reports it as an SQLHANDLE; any other type leaves
    // the statement unchanged.
    if (!setStmtAttr || handle.metaType() != QMetaType::fromType<SQLHANDLE>())
        return;
    SQLHANDLE statement = *static_cast<const SQLHANDLE *>(handle.constData());
    // A driver that does not take it keeps its own default; that is not an error.
    if (statement)
        setStmtAttr(statement, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(seconds), SQL_IS_UINTEGER);
}

// The first non-empty trimmed text wins, in this order: the database's text, then the driver's
// text, then the combined text.
Exception DatabaseError(const QSqlError &error, const QString &connectionString)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    return Exception(VersionDatabase::Scrub(text, connectionString));
}
} // namespace

QString QuotedStr(const QString &s)
{
    QString r = s;
    r.replace(u'\'', QStringLiteral("''"));
    return u'\'' + r + u'\'';
}

VersionQuery::VersionQuery()
{
    static std::atomic<int> counter{0};
    // Each instance gets its own name, for example "vexa-update-1" and then "vexa-update-2". The
    // counter is atomic, so instances built on different threads cannot draw the same number.
    m_connectionName = QStringLiteral("vexa-update-%1").arg(++counter);
}

VersionQuery::~VersionQuery()
{
    Close();
}

void VersionQuery::Open(const QString &sql)
{
    // Calling Close first releases any earlier query and removes its connection before the same
    // name is added again.
    Close();
    const QString connectionString = VersionDatabase::ConnectionString();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_connectionName);
    db.setDatabaseName(connectionString);
    db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(kLoginTimeoutSeconds));
    if (!db.open())
        throw DatabaseError(db.lastError(), connectionString);

    m_query = std::make_unique<QSqlQuery>(db);
    m_query->setForwardOnly(true);
    if (!m_query->prepare(sql))
        throw DatabaseError(m_query->lastError(), connectionString);
    SetQueryTimeout(*m_query, kQueryTimeoutSeconds);
    if (!m_query->exec())
        throw DatabaseError(m_query->lastError(), connectionString);
    // This is false for an empty result, and FieldAsString then returns an empty string.
    m_onRow = m_query->next();
}

QString VersionQuery::FieldAsString(const QString &name) const
{
    if (!m_query)
        throw Exception(QStringLiteral("qry1: Cannot perform this operation on a closed dataset"));
    // The name is looked up even when there is no row, so an unknown field raises even on an empty
    // result.
    const int index = m_query->record().indexOf(name);
    if (index < 0)
        throw Exception(QStringLiteral("qry1: Field '%1' not found").arg(name));
    if (!m_onRow)
        return QString();
    return m_query->value(index).toString();
}

void VersionQuery::Close()
{
    m_onRow = false;
    if (m_query) {
        // The query has to be finished and destroyed before removeDatabase runs; otherwise Qt
        // finds the connection still in use.
        m_query->finish();
        m_query.reset();
    }
    if (QSqlDatabase::contains(m_connectionName)) {
        // Passing false fetches the connection without opening it, so it can be closed and
        // removed.
        QSqlDatabase::database(m_connectionName, false).close();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}
