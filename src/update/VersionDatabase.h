#pragma once

#include <QList>
#include <QPair>
#include <QString>

// Where the maker's version table lives and how the update check reaches it.
namespace VersionDatabase
{

using Keys = QList<QPair<QString, QString>>;

// The connection as the SQL Server provider describes it, keys in the provider's order.
Keys ProviderKeys();
// The same connection in the ODBC keys the FreeTDS driver takes.
QString OdbcConnectionString(const Keys &providerKeys);
// What is opened: the setting VEXA_DB_CONNECTION (a full ODBC connection string) when set,
// else the provider keys mapped to ODBC.
QString ConnectionString();

// The database password: the setting VEXA_DB_PASSWORD, else the built-in default.
QString Password();
// The maker's database server as "address,port".
QString DataSource();
void SetDataSource(const QString &addressAndPort);
// The maker's download page.
QString DownloadPage();
void SetDownloadPage(const QString &address);

// The text with every secret of the connection string (and the password setting) blanked
// out, for messages the user sees.
QString Scrub(const QString &text, const QString &connectionString);

} // namespace VersionDatabase
