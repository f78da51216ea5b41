// The update check at start-up, against a real SQLite file database through the ODBC driver
// manager, and against the FreeTDS driver on a closed loopback port.
#include "MakerSites.h"
#include "Unitsave.h"
#include "Unitvexa.h"
#include "platform/Application.h"
#include "support/core/HttpServer.h"
#include "support/gui/ScriptedDialogs.h"
#include "update/CheckNewVersion.h"
#include "update/VersionDatabase.h"
#include "update/VersionQuery.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace
{

// The title the test expects on the message dialog and on the application after a newer version is
// found; on the error path the title stays the one SetUp recorded.
const QString kNewVersionTitle = QStringLiteral("检测到新版本！");
// The insert in Exec names exactly these four columns, so a table case with any other column list
// cannot use MakeTable's rows and takes the hand-written insert in the table test instead.
const QString kDefaultColumns = QStringLiteral("softname text, softbanben text, softnum text, softurl text");

// The driver's library when it is installed where Debian puts it, so the tests do not
// depend on the driver being registered by name; the registered name otherwise.
QString OdbcDriver(const QString &library, const QString &registeredName)
{
    // Looks in these directories in order and takes the first that holds the library, so one
    // machine always gets the same driver. For example, when /usr/lib/odbc/libsqlite3odbc.so
    // exists the result is "{/usr/lib/odbc/libsqlite3odbc.so}". The braces keep a path as a single
    // Driver value in the connection string.
    for (const QString &dir :
         {QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc"), QStringLiteral("/usr/lib/aarch64-linux-gnu/odbc"),
          QStringLiteral("/usr/lib/odbc"), QStringLiteral("/usr/lib64")}) {
        const QFileInfo f(dir + u'/' + library);
        if (f.exists())
            return u'{' + f.absoluteFilePath() + u'}';
    }
    // No library found in any directory: the registered name in braces, such as "{SQLite3}", is
    // left for the driver manager to resolve.
    return u'{' + registeredName + u'}';
}

QString SqliteDriver()
{
    return OdbcDriver(QStringLiteral("libsqlite3odbc.so"), QStringLiteral("SQLite3"));
}

QString FreeTdsDriver()
{
    return OdbcDriver(QStringLiteral("libtdsodbc.so"), QStringLiteral("FreeTDS"));
}

// A loopback port nobody listens on.
quint16 ClosedLoopbackPort()
{
    // Listening on port 0 lets the system choose a free port; the port is read back and the
    // listener closed, so nothing answers there afterwards. A failed listen gives 0, which every
    // caller asserts against before using the port.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// A loopback server that takes each connection and, counting them, either hangs up at once
// (the driver fails without waiting) or keeps it open and never answers.
class HangUpServer
{
  public:
    // HangUp closes each accepted socket at once; Silent keeps it open in m_silent until the
    // destructor, so the client waits on a connection that never replies.
    enum Mode { HangUp, Silent };
    explicit HangUpServer(Mode mode = HangUp)
    {
        // If socket, bind, listen or getsockname fails, the constructor returns with m_port still
        // 0 and no thread started, which is what the tests check through port(). Binding a zeroed
        // address with family and loopback set asks for any free port, and getsockname reads the
        // chosen one back into a.
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), len) != 0 || ::listen(m_fd, 8) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            return;
        m_port = ntohs(a.sin_port);
        // Polling with a 20 ms time-out instead of a blocking accept lets the loop see m_stop
        // within about that time even when no client ever connects.
        m_thread = std::thread([this, mode] {
            while (!m_stop) {
                pollfd p{m_fd, POLLIN, 0};
                if (::poll(&p, 1, 20) > 0) {
                    const int c = ::accept(m_fd, nullptr, nullptr);
                    if (c >= 0) {
                        // Atomic because the test thread reads the count through accepted() while
                        // this thread raises it.
                        ++m_accepted;
                        if (mode == HangUp)
                            ::close(c);
                        else
                            m_silent.push_back(c);
                    }
                }
            }
        });
    }
    ~HangUpServer()
    {
        // The thread is stopped and joined before any socket is closed, so it never polls or
        // accepts on a closed descriptor.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        for (int c : m_silent)
            ::close(c);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    quint16 port() const { return m_port; }
    int accepted() const { return m_accepted; }

  private:
    int m_fd = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_accepted{0};
    std::vector<int> m_silent;
    std::thread m_thread;
};

// QVariant fields let a case bind a null QString, giving SQL NULL, or an int for an integer
// column, where plain QString fields could only give text.
struct Row {
    QVariant softname;
    QVariant softbanben;
    QVariant softnum;
};

class UpdateCheck : public ::testing::Test
{
  protected:
    // Each test starts from reset application state and a fresh SQLite file in its own temporary
    // directory, reached through the connection setting; the password setting is cleared so the
    // built-in one applies unless a test sets it.
    void SetUp() override
    {
        // A failed temporary directory stops the test here, before anything tries to write the
        // database file into it.
        ASSERT_TRUE(dir.isValid());
        Application::ResetForTests();
        programTitle = Application::Title();
        databaseFile = dir.filePath(QStringLiteral("versions.db"));
        qputenv("VEXA_DB_CONNECTION",
                QStringLiteral("Driver=%1;Database=%2").arg(SqliteDriver(), databaseFile).toUtf8());
        qunsetenv("VEXA_DB_PASSWORD");
        // The download page points at loopback port 9, so a test that reaches the "newer" path
        // opens only a local address, and the shell's record can be compared with DownloadPage().
        VersionDatabase::SetDownloadPage(QStringLiteral("http://127.0.0.1:9/download.html"));
    }

    // The settings are process environment, so they are cleared here; otherwise the plain TEST
    // cases further down would see this fixture's connection.
    void TearDown() override
    {
        qunsetenv("VEXA_DB_CONNECTION");
        qunsetenv("VEXA_DB_PASSWORD");
        Application::ResetForTests();
    }

    // Runs statements on a connection of the test's own; false with the error on failure.
    ::testing::AssertionResult Exec(const QStringList &statements, const QList<Row> &rows = {})
    {
        // A fixed connection name of the test's own, separate from the check's connections. The
        // handle lives in the inner block so it and the query are destroyed before removeDatabase,
        // which Qt requires for a connection that is still referenced.
        const QString name = QStringLiteral("fixture");
        QString failure;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
            // A locked file fails at once instead of waiting for the driver's busy time-out.
            db.setDatabaseName(QStringLiteral("Driver=%1;Database=%2;Timeout=1").arg(SqliteDriver(), databaseFile));
            if (!db.open()) {
                failure = db.lastError().text();
            } else {
                QSqlQuery q(db);
                // After the first failing statement the rest are skipped and the failure keeps
                // that statement's text, so the assertion message names which one broke.
                for (const QString &s : statements)
                    if (failure.isEmpty() && !q.exec(s))
                        failure = s + u": "_qs + q.lastError().text();
                // Rows are bound rather than spliced into the SQL, so a null QVariant arrives as
                // NULL and an int as an integer; softurl is always the same loopback address.
                for (const Row &r : rows) {
                    if (!failure.isEmpty())
                        break;
                    q.prepare(QStringLiteral("insert into banben (softname, softbanben, softnum, softurl) "
                                             "values (?, ?, ?, 'http://127.0.0.1:9/')"));
                    q.addBindValue(r.softname);
                    q.addBindValue(r.softbanben);
                    q.addBindValue(r.softnum);
                    if (!q.exec())
                        failure = q.lastError().text();
                }
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        if (!failure.isEmpty())
            return ::testing::AssertionFailure() << failure.toStdString();
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult MakeTable(const QList<Row> &rows, const QString &columns = kDefaultColumns)
    {
        // Creates banben with the given columns and, in the same connection, inserts the rows;
        // only usable when the columns include the four the insert names.
        return Exec({QStringLiteral("create table banben (%1)").arg(columns)}, rows);
    }

    void ExpectNothingHappened()
    {
        // gtest streams the message only when the expectation fails, so first() runs only on a
        // non-empty list.
        EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.first().text.toStdString();
        EXPECT_TRUE(shell.opened.isEmpty());
        EXPECT_FALSE(Application::Terminated());
        EXPECT_EQ(Application::Title(), programTitle);
    }

    // Removed together with the database file when the fixture is destroyed, so no test sees
    // another's table.
    QTemporaryDir dir;
    QString databaseFile;
    QString programTitle;
    // Fixture members, so each test starts with no recorded dialogs and no opened addresses.
    ScriptedDialogs dialogs;
    RecordingShell shell;
};

// ---- The outcome for what the version table holds -------------------------------------

struct TableCase {
    // Used both as the parameterised test's name and by PrintTo, so each label must be unique and
    // a valid test name.
    const char *label;
    QList<Row> rows;
    std::optional<QString> message; // the plain message dialog, when a newer version is found
    std::optional<QString> error;   // the standard error box
    // Defaults to the four text columns; the last two cases change it to test an integer version
    // column and a missing one.
    QString columns = kDefaultColumns;
};

// The product name the rows are matched on: OnlyOtherProducts shows that rows named otherwise,
// even "Zumbrel Pro", are passed over.
const QString kZumbrel = QStringLiteral("Zumbrel");

// The cases pin the rules: a softbanben above 6003 is newer (6004 shows the message, 6003 and 5999
// show nothing); anything that is not a whole number in int range is an error; NULL, empty and no
// row all read as ''. The message shows softnum, not softbanben.
std::vector<TableCase> TableCases()
{
    // Only the first matching row decides: TwoRowsFirstIsCurrent shows nothing though its second
    // row is newer, and TwoRowsFirstIsNoNumber errors though its second row is valid. In
    // LargestWholeNumber, 2147483647 is accepted as newer, but one more in BeyondWholeNumbers is
    // rejected as not an integer.
    return {
        {"Newer",
         {{kZumbrel, QStringLiteral("6004"), QStringLiteral("V6.0.0.4")}},
         QStringLiteral("检测到Zumbrel新版本:V6.0.0.4即将前往下载！"),
         std::nullopt},
        {"Same", {{kZumbrel, QStringLiteral("6003"), QStringLiteral("V6.0.0.3")}}, std::nullopt, std::nullopt},
        {"Older", {{kZumbrel, QStringLiteral("5999"), QStringLiteral("V5.9.9.9")}}, std::nullopt, std::nullopt},
        {"Negative", {{kZumbrel, QStringLiteral("-7000"), QStringLiteral("x")}}, std::nullopt, std::nullopt},
        {"LargestWholeNumber",
         {{kZumbrel, QStringLiteral("2147483647"), QStringLiteral("V9")}},
         QStringLiteral("检测到Zumbrel新版本:V9即将前往下载！"),
         std::nullopt},
        // Must not wrap round to a negative number and pass as "older".
        {"BeyondWholeNumbers",
         {{kZumbrel, QStringLiteral("2147483648"), QStringLiteral("V9")}},
         std::nullopt,
         QStringLiteral("'2147483648' is not a valid integer value.")},
        {"LettersAfterDigits",
         {{kZumbrel, QStringLiteral("6004abc"), QStringLiteral("V6.0.0.4")}},
         std::nullopt,
         QStringLiteral("'6004abc' is not a valid integer value.")},
        {"TrailingBlank",
         {{kZumbrel, QStringLiteral("6004 "), QStringLiteral("V6.0.0.4")}},
         std::nullopt,
         QStringLiteral("'6004 ' is not a valid integer value.")},
        {"EmptyVersion",
         {{kZumbrel, QString(u""_qs), QStringLiteral("V6.0.0.4")}},
         std::nullopt,
         QStringLiteral("'' is not a valid integer value.")},
        {"NullVersion",
         {{kZumbrel, QVariant(QMetaType::fromType<QString>()), QStringLiteral("V6.0.0.4")}},
         std::nullopt,
         QStringLiteral("'' is not a valid integer value.")},
        {"EmptySoftnum",
         {{kZumbrel, QStringLiteral("6004"), QString(u""_qs)}},
         QStringLiteral("检测到Zumbrel新版本:即将前往下载！"),
         std::nullopt},
        {"NullSoftnum",
         {{kZumbrel, QStringLiteral("6010"), QVariant(QMetaType::fromType<QString>())}},
         QStringLiteral("检测到Zumbrel新版本:即将前往下载！"),
         std::nullopt},
        {"ChineseSoftnum",
         {{kZumbrel, QStringLiteral("6100"), QStringLiteral("七周年版")}},
         QStringLiteral("检测到Zumbrel新版本:七周年版即将前往下载！"),
         std::nullopt},
        {"TwoRowsFirstIsCurrent",
         {{kZumbrel, QStringLiteral("6003"), QStringLiteral("first")},
          {kZumbrel, QStringLiteral("6004"), QStringLiteral("second")}},
         std::nullopt,
         std::nullopt},
        {"TwoRowsFirstIsNewer",
         {{kZumbrel, QStringLiteral("6004"), QStringLiteral("first")},
          {kZumbrel, QStringLiteral("6005"), QStringLiteral("second")}},
         QStringLiteral("检测到Zumbrel新版本:first即将前往下载！"),
         std::nullopt},
        {"TwoRowsFirstIsNoNumber",
         {{kZumbrel, QStringLiteral("abc"), QStringLiteral("first")},
          {kZumbrel, QStringLiteral("6005"), QStringLiteral("second")}},
         std::nullopt,
         QStringLiteral("'abc' is not a valid integer value.")},
        {"NoRow", {}, std::nullopt, QStringLiteral("'' is not a valid integer value.")},
        {"OnlyOtherProducts",
         {{QStringLiteral("Zumbrel Pro"), QStringLiteral("7000"), QStringLiteral("V7")},
          {QStringLiteral("Other"), QStringLiteral("7000"), QStringLiteral("V7")}},
         std::nullopt,
         QStringLiteral("'' is not a valid integer value.")},
        {"OtherProductBeforeOurs",
         {{QStringLiteral("Other"), QStringLiteral("7000"), QStringLiteral("V7")},
          {kZumbrel, QStringLiteral("6003"), QStringLiteral("V6.0.0.3")}},
         std::nullopt,
         std::nullopt},
        {"VersionColumnOfWholeNumbers",
         {{kZumbrel, 6004, QStringLiteral("V6.0.0.4")}},
         QStringLiteral("检测到Zumbrel新版本:V6.0.0.4即将前往下载！"),
         std::nullopt,
         QStringLiteral("softname text, softbanben integer, softnum text, softurl text")},
        {"NoVersionColumn",
         {},
         std::nullopt,
         QStringLiteral("qry1: Field 'softbanben' not found."),
         QStringLiteral("softname text, banbenhao text, softnum text, softurl text")},
    };
}

// gtest calls this to print the parameter in failure output and test listings, so the case shows
// as its label instead of raw bytes.
void PrintTo(const TableCase &c, std::ostream *os)
{
    *os << c.label;
}

class UpdateCheckTable : public UpdateCheck, public ::testing::WithParamInterface<TableCase>
{
};

TEST_P(UpdateCheckTable, ShowsWhatTheFirstRowCallsFor)
{
    const TableCase &c = GetParam();
    // Default columns go through MakeTable's bound insert; any other column list needs its own
    // statements.
    if (c.columns == kDefaultColumns) {
        ASSERT_TRUE(MakeTable(c.rows));
    } else {
        // The fixture's insert names its four columns; this table has its own.
        ASSERT_TRUE(Exec({QStringLiteral("create table banben (%1)").arg(c.columns)}));
        // Values are spliced into the text here: softname and softnum are quoted, softbanben is
        // not, so 6004 in VersionColumnOfWholeNumbers stores as an integer. NoVersionColumn has no
        // rows, so only the table is created.
        for (const Row &r : c.rows)
            ASSERT_TRUE(Exec({QStringLiteral("insert into banben values ('%1', %2, '%3', '')")
                                  .arg(r.softname.toString(), r.softbanben.toString(), r.softnum.toString())}));
    }

    CheckNewVersion();

    // Exactly one of three outcomes per case: nothing at all, the message with download and
    // termination, or an error box that leaves start-up running.
    if (!c.message && !c.error) {
        ExpectNothingHappened();
    } else if (c.message) {
        // On the message path the dialog title and the application title both change, the download
        // page is opened once, and the application is marked terminated.
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].kind, u"showMessage"_qs);
        EXPECT_EQ(dialogs.shown[0].text, *c.message);
        EXPECT_EQ(dialogs.shown[0].title, kNewVersionTitle);
        EXPECT_EQ(Application::Title(), kNewVersionTitle);
        EXPECT_EQ(shell.opened, QStringList{VersionDatabase::DownloadPage()});
        EXPECT_TRUE(Application::Terminated());
    } else {
        // On the error path the box keeps the program's own title, nothing is opened and start-up
        // is not ended.
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].kind, u"error"_qs);
        EXPECT_EQ(dialogs.shown[0].text, *c.error);
        EXPECT_EQ(dialogs.shown[0].title, programTitle);
        EXPECT_TRUE(shell.opened.isEmpty());
        EXPECT_FALSE(Application::Terminated());
    }

    // The query and its connection are closed on every path: the file takes a writer at once.
    EXPECT_TRUE(Exec({QStringLiteral("insert into banben (softname) values ('probe')")}));
    // Every connection the check opened must be removed again, whichever outcome it reached.
    for (const QString &name : QSqlDatabase::connectionNames())
        EXPECT_FALSE(name.startsWith(u"vexa-update"_qs)) << name.toStdString();
}

