#pragma once

#include <QString>
#include <memory>

class QSqlQuery;

// The text in single quotes, a single quote inside doubled.
QString QuotedStr(const QString &s);

// The update check's one query, on a connection of its own. Open runs the statement and
// stands on the first row the server returns; the query and its connection are closed by
// Close and, on every other path, when the object goes.
class VersionQuery
{
  public:
    VersionQuery();
    ~VersionQuery();
    VersionQuery(const VersionQuery &) = delete;
    VersionQuery &operator=(const VersionQuery &) = delete;

    // Opens the connection (login time-out 15 s) and runs sql (query time-out 30 s). Raises
    // the database's error text, with the connection's secrets blanked out.
    void Open(const QString &sql);
    // A field of the current row as text: empty when there is no row or the value is null.
    // A name the result does not have raises "qry1: Field '%s' not found".
    QString FieldAsString(const QString &name) const;
    void Close();

  private:
    QString m_connectionName;
    std::unique_ptr<QSqlQuery> m_query;
    bool m_onRow = false;
};
