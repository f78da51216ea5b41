#include "update/VersionDatabase.h"

#include <QRegularExpression>

#include <algorithm>

namespace
{
// Built-in defaults; the password can be replaced without rebuilding (VEXA_DB_PASSWORD).
const char *const kDefaultPassword = "284730";
QString g_dataSource = QStringLiteral("db.zumbrel.example,1433");
QString g_downloadPage = QStringLiteral("http://www.zumbrel.example/download.html");

// An ODBC value in braces when it holds a character that would end or open one.
QString OdbcValue(const QString &value)
{
    static const QRegularExpression special(QStringLiteral("[;{}]|^\\s|\\s$"));
    if (!value.contains(special))
        return value;
    QString v = value;
    v.replace(u'}', QStringLiteral("}}"));
    return u'{' + v + u'}';
}

// The values of the password keys of an ODBC connection string, as written and unbraced.
QStringList PasswordValues(const QString &connectionString)
{
    QStringList values;
    qsizetype i = 0;
    const qsizetype n = connectionString.size();
    while (i < n) {
        const qsizetype eq = connectionString.indexOf(u'=', i);
        if (eq < 0)
            break;
        const QString key = connectionString.mid(i, eq - i).trimmed();
        qsizetype j = eq + 1;
        while (j < n && connectionString.at(j) == u' ')
            ++j;
        QString raw;
        QString value;
        if (j < n && connectionString.at(j) == u'{') {
            qsizetype k = j + 1;
            while (k < n) {
                if (connectionString.at(k) == u'}') {
                    if (k + 1 < n && connectionString.at(k + 1) == u'}') {
                        value += u'}';
                        k += 2;
                        continue;
                    }
                    break;
                }
                value += connectionString.at(k++);
            }
            raw = connectionString.mid(j, k + 1 - j);
            i = connectionString.indexOf(u';', k);
        } else {
            const qsizetype semi = connectionString.indexOf(u';', j);
            value = raw = connectionString.mid(j, semi < 0 ? -1 : semi - j).trimmed();
            i = semi;
        }
        if (key.compare(u"PWD", Qt::CaseInsensitive) == 0 || key.compare(u"Password", Qt::CaseInsensitive) == 0)
            values << raw << value;
        if (i < 0)
            break;
        ++i;
    }
    return values;
}
} // namespace

namespace VersionDatabase
{

QString Password()
{
    return qEnvironmentVariableIsSet("VEXA_DB_PASSWORD") ? qEnvironmentVariable("VEXA_DB_PASSWORD")
                                                         : QString::fromLatin1(kDefaultPassword);
}

QString DataSource()
{
    return g_dataSource;
}

void SetDataSource(const QString &addressAndPort)
{
    g_dataSource = addressAndPort;
}

QString DownloadPage()
{
    return g_downloadPage;
}

void SetDownloadPage(const QString &address)
{
    g_downloadPage = address;
}

Keys ProviderKeys()
{
    return {
        {QStringLiteral("Provider"), QStringLiteral("SQLOLEDB.1")},
        {QStringLiteral("Password"), Password()},
        {QStringLiteral("Persist Security Info"), QStringLiteral("True")},
        {QStringLiteral("User ID"), QStringLiteral("sa")},
        {QStringLiteral("Initial Catalog"), QStringLiteral("vadr47")},
        {QStringLiteral("Data Source"), DataSource()},
    };
}

QString OdbcConnectionString(const Keys &providerKeys)
{
    QStringList parts;
    for (const auto &[key, value] : providerKeys) {
        if (key == u"Provider") {
            // The SQL Server provider's counterpart on this side is the FreeTDS driver, speaking
            // the provider's protocol version: left to negotiate, the driver retries the login
            // version after version, each waiting out the login time-out on a silent server.
            parts << QStringLiteral("Driver={FreeTDS}") << QStringLiteral("TDS_Version=7.1")
                  << QStringLiteral("ClientCharset=UTF-8");
        } else if (key == u"Password") {
            parts << QStringLiteral("PWD=") + OdbcValue(value);
        } else if (key == u"User ID") {
            parts << QStringLiteral("UID=") + OdbcValue(value);
        } else if (key == u"Initial Catalog") {
            parts << QStringLiteral("Database=") + OdbcValue(value);
        } else if (key == u"Data Source") {
            // "address,port" as SQL Server writes it; the port is optional.
            const qsizetype comma = value.lastIndexOf(u',');
            parts << QStringLiteral("Server=") + OdbcValue(comma < 0 ? value.trimmed() : value.left(comma).trimmed());
            if (comma >= 0)
                parts << QStringLiteral("Port=") + OdbcValue(value.mid(comma + 1).trimmed());
        }
        // "Persist Security Info" concerns the provider's copy of the string; ODBC has no such key.
    }
    return parts.join(u';');
}

QString ConnectionString()
{
    if (!qEnvironmentVariableIsEmpty("VEXA_DB_CONNECTION"))
        return qEnvironmentVariable("VEXA_DB_CONNECTION");
    return OdbcConnectionString(ProviderKeys());
}

QString Scrub(const QString &text, const QString &connectionString)
{
    QStringList secrets = PasswordValues(connectionString);
    secrets << Password();
    // Longest first, so a secret that contains another is blanked out whole.
    std::sort(secrets.begin(), secrets.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    QString r = text;
    for (const QString &s : secrets)
        if (!s.isEmpty())
            r.replace(s, QStringLiteral("******"));
    return r;
}

} // namespace VersionDatabase