// The label becomes the test name, so a case reads as
// VersionTable/UpdateCheckTable.ShowsWhatTheFirstRowCallsFor/Newer.
INSTANTIATE_TEST_SUITE_P(VersionTable, UpdateCheckTable, ::testing::ValuesIn(TableCases()),
                         [](const auto &info) { return std::string(info.param.label); });

// ---- Failures of the database itself ----------------------------------------------------

TEST_F(UpdateCheck, MissingTableShowsTheDatabaseErrorOnceAndStartUpGoesOn)
{
    // The database file exists and opens, but holds no banben table, so the failure comes from the
    // query rather than the connection.
    ASSERT_TRUE(Exec({QStringLiteral("create table other (x text)")}));

    CheckNewVersion();

    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].kind, u"error"_qs);
    EXPECT_TRUE(dialogs.shown[0].text.contains(u"banben"_qs)) << dialogs.shown[0].text.toStdString();
    EXPECT_TRUE(shell.opened.isEmpty());
    EXPECT_FALSE(Application::Terminated());
    // Even after a failed query no connection of the check is left registered.
    EXPECT_TRUE(QSqlDatabase::connectionNames().filter(u"vexa-update"_qs).isEmpty());
}

TEST_F(UpdateCheck, MissingDriverShowsTheErrorOnce)
{
    // The driver path does not exist, so the connection fails at open, before any query.
    qputenv("VEXA_DB_CONNECTION", "Driver={/nonexistent/libnothing.so};Database=x");

    CheckNewVersion();

    // Exactly one error and no other dialog: the failure is reported once and not followed by a
    // second box.
    ASSERT_EQ(dialogs.texts(u"error"_qs).size(), 1);
    EXPECT_FALSE(dialogs.texts(u"error"_qs)[0].isEmpty());
    EXPECT_EQ(dialogs.shown.size(), 1);
    EXPECT_FALSE(Application::Terminated());
}

// The maker's server is SQL Server, reached through FreeTDS; here it is a loopback port that
// refuses the connection, so the driver answers at once.
TEST_F(UpdateCheck, UnreachableServerShowsTheDriversMessageWithoutThePassword)
{
    // With the connection setting removed, the check builds its connection from the provider keys;
    // the data source is put at a refused loopback port so the driver fails at once.
    const quint16 port = ClosedLoopbackPort();
    ASSERT_NE(port, 0);
    // The password holds a ';' and a '}', characters that need bracing in the connection string
    // and that could split a naive scrub of the message.
    const QString password = QStringLiteral("Sekr1t;pa55}w0rd");
    qunsetenv("VEXA_DB_CONNECTION");
    qputenv("VEXA_DB_PASSWORD", password.toUtf8());
    // Saved before and restored right after the call, ahead of every ASSERT, so a failing
    // assertion that leaves the test early cannot leave the data source pointing at this port.
    const QString previous = VersionDatabase::DataSource();
    VersionDatabase::SetDataSource(QStringLiteral("127.0.0.1,%1").arg(port));

    CheckNewVersion();
    VersionDatabase::SetDataSource(previous);

    ASSERT_EQ(dialogs.shown.size(), 1);
    const QString text = dialogs.shown[0].text;
    EXPECT_EQ(dialogs.shown[0].kind, u"error"_qs);
    // The driver's own message must come through to the user, with only the password taken out.
    EXPECT_TRUE(text.contains(u"FreeTDS"_qs)) << text.toStdString();
    // Each half of the password is checked separately, so a scrub that blanked only part of it
    // still fails.
    EXPECT_FALSE(text.contains(u"Sekr1t"_qs)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"pa55"_qs)) << text.toStdString();
    EXPECT_TRUE(shell.opened.isEmpty());
    EXPECT_FALSE(Application::Terminated());
}

TEST_F(UpdateCheck, UnreachableServerThroughAConnectionSettingKeepsItsPasswordOut)
{
    const quint16 port = ClosedLoopbackPort();
    ASSERT_NE(port, 0);
    // Inside braces "}}" stands for one '}', so the PWD value here is "Op3n;Sesame}x"; the message
    // must not show even its first part.
    qputenv("VEXA_DB_CONNECTION", QStringLiteral("Driver=%1;Server=127.0.0.1;Port=%2;UID=sa;PWD={Op3n;Sesame}}x}")
                                      .arg(FreeTdsDriver())
                                      .arg(port)
                                      .toUtf8());

    CheckNewVersion();

    ASSERT_EQ(dialogs.texts(u"error"_qs).size(), 1);
    const QString text = dialogs.texts(u"error"_qs)[0];
    EXPECT_FALSE(text.isEmpty());
    EXPECT_FALSE(text.contains(u"Op3n"_qs)) << text.toStdString();
    EXPECT_FALSE(Application::Terminated());
}

// The maker's server address and port reach the FreeTDS driver through the provider keys.
TEST_F(UpdateCheck, ProviderKeysReachTheServerAtItsAddressAndPort)
{
    // A HangUp server accepts and drops each connection, so the driver fails fast, and the
    // accepted count proves it really reached this address and port.
    HangUpServer server;
    ASSERT_NE(server.port(), 0);
    qunsetenv("VEXA_DB_CONNECTION");
    // If the password were not braced, ";Port=1" would add a second Port key and send the driver
    // to port 1, leaving accepted at 0 and the assertion below failing.
    qputenv("VEXA_DB_PASSWORD", "x;Port=1");
    const QString previous = VersionDatabase::DataSource();
    VersionDatabase::SetDataSource(QStringLiteral("127.0.0.1,%1").arg(server.port()));

    CheckNewVersion();
    VersionDatabase::SetDataSource(previous);

    EXPECT_GE(server.accepted(), 1);
    ASSERT_EQ(dialogs.texts(u"error"_qs).size(), 1);
    EXPECT_FALSE(dialogs.texts(u"error"_qs)[0].contains(u"Port=1"_qs));
    EXPECT_FALSE(Application::Terminated());
}

// A server that takes the connection and never answers: the login time-out ends the wait
// and start-up goes on.
TEST_F(UpdateCheck, SilentServerEndsInTheLoginTimeOut)
{
    // A Silent server holds the connection open without replying, so the check can end only
    // through the driver's login time-out.
    HangUpServer server(HangUpServer::Silent);
    ASSERT_NE(server.port(), 0);
    qunsetenv("VEXA_DB_CONNECTION");
    const QString previous = VersionDatabase::DataSource();
    VersionDatabase::SetDataSource(QStringLiteral("127.0.0.1,%1").arg(server.port()));

    CheckNewVersion();
    VersionDatabase::SetDataSource(previous);

    EXPECT_GE(server.accepted(), 1);
    ASSERT_EQ(dialogs.texts(u"error"_qs).size(), 1);
    // With the setting unset, Password() gives the built-in value, which must not appear in the
    // message.
    EXPECT_FALSE(dialogs.texts(u"error"_qs)[0].contains(VersionDatabase::Password()));
    EXPECT_FALSE(Application::Terminated());
}

// ---- Start-up around the check ------------------------------------------------------------

class UpdateStartUp : public UpdateCheck
{
  protected:
    void SetUp() override
    {
        // The base SetUp runs first so the database and settings are ready before the announcement
        // page is served.
        UpdateCheck::SetUp();
        server.serve(u"/notice.html"_qs, "<html><body>notice</body></html>");
        // The announcement address is global state; it is saved here and restored in TearDown so
        // later tests see the previous value.
        previousAnnouncement = MakerSites::AnnouncementUrl();
        MakerSites::SetAnnouncementUrl(server.url(u"/notice.html"_qs));
    }
    void TearDown() override
    {
        // The windows are deleted before the announcement address and the base state are restored,
        // and the pointers set to null so no later code reaches a freed window.
        delete frmsave;
        frmsave = nullptr;
        delete frmvexa;
        frmvexa = nullptr;
        MakerSites::SetAnnouncementUrl(previousAnnouncement);
        UpdateCheck::TearDown();
    }
    // Start-up steps 4 and 5: they run whatever the check found.
    void CreateWindows()
    {
        // Created after CheckNewVersion in every test, whatever it found, in the order of start-up
        // steps 4 and 5.
        frmvexa = new Tfrmvexa;
        frmsave = new Tfrmsave;
    }

    TestHttpServer server;
    QString previousAnnouncement;
};

TEST_F(UpdateStartUp, NewerVersionEndsTheMessageLoopAsSoonAsItStarts)
{
    ASSERT_TRUE(MakeTable({{kZumbrel, QStringLiteral("6004"), QStringLiteral("V6.0.0.4")}}));

    CheckNewVersion();
    CreateWindows();

    ASSERT_TRUE(Application::Terminated()); // else Run below would wait for a user
    // Run returns 0 at once because termination was already asked for before the loop started.
    EXPECT_EQ(Application::Run(), 0);
    EXPECT_EQ(dialogs.texts(u"showMessage"_qs), QStringList{u"检测到Zumbrel新版本:V6.0.0.4即将前往下载！"_qs});
    EXPECT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(shell.opened, QStringList{VersionDatabase::DownloadPage()});
    // The main window is created but never shown when a newer version ends start-up.
    EXPECT_FALSE(frmvexa->isVisible());
}

TEST_F(UpdateStartUp, CurrentVersionLetsTheMainWindowComeUp)
{
    ASSERT_TRUE(MakeTable({{kZumbrel, QStringLiteral("6003"), QStringLiteral("V6.0.0.3")}}));

    CheckNewVersion();
    CreateWindows();
    frmvexa->show();

    // Waiting for the window to be exposed proves it really comes up, not only that show() was
    // called.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frmvexa));
    EXPECT_TRUE(frmvexa->isVisible());
    ExpectNothingHappened();
}

TEST_F(UpdateStartUp, FailedCheckShowsItsErrorAndTheMainWindowComesUp)
{
    ASSERT_TRUE(MakeTable({{kZumbrel, QStringLiteral("6004abc"), QStringLiteral("V6.0.0.4")}}));

    CheckNewVersion();
    CreateWindows();
    frmvexa->show();

    EXPECT_TRUE(QTest::qWaitForWindowExposed(frmvexa));
    // The only dialog of the run is the error naming the bad version text.
    EXPECT_EQ(dialogs.texts(QString()), QStringList{u"'6004abc' is not a valid integer value."_qs});
    EXPECT_FALSE(Application::Terminated());
}

// ---- The pieces the check is built from ---------------------------------------------------

TEST(UpdateQuery, NameIsQuotedWithInnerQuotesDoubled)
{
    // QuotedStr wraps in single quotes and doubles each inner quote: O'Brien gives 'O''Brien', a
    // two-quote name gives six quotes, and a null string gives ''.
    const struct {
        QString name, quoted;
    } cases[] = {
        {u"Zumbrel"_qs, u"'Zumbrel'"_qs},
        {u"O'Brien"_qs, u"'O''Brien'"_qs},
        {u"''"_qs, u"''''''"_qs},
        {QString(), u"''"_qs},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QuotedStr(c.name), c.quoted) << c.name.toStdString();
}

TEST(UpdateConnection, ProviderKeysKeepTheirOrderAndMapToFreeTds)
{
    // The password setting is read when the keys are built, so it is set just before and cleared
    // just after, leaving nothing for later tests.
    qputenv("VEXA_DB_PASSWORD", "pw");
    const VersionDatabase::Keys keys = VersionDatabase::ProviderKeys();
    qunsetenv("VEXA_DB_PASSWORD");
    QStringList names;
    for (const auto &k : keys)
        names << k.first;
    // The keys come back in this fixed order; the table test below shows how each one maps to an
    // ODBC pair.
    EXPECT_EQ(names, (QStringList{u"Provider"_qs, u"Password"_qs, u"Persist Security Info"_qs, u"User ID"_qs,
                                  u"Initial Catalog"_qs, u"Data Source"_qs}));
    EXPECT_EQ(keys[0].second, u"SQLOLEDB.1"_qs);
    EXPECT_EQ(keys[1].second, u"pw"_qs);
    EXPECT_EQ(keys[4].second, u"vadr47"_qs);
    // Only the host part before the comma is checked; the part after it is the port.
    EXPECT_TRUE(keys[5].second.section(u',', 0, 0).endsWith(u".example"_qs)) << keys[5].second.toStdString();
    // UpdateCheck::SetUp sets the download page to loopback and leaves it set, so depending on
    // test order either address may be current here.
    EXPECT_TRUE(QUrl(VersionDatabase::DownloadPage()).host().endsWith(u".example"_qs) ||
                QUrl(VersionDatabase::DownloadPage()).host() == u"127.0.0.1"_qs);
}

// The setting, when present, takes the place of the built-in password; it is cleared again at the
// end.
TEST(UpdateConnection, BuiltInPasswordUnlessTheSettingGivesOne)
{
    qunsetenv("VEXA_DB_PASSWORD");
    EXPECT_EQ(VersionDatabase::Password(), u"284730"_qs);
    qputenv("VEXA_DB_PASSWORD", "other");
    EXPECT_EQ(VersionDatabase::Password(), u"other"_qs);
    qunsetenv("VEXA_DB_PASSWORD");
}

TEST(UpdateConnection, OdbcStringTable)
{
    using Keys = VersionDatabase::Keys;
    // Each case lists provider keys and the ODBC string they must give: Password maps to PWD, User
    // ID to UID, Initial Catalog to Database, and Data Source splits at the comma into Server and
    // Port. The cases with a single key give only that key's pair.
    const struct {
        const char *label;
        Keys keys;
        QString odbc;
    } cases[] = {
        {"all keys",
         {{u"Provider"_qs, u"SQLOLEDB.1"_qs},
          {u"Password"_qs, u"284730"_qs},
          {u"Persist Security Info"_qs, u"True"_qs},
          {u"User ID"_qs, u"sa"_qs},
          {u"Initial Catalog"_qs, u"vadr47"_qs},
          {u"Data Source"_qs, u"db.x.example,1433"_qs}},
         u"Driver={FreeTDS};TDS_Version=7.1;ClientCharset=UTF-8;PWD=284730;UID=sa;Database=vadr47;"
         u"Server=db.x.example;Port=1433"_qs},
        {"no port", {{u"Data Source"_qs, u"db.x.example"_qs}}, u"Server=db.x.example"_qs},
        // A value that could end the key or add another one is kept whole in braces.
        {"password with separators", {{u"Password"_qs, u"a;Server=evil"_qs}}, u"PWD={a;Server=evil}"_qs},
        {"password with braces", {{u"Password"_qs, u"{x}y"_qs}}, u"PWD={{x}}y}"_qs},
        {"password with outer blank", {{u"Password"_qs, u" p "_qs}}, u"PWD={ p }"_qs},
    };
    // The label goes into the failure message so a failing row of the table can be told apart.
    for (const auto &c : cases)
        EXPECT_EQ(VersionDatabase::OdbcConnectionString(c.keys), c.odbc) << c.label;
}

TEST(UpdateConnection, ScrubBlanksEveryPasswordOfTheConnection)
{
    // The setting's password is blanked too, as the first case shows, even when the connection
    // string holds none.
    qputenv("VEXA_DB_PASSWORD", "fromSetting");
    // Cases: a PWD value is blanked wherever it appears; for "Pwd = {a;b}}}" both the braced form
    // and the unescaped value "a;b}" become ******, so the key's case and the blanks round '=' do
    // not matter; an empty PWD blanks nothing.
    const struct {
        QString text, connection, scrubbed;
    } cases[] = {
        {u"login failed for fromSetting"_qs, u"Driver=x"_qs, u"login failed for ******"_qs},
        {u"bad PWD=hunter2;"_qs, u"Driver=x;PWD=hunter2;UID=sa"_qs, u"bad PWD=******;"_qs},
        {u"bad {a;b}}} and a;b}"_qs, u"Driver=x;Pwd = {a;b}}}"_qs, u"bad ****** and ******"_qs},
        {u"nothing secret"_qs, u"Driver=x;PWD="_qs, u"nothing secret"_qs},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VersionDatabase::Scrub(c.text, c.connection), c.scrubbed) << c.text.toStdString();
    qunsetenv("VEXA_DB_PASSWORD");
}

} // namespace
