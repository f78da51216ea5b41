/*
 * Tests the helper routines: SubString's marker cut, the file-size text and its separators,
 * FileSizeByName, DeleteDir's trash hook and, above all, the network pair UrlGetStr and
 * DownloadFile against a loopback TestHttpServer. The Net fixture records the NetLimits globals
 * when it is constructed and restores them in TearDown, so a test can lower timeouts or size caps
 * without affecting later tests. Fetch tests check that text is decoded by the response header,
 * then by a page declaration near the top, then by the locale's codec, with the same result
 * however the body is split into reads. Download tests check that a refused or failed transfer
 * leaves the destination as it was, with no temporary file behind.
 */
#include "platform/Errors.h"
#include "platform/StringList.h"
#include "routines/Routines.h"
#include "support/core/HttpServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <future>

#include <unicode/ucnv.h>

#include "support/core/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// All four fields are raw UTF-8 literals, converted at the call so that the cases with non-ASCII
// letters keep them.
struct SubStringCase {
    const char *html, *left, *right, *expected;
};

TEST(SubString, CutsBetweenFirstStartAndFirstEndAfterIt)
{
    const SubStringCase cases[] = {
        {"XXABYyCDZZ", "ab", "cd", "Yy"},           // markers match in any case, result keeps its own
        {"xxabyyycdzzcd", "ab", "cd", "yyy"},
        {"xxyyycdzz", "ab", "cd", ""},              // no start marker
        {"xxabyyy", "ab", "cd", ""},                // no end marker
        {"cdabyyy", "ab", "cd", ""},                // end marker only before the start marker
        {"abcd", "ab", "cd", ""},                   // end marker right after the start marker
        {"xxabyyabzzcd", "AB", "CD", "yyabzz"},     // only the first start marker counts
        {"abxcdab", "ab", "ab", "xcd"},             // same marker both ends: the end is sought after the start
        {"aba", "ab", "ba", ""},                    // end marker overlapping the start marker is not after it
        {" \r\n\t ", " ", "\n", ""},                // blank text, whatever the markers
        {"", "a", "b", ""},
        {"<TITLE>Ä Ü</Title>", "<title>", "</title>", "Ä Ü"},
    };
    // The failure message shows the three inputs, so a failing row can be found among the twelve
    // cases.
    for (const SubStringCase &c : cases)
        EXPECT_EQ(SubString(QString::fromUtf8(c.html), QString::fromUtf8(c.left), QString::fromUtf8(c.right)),
                  QString::fromUtf8(c.expected))
            << c.html << " / " << c.left << " / " << c.right;
}

// SetUp fixes the separators to comma for thousands and point for decimals, so the expected texts
// do not depend on the machine's locale.
class SizeText : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The current separators are saved before being overwritten, so TearDown can put them back
        // even when a test changes them again.
        saved = GetFormatSeparators();
        SetFormatSeparators({QStringLiteral(","), QStringLiteral(".")});
    }
    void TearDown() override { SetFormatSeparators(saved); }

    // Sparse files make the gigabyte rows cheap.
    QString fileOfSize(qint64 size)
    {
        // Naming each file after its size keeps the rows of one test apart inside the shared
        // folder.
        const QString path = dir.filePath(QString::number(size));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // EXPECT rather than ASSERT, because this helper returns a value; resize extends the file
        // without writing any data.
        EXPECT_TRUE(f.resize(size));
        return path;
    }

    QTemporaryDir dir;
    FormatSeparators saved;
};

TEST_F(SizeText, FollowsTheUnitTable)
{
    struct Case {
        qint64 size;
        const char *text;
    };
    // From these rows: up to 1024 bytes the text is in B; above that, whole K up to 1024 K; then M
    // and G with two decimals. So 1024 stays "1,024B", 1025 becomes "1K", 1536/1024 = 1.5 gives
    // "2K", and 1073741824 is exactly 1024 M, so it stays in M.
    const Case cases[] = {
        {0, "0B"},
        {500, "500B"},
        {1000, "1,000B"},
        {1024, "1,024B"},
        {1025, "1K"},
        {1536, "2K"}, // a half rounds away from zero
        {5300, "5K"},
        {10239, "10K"},
        {153600, "150K"},
        {1023999, "1,000K"},
        {1048576, "1,024K"},
        {1048577, "1.00M"},
        {1572864, "1.50M"},
        {1073741824, "1,024.00M"},
        {1073741825, "1.00G"},
        {1610612736, "1.50G"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetFileSizeStr(fileOfSize(c.size)), QString::fromLatin1(c.text)) << c.size;
}

// A folder and an empty name are reported like a missing file, as "-1" with the byte unit.
TEST_F(SizeText, MissingFileAndFolderGiveMinusOne)
{
    EXPECT_EQ(GetFileSizeStr(dir.filePath("missing.jpg")), "-1B");
    EXPECT_EQ(GetFileSizeStr(dir.path()), "-1B");
    EXPECT_EQ(GetFileSizeStr(QString()), "-1B");
}

// These sizes are past 2^31, so the byte count must not pass through a 32-bit int. The extra
// 5368709 bytes in the second row are just under 0.005 GiB (5368709.12), which is why the text
// stays "5.00G".
TEST_F(SizeText, TwoGigabytesAndMoreDoNotOverflow)
{
    EXPECT_EQ(GetFileSizeStr(fileOfSize(2147483648LL)), "2.00G");
    EXPECT_EQ(GetFileSizeStr(fileOfSize(5368709120LL + 5368709LL)), "5.00G"); // 5.005 rounds down
    EXPECT_EQ(GetFileSizeStr(fileOfSize(4831838208LL)), "4.50G");
}

TEST_F(SizeText, UsesTheLocaleSeparators)
{
    // The separators are swapped here, point for thousands and comma for decimals; TearDown still
    // restores the saved pair.
    SetFormatSeparators({QStringLiteral("."), QStringLiteral(",")});
    EXPECT_EQ(GetFileSizeStr(fileOfSize(1000)), "1.000B");
    EXPECT_EQ(GetFileSizeStr(fileOfSize(1023999)), "1.000K");
    EXPECT_EQ(GetFileSizeStr(fileOfSize(1572864)), "1,50M");
    EXPECT_EQ(GetFileSizeStr(fileOfSize(1073741824)), "1.024,00M");
}

// Only a regular file gives its byte count; a folder, a missing name and a bare drive name, with
// or without its backslash, all give -1.
TEST(FileSizeByName, DrivesFoldersAndMissingFilesAreMinusOne)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("a.bin"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("12345");
    f.close();
    EXPECT_EQ(FileSizeByName(dir.filePath("a.bin")), 5);
    EXPECT_EQ(FileSizeByName(dir.path()), -1);
    EXPECT_EQ(FileSizeByName(dir.filePath("none")), -1);
    EXPECT_EQ(FileSizeByName("C:"), -1);
    EXPECT_EQ(FileSizeByName("C:\\"), -1);
}

// DeleteDir hands the path to whatever trash function is installed. SetTrashFunction returns the
// previous one, which is reinstalled before the real trash is tried on a missing path.
TEST(DeleteDir, HandsThePathToTheTrashAndReportsNothing)
{
    QStringList trashed;
    TrashFunction old = SetTrashFunction([&](const QString &p) {
        trashed << p;
        return false;
    });
    // The hook returns false as if the trash failed, and DeleteDir reports nothing either way.
    DeleteDir("/no/such/file");
    // A hook that throws must not let the exception escape DeleteDir.
    SetTrashFunction([](const QString &) -> bool { throw std::runtime_error("trash failed"); });
    EXPECT_NO_THROW(DeleteDir("/another"));
    SetTrashFunction(old);
    // Only the first path was recorded, because the second call went to the throwing hook.
    EXPECT_EQ(trashed, QStringList{"/no/such/file"});
    // The real trash on a path that does not exist: no dialog, no error.
    QTemporaryDir dir;
    EXPECT_NO_THROW(DeleteDir(dir.filePath("missing")));
}

// Loopback fetches and downloads.
class Net : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // The limits are restored here rather than in each test, so a failed assertion cannot leave
    // lowered limits for the tests after it.
    void TearDown() override
    {
        NetLimits::connectTimeoutSeconds = savedConnect;
        NetLimits::stallSeconds = savedStall;
        NetLimits::maxPageBytes = savedPage;
        NetLimits::maxPictureBytes = savedPicture;
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    // A file that cannot be opened reads as "<missing>", so a comparison against expected bytes,
    // even empty ones, fails visibly.
    static QByteArray readAll(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // A failed ASSERT here returns only from this helper; the calling test goes on and fails at
    // its own later checks.
    static void write(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Only the named files: no temporary file may be left behind.
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot); }

    // Each test gets its own loopback server; url() builds addresses on its port, and the server
    // records the requests, cookies, user agents and client ports it saw.
    TestHttpServer server;
    QTemporaryDir dir;
    // These values are taken when the fixture is constructed, before any test body changes the
    // limits.
    int savedConnect = NetLimits::connectTimeoutSeconds;
    int savedStall = NetLimits::stallSeconds;
    qint64 savedPage = NetLimits::maxPageBytes;
    qint64 savedPicture = NetLimits::maxPictureBytes;
};

// A cookie name no other test of the process uses: the store is one for the whole run.
QString Fresh(const QString &name)
{
    // The counter only grows, so each call gives a new suffix: the first Fresh("visit") gives
    // "visitn1", and Fresh(QString()) gives just "n" and a number.
    static int made = 0;
    return name + QStringLiteral("n%1").arg(++made);
}

// The body in pieces of the given size, the last one shorter.
QList<QByteArray> Pieces(const QByteArray &body, qsizetype size)
{
    // For example, a 5-byte body "abcde" with size 2 gives "ab", "cd", "e"; an empty body gives an
    // empty list.
    QList<QByteArray> pieces;
    for (qsizetype i = 0; i < body.size(); i += size)
        pieces.append(body.mid(i, size));
    return pieces;
}

QByteArray Gbk(const QString &text)
{
    // GB18030 covers all of GBK and GB2312 and can also encode characters beyond them, such as the
    // ones in the beyond case.
    QStringEncoder gb18030("GB18030");
    return gb18030.encode(text);
}

TEST_F(Net, FetchDecodesWithTheCharacterSetTheResponseOrPageDeclares)
{
    const QString title = QString::fromUtf8("<title>夏季连衣裙 女装-淘宝网</title>\r\n<body>宝贝 Ä</body></html>");
    struct Case {
        const char *why;
        QByteArray body;
        QByteArray contentType;
    };
    const QString metaCharset = QStringLiteral("<html><head><meta charset=\"gbk\">") + title;
    const QString httpEquiv =
        QStringLiteral("<html><head><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=GB2312\">") + title;
    const QString noDeclaration = QStringLiteral("<html><head>") + title;
    // Every case carries the same title, and only the place and form of the declaration change;
    // the page must end with the title decoded whole, with no replacement character.
    const Case cases[] = {
        {"header gbk", Gbk(noDeclaration), "text/html; charset=gbk"},
        {"header GB2312, quoted", Gbk(noDeclaration), "text/html;charset=\"GB2312\""},
        {"meta charset", Gbk(metaCharset), "text/html"},
        {"http-equiv", Gbk(httpEquiv), "text/html"},
        {"header wins over the page", metaCharset.toUtf8(), "text/html; charset=utf-8"},
        {"unknown header charset, page declares", Gbk(metaCharset), "text/html; charset=no-such-set"},
        {"nothing declared: the locale's codec", ToLocalCodec(noDeclaration), "text/html"},
    };
    for (const Case &c : cases) {
        server.serve("/page.html", c.body, c.contentType);
        const QString page = UrlGetStr(server.url("/page.html?taobao.com"), false);
        EXPECT_TRUE(page.endsWith(title)) << c.why << ": " << page.toStdString();
        EXPECT_FALSE(page.contains(QChar::ReplacementCharacter)) << c.why;
    }
    // GB2312 and GBK labels are read as GB18030, which holds characters beyond them.
    const QString beyond = QString::fromUtf8("<p>€ 𠀀 ㄅ</p>");
    // The body is labelled gb2312 but holds characters only GB18030 can encode; the round trip
    // must give the exact text back.
    server.serve("/beyond.html", Gbk(beyond), "text/html; charset=gb2312");
    EXPECT_EQ(UrlGetStr(server.url("/beyond.html"), false), beyond);
}

TEST_F(Net, PageDeclarationIsFoundAcrossReadsAndTheRestDecodedWhole)
{
    // The declaration in the first bytes, a two-byte character on every read boundary after it.
    QString text = QStringLiteral("<html><head><meta http-equiv=\"content-type\" content=\"text/html; charset=gbk\">");
    // Every fifth element is "a\r\n" and the rest are a two-byte character, so the read boundaries
    // fall at varying offsets, often inside a character.
    for (int i = 0; i < 60000; ++i)
        text += QString::fromUtf8(i % 5 ? "宝" : "a\r\n");
    server.serve("/big-gbk.html", Gbk(text), "text/html");
    const QString page = UrlGetStr(server.url("/big-gbk.html"), false);
    EXPECT_EQ(page.size(), text.size());
    EXPECT_TRUE(page == text);
    // A declaration far below the top is not looked for: the page is read as before.
    const QString late = QString(5000, u'x') + QStringLiteral("<meta charset=gbk>");
    // The text is pure ASCII, so an equal result only shows that a declaration at offset 5000 does
    // not disturb the read.
    server.serve("/late.html", late.toLatin1(), "text/html");
    EXPECT_EQ(UrlGetStr(server.url("/late.html"), false), late);
}

TEST_F(Net, TextDoesNotDependOnHowTheBodyIsSplit)
{
    const QChar bad = QChar::ReplacementCharacter;
    const QString treasure = QString::fromUtf8("宝");
    const QByteArray treasureGbk = "\xB1\xA6";
    const QByteArray meta = "<meta charset=gbk>";
    struct Case {
        std::string why;
        QByteArray contentType;
        QList<QByteArray> pieces; // as the network might split the body
        QString expected;
    };
    // The declaration is 18 bytes long, so 4078 bytes of padding make its closing ">" exactly the
    // 4096th byte.
    const QByteArray padToWindowEnd(4096 - meta.size(), 'x');
    // Together these cases show the rules: a declaration counts only if it ends within the first
    // 4096 bytes, and a character broken by a read boundary must still decode. A sequence broken
    // by other bytes or by the end of the body becomes replacement characters. A short body whose
    // declaration lacks its closing ">" is still decoded in the declared set.
    QList<Case> cases = {
        {"utf-8: a broken byte before markup", "text/html; charset=utf-8", {"\xC3", "<b>ok</b>"},
         bad + QStringLiteral("<b>ok</b>")},
        {"utf-8: a character split over three reads", "text/html; charset=utf-8", {"<p>\xE5", "\xAE", "\x9D</p>"},
         QString::fromUtf8("<p>宝</p>")},
        {"utf-8: the body stops inside a character", "text/html; charset=utf-8", {"ab\xE5", "\xAE"},
         QStringLiteral("ab") + bad + bad},
        {"gbk: a four-byte start broken by markup", "text/html; charset=gbk", {"\x81\x30", "<", "a", ">"},
         bad + QStringLiteral("0<a>")},
        {"gbk: two- and four-byte characters split", "text/html; charset=gbk", {"<p>\xB1", "\xA6 a\x95\x32", "\x82", "\x36</p>"},
         QStringLiteral("<p>") + treasure + QStringLiteral(" a") + QString::fromUtf8("𠀀") + QStringLiteral("</p>")},
        {"gbk: the body stops on a lead byte", "text/html; charset=gbk", {"ab", "\x81"}, QStringLiteral("ab") + bad},
        {"declaration inside the first 4096 bytes", "text/html",
         {QByteArray(4000, 'x') + meta.left(10), meta.mid(10) + treasureGbk},
         QString(4000, u'x') + QString::fromLatin1(meta) + treasure},
        {"declaration ending on byte 4096", "text/html", {padToWindowEnd + meta + treasureGbk},
         QString::fromLatin1(padToWindowEnd + meta) + treasure},
        {"declaration straddling byte 4096", "text/html", {QByteArray(4090, 'x') + meta + treasureGbk},
         QString(4090, u'x') + QString::fromLatin1(meta) + bad + bad},
        {"declaration at byte 5000", "text/html", {QByteArray(5000, 'x') + meta + treasureGbk},
         QString(5000, u'x') + QString::fromLatin1(meta) + bad + bad},
        {"short body ending inside the declaration", "text/html", {"<p>" + treasureGbk + "</p><meta charset=gbk"},
         QStringLiteral("<p>") + treasure + QStringLiteral("</p><meta charset=gbk")},
    };
    // Thai sets, which Qt opens by these labels but gives no name of their own.
    const QString thai = QString::fromUtf8("<p>กขเ๐</p>");
    // Each of the three labels is tried in the header, in a meta charset and in a meta http-equiv,
    // over a body split between its letters.
    for (const QByteArray label : {"tis-620", "windows-874", "iso-8859-11"}) {
        const QList<QByteArray> body = {"<p>\xA1", "\xA2\xE0", "\xF0</p>"};
        const QByteArray metaCharset = "<meta charset=" + label + ">";
        const QByteArray httpEquiv = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" + label + "\">";
        cases.append({label.toStdString() + " in the header", "text/html; charset=" + label, body, thai});
        cases.append({label.toStdString() + " in <meta charset>", "text/html", QList<QByteArray>{metaCharset} + body,
                      QString::fromLatin1(metaCharset) + thai});
        cases.append({label.toStdString() + " in <meta http-equiv>", "text/html", QList<QByteArray>{httpEquiv} + body,
                      QString::fromLatin1(httpEquiv) + thai});
    }
    for (const Case &c : cases) {
        const QByteArray body = c.pieces.join();
        // Each case is served four ways, and every split must give the same expected text, so the
        // decoder has to carry its state from one read to the next.
        const std::pair<const char *, QList<QByteArray>> splits[] = {{"whole", {body}},
                                                                     {"as listed", c.pieces},
                                                                     {"byte by byte", Pieces(body, 1)},
                                                                     {"128-byte reads", Pieces(body, 128)}};
        for (const auto &[how, pieces] : splits) {
            server.servePieces("/split.html", pieces, c.contentType);
            EXPECT_EQ(UrlGetStr(server.url("/split.html"), false), c.expected) << c.why << ", " << how;
        }
    }
}

// Every label the converter takes, whether Qt names its set or not: declared in the response or
// in the page, the page is read without a crash and gives one text however it arrives.
TEST_F(Net, EveryAcceptedLabelGivesOneTextHoweverTheBodyIsSplit)
{
    // The list starts with names Qt accepts itself and is then extended with every alias of every
    // ICU converter.
    QByteArrayList labels = {"UTF-8", "UTF-16", "UTF-16LE", "UTF-16BE", "UTF-32", "UTF-32LE", "UTF-32BE",
                             "ISO-8859-1", "Latin1", "Locale", "System"};
    for (int i = 0; i < ucnv_countAvailable(); ++i) {
        const char *set = ucnv_getAvailableName(i);
        UErrorCode error = U_ZERO_ERROR;
        const int aliases = ucnv_countAliases(set, &error);
        // An error from ICU ends the alias loop for that converter only; the remaining converters
        // are still asked.
        for (int a = 0; U_SUCCESS(error) && a < aliases; ++a)
            if (const char *alias = ucnv_getAlias(set, quint16(a), &error); alias && U_SUCCESS(error))
                labels.append(alias);
    }
    std::sort(labels.begin(), labels.end());
    // Aliases repeat across converters, so the list is sorted and duplicates are dropped before
    // each label is tried.
    labels.erase(std::unique(labels.begin(), labels.end()), labels.end());
    ASSERT_GT(labels.size(), 500); // the converter's sets are there to be tried
    // Markup, the Thai letters, every other byte value, and a sequence left open at the end.
    QByteArray text = "<p>\xA1\xA2\xE0\xF0</p>";
    // Every third byte value from 1 to 253, 85 bytes in all, so each converter meets most byte
    // values in one body.
    for (int b = 1; b < 256; b += 3)
        text.append(char(b));
    text += "\x81";
    int accepted = 0;
    for (const QByteArray &label : labels) {
        // Labels that QStringDecoder cannot open are skipped and not counted; the final check
        // still needs more than 500 to be opened.
        if (!QStringDecoder(label.constData()).isValid())
            continue;
        ++accepted;
        const QByteArray inPage = "<meta charset=\"" + label + "\">" + text;
        const std::pair<QByteArray, QByteArray> declared[] = {{"text/html; charset=" + label, text},
                                                             {"text/html", inPage}};
        // Each label is declared once in the response header with the bare text, and once in the
        // page with a meta element in front of it.
        for (const auto &[contentType, body] : declared) {
            server.servePieces("/label.html", {body}, contentType);
            const QString whole = UrlGetStr(server.url("/label.html"), false);
            // The whole-body read fixes the reference text, which must not be empty; the reads in
            // pieces of 1 and 3 bytes must then match it exactly.
            EXPECT_FALSE(whole.isEmpty()) << label.constData();
            for (qsizetype size : {1, 3}) {
                server.servePieces("/label.html", Pieces(body, size), contentType);
                EXPECT_EQ(UrlGetStr(server.url("/label.html"), false), whole)
                    << label.constData() << " (" << contentType.constData() << "), pieces of " << size;
            }
        }
    }
    EXPECT_GT(accepted, 500);
}

TEST_F(Net, LargePageIsDecodedWholeAcrossReadBoundaries)
{
    // Three-byte characters over many reads: a sequence split between two reads must survive.
    QByteArray body;
    // Every seventh element is "a\r\n" and the rest are three-byte characters, so many reads end
    // inside a sequence.
    for (int i = 0; i < 100000; ++i)
        body += QString::fromUtf8(i % 7 ? "宝" : "a\r\n").toUtf8();
    server.serve("/big.html", body);
    const QString page = UrlGetStr(server.url("/big.html"), false);
    // The expected text decodes the same bytes in one piece with the locale's codec, so a sequence
    // lost at a read boundary shows up as a difference in size or content.
    EXPECT_EQ(page.size(), FromLocalCodec(body).size());
    EXPECT_TRUE(page == FromLocalCodec(body));
}

TEST_F(Net, BodiesArriveWholeWithOrWithoutALength)
{
    // /bytes sends a length and /chunked does not; both must give all 300000 bytes, as text and as
    // a file.
    for (const char *route : {"/bytes/%1", "/chunked/%1"}) {
        const QString address = server.url(QString::fromLatin1(route).arg(300000));
        const QByteArray expected = TestHttpServer::generatedBytes(300000);
        EXPECT_EQ(UrlGetStr(address, false), QString::fromLatin1(expected)) << route;
        ASSERT_TRUE(DownloadFile(address, path("whole.jpg"))) << route;
        EXPECT_EQ(readAll(path("whole.jpg")), expected) << route;
    }
}

TEST_F(Net, BothRoutinesSendTheOldUserAgent)
{
    server.serve("/ua", "ok");
    EXPECT_EQ(UrlGetStr(server.url("/ua"), false), "ok");
    EXPECT_TRUE(DownloadFile(server.url("/bytes/3"), path("ua.jpg")));
    // One entry per routine: the page fetch and the download send the same fixed user-agent text.
    EXPECT_EQ(server.userAgents(), (QStringList{"Internet Explorer 6.0", "Internet Explorer 6.0"}));
}

TEST_F(Net, BlanksAndWideCharactersInAddressesAreEscaped)
{
    // The route is registered unescaped; the routines must escape the blank and the wide
    // characters so the request still reaches it.
    server.serve("/a b/宝贝.jpg", "picture");
    EXPECT_EQ(UrlGetStr(server.url("/a b/宝贝.jpg"), false), "picture");
    EXPECT_TRUE(DownloadFile(server.url("/a b/宝贝.jpg"), path("x.jpg")));
    EXPECT_EQ(readAll(path("x.jpg")), "picture");
}

TEST_F(Net, ErrorPageBodyIsReturned)
{
    // An error status still returns its body as text; only downloads treat such a status as a
    // failure.
    EXPECT_EQ(UrlGetStr(server.url("/status/404"), false), QString::fromLatin1(TestHttpServer::statusBody(404)));
    EXPECT_EQ(UrlGetStr(server.url("/status/500"), false), QString::fromLatin1(TestHttpServer::statusBody(500)));
}

TEST_F(Net, UnreachableAddressRightAfterSuccessfulFetchGivesEmptyText)
{
    auto other = std::make_unique<TestHttpServer>();
    other->serve("/a", "alive");
    const QString gone = other->url("/a");
    EXPECT_EQ(UrlGetStr(gone, false), "alive");
    other.reset(); // the port is closed now; a cached connection to it must not answer
    server.serve("/b", "here");
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(UrlGetStr(server.url("/b"), false), "here") << round;
        // Each round first uses the live server and then the closed port, so a connection kept
        // from the earlier success cannot answer for the closed one.
        EXPECT_EQ(UrlGetStr(gone, false), "") << round;
    }
    // Malformed addresses fail before any name lookup, so no query leaves the machine.
    EXPECT_EQ(UrlGetStr("http://[::1/", false), "");
    EXPECT_EQ(UrlGetStr("http://127.0.0.1:99999/", false), "");
    EXPECT_EQ(UrlGetStr("not an address", false), "");
    EXPECT_EQ(UrlGetStr("", false), "");
}

TEST_F(Net, RedirectsAreFollowed)
{
    server.serve("/target", "arrived");
    // Both a path-only redirect target and a full address must be followed, for page fetches and
    // for downloads alike.
    EXPECT_EQ(UrlGetStr(server.url("/redirect?to=/target"), false), "arrived");
    EXPECT_EQ(UrlGetStr(server.url("/redirect?to=") + server.url("/target"), false), "arrived");
    ASSERT_TRUE(DownloadFile(server.url("/redirect?to=/bytes/300"), path("r.jpg")));
    EXPECT_EQ(readAll(path("r.jpg")), TestHttpServer::generatedBytes(300));
}

TEST_F(Net, OtherSchemesAreRefusedAlsoAfterARedirect)
{
    const QString secret = path("secret.txt");
    write(secret, "local data");
    const QString fileUrl = QStringLiteral("file://") + secret;
    // A file address is refused both directly and when a redirect points to it; an ftp address on
    // the server's port is refused too.
    EXPECT_EQ(UrlGetStr(fileUrl, false), "");
    EXPECT_EQ(UrlGetStr(server.url("/redirect?to=") + fileUrl, false), "");
    EXPECT_EQ(UrlGetStr(QStringLiteral("ftp://127.0.0.1:%1/").arg(server.port()), false), "");
    EXPECT_FALSE(DownloadFile(fileUrl, path("copy.txt")));
    EXPECT_FALSE(DownloadFile(server.url("/redirect?to=") + fileUrl, path("copy.txt")));
    // The refused downloads must not create the destination file.
    EXPECT_FALSE(QFile::exists(path("copy.txt")));
}

TEST_F(Net, AddressesWithoutSchemeAndHostAreNotFetched)
{
    // Bare text from a page must not be guessed into a web address (and a name lookup).
    const QString hostPath = QStringLiteral("127.0.0.1:%1/bytes/10").arg(server.port());
    // A host without a scheme, bare words, a scheme without slashes, an empty host and a bare
    // scheme: none is fetched or downloaded.
    for (const QString &address : {hostPath, QStringLiteral("_jpg"), QStringLiteral("http:_30x30.jpg"),
                                   QStringLiteral("http:///bytes/10"), QStringLiteral("http://")}) {
        EXPECT_EQ(UrlGetStr(address, false), "") << address.toStdString();
        EXPECT_FALSE(DownloadFile(address, path("x.jpg"))) << address.toStdString();
    }
    // The server saw no request at all, so none of these forms was turned into an address and
    // sent.
    EXPECT_TRUE(server.requests().isEmpty());
    // The same host and path with an upper-case scheme is accepted, and its 10 bytes arrive.
    EXPECT_EQ(UrlGetStr(QStringLiteral("HTTP://") + hostPath, false).size(), 10);
}

TEST_F(Net, StalledServerIsGivenUpAfterTheLimit)
{
    // Both limits are lowered to one second so the hanging route ends quickly; TearDown restores
    // them.
    NetLimits::stallSeconds = 1;
    NetLimits::connectTimeoutSeconds = 1;
    EXPECT_EQ(UrlGetStr(server.url("/hang"), false), "");
    write(path("p.jpg"), "earlier");
    // The failed download must keep the file that was already there.
    EXPECT_FALSE(DownloadFile(server.url("/hang"), path("p.jpg")));
    EXPECT_EQ(readAll(path("p.jpg")), "earlier");
}

TEST_F(Net, TricklingServerIsGivenUpAfterTheStallLimit)
{
    // One byte every 300 ms is far below the stall speed: the transfer ends like a stalled one,
    // the page with the few bytes that came, the download as a failure.
    NetLimits::stallSeconds = 1;
    // Both transfers run on their own threads at once, so their waits overlap and the test takes
    // about one stall limit, not two.
    auto page = std::async(std::launch::async, [&] { return UrlGetStr(server.url("/drip"), false); });
    write(path("p.jpg"), "earlier");
    auto picture = std::async(std::launch::async, [&] { return DownloadFile(server.url("/drip"), path("p.jpg")); });
    const bool ended = page.wait_for(std::chrono::seconds(30)) == std::future_status::ready
                       && picture.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    if (!ended)
        server.stop(); // ends the transfers, so the failure is reported rather than hanging
    ASSERT_TRUE(ended);
    const QString text = page.get();
    // Fewer than 20 bytes arrived before the stall limit, and what arrived must be the start of
    // the generated bytes.
    EXPECT_LT(text.size(), 20);
    EXPECT_TRUE(QString::fromLatin1(TestHttpServer::generatedBytes(20)).startsWith(text)) << text.toStdString();
    EXPECT_FALSE(picture.get());
    EXPECT_EQ(readAll(path("p.jpg")), "earlier");
    // Apart from the kept picture, no partial file may remain.
    EXPECT_EQ(entries(), QStringList{"p.jpg"});
}

TEST_F(Net, BodiesBeyondTheLimitsFail)
{
    // Page limit 300000 and picture limit 200000; the cases show that a body of exactly the limit
    // passes and one byte more fails, with or without a length.
    NetLimits::maxPageBytes = 300000;
    NetLimits::maxPictureBytes = 200000;
    struct Case {
        QString route;
        bool pageWhole, pictureWhole;
    };
    const Case cases[] = {
        {"/bytes/200000", true, true},
        {"/chunked/200000", true, true},
        {"/bytes/200001", true, false},
        {"/chunked/200001", true, false},
        {"/bytes/300001", false, false},
        {"/chunked/300001", false, false},
        {"/endless", false, false},
    };
    write(path("keep.jpg"), "earlier picture");
    for (const Case &c : cases) {
        const QString page = UrlGetStr(server.url(c.route), false);
        EXPECT_EQ(page.isEmpty(), !c.pageWhole) << c.route.toStdString();
        EXPECT_EQ(DownloadFile(server.url(c.route), path("keep.jpg")), c.pictureWhole) << c.route.toStdString();
        if (!c.pictureWhole)
            EXPECT_EQ(readAll(path("keep.jpg")), "earlier picture") << c.route.toStdString();
        // The picture is rewritten every round, so the next case starts from the same content even
        // after a successful download.
        write(path("keep.jpg"), "earlier picture");
        EXPECT_EQ(entries(), QStringList{"keep.jpg"}) << c.route.toStdString();
    }
    // A page over the limit stays empty in headers mode too; the headers are not returned on their
    // own.
    EXPECT_TRUE(UrlGetStr(server.url("/endless"), true).isEmpty());
}

TEST_F(Net, BrokenTransferKeepsWhatArrived)
{
    // The page keeps the 1000 bytes that came before the connection closed, whereas a download of
    // the same route fails.
    EXPECT_EQ(UrlGetStr(server.url("/truncated"), false), QString::fromLatin1(TestHttpServer::generatedBytes(1000)));
}

TEST_F(Net, ShowHeadersPutsTheResponseHeadersFirst)
{
    server.serve("/h", "body text");
    // Only the final response's headers are given, followed by a blank line and the body; the
    // redirect's 302 does not appear.
    const QString text = UrlGetStr(server.url("/redirect?to=/h"), true);
    EXPECT_TRUE(text.startsWith("HTTP/1.1 200")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("\r\n\r\nbody text")) << text.toStdString();
    EXPECT_FALSE(text.contains("302"));
}

TEST_F(Net, RequestsReuseOneConnection)
{
    server.serve("/k", "k");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(UrlGetStr(server.url("/k"), false), "k");
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(DownloadFile(server.url("/bytes/10"), path("k.jpg")));
    const QList<int> ports = server.clientPorts();
    // Six requests from two routines must all come from the same client port, that is, over one
    // kept connection.
    ASSERT_EQ(ports.size(), 6);
    for (int port : ports)
        EXPECT_EQ(port, ports.first());
}

TEST_F(Net, DownloadReplacesAnExistingFile)
{
    write(path("1.jpg"), QByteArray(50000, 'x'));
    // A 1234-byte download replaces a 50000-byte file completely; nothing of the old tail remains
    // and no other file is left.
    ASSERT_TRUE(DownloadFile(server.url("/bytes/1234"), path("1.jpg")));
    EXPECT_EQ(readAll(path("1.jpg")), TestHttpServer::generatedBytes(1234));
    EXPECT_EQ(entries(), QStringList{"1.jpg"});
}

TEST_F(Net, DownloadIntoAMissingFolderFails)
{
    EXPECT_FALSE(DownloadFile(server.url("/bytes/10"), path("no-folder/1.jpg")));
    // The missing folder is not created on the way.
    EXPECT_FALSE(QFile::exists(path("no-folder")));
}

TEST_F(Net, FailedDownloadLeavesTheEarlierFileIntact)
{
    struct Case {
        const char *route;
        const char *why;
    };
    const Case cases[] = {
        {"/status/404", "error status"},
        {"/status/500", "server error"},
        {"/truncated", "connection closed mid-body"},
    };
    write(path("keep.jpg"), "earlier picture");
    for (const Case &c : cases) {
        EXPECT_FALSE(DownloadFile(server.url(c.route), path("keep.jpg"))) << c.why;
        EXPECT_EQ(readAll(path("keep.jpg")), "earlier picture") << c.why;
        // A failed download to a new name must not create that file either.
        EXPECT_FALSE(DownloadFile(server.url(c.route), path("fresh.jpg"))) << c.why;
        EXPECT_EQ(entries(), QStringList{"keep.jpg"}) << c.why;
    }
    // A folder bearing the picture's name makes the download fail and is left as a folder.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.jpg"));
    EXPECT_FALSE(DownloadFile(server.url("/bytes/10"), path("folder.jpg")));
    EXPECT_TRUE(QFileInfo(path("folder.jpg")).isDir());
    // A malformed address and an empty one fail without touching the existing file.
    EXPECT_FALSE(DownloadFile("http://[::1/x.jpg", path("keep.jpg")));
    EXPECT_FALSE(DownloadFile("", path("keep.jpg")));
    EXPECT_EQ(readAll(path("keep.jpg")), "earlier picture");
}

// The system reads a path only up to a NUL: such a path must not reach the file named by its
// first part, whatever follows the NUL.
TEST_F(Net, PathsHoldingANulAreRefusedByEveryWriter)
{
    write(path("notes.txt"), "my notes");
    const QString nul(QChar(0));
    // The cases cover a NUL after an existing name, after a new name, at the very end, before a
    // folder separator and at the very start.
    const QString cases[] = {
        path("notes.txt") + nul + QStringLiteral("-tail"), // an existing file would be replaced
        path("fresh.jpg") + nul + QStringLiteral("-tail"), // a new file would appear
        path("notes.txt") + nul,
        path("sub") + nul + QStringLiteral("/1.jpg"),
        nul + path("notes.txt"),
    };
    TStringList text;
    text.Add(QStringLiteral("replaced"));
    for (const QString &target : cases) {
        // The trace prints the NUL as "\0" so the failing case can be read in the output.
        SCOPED_TRACE(QString(target).replace(nul, QStringLiteral("\\0")).toStdString());
        EXPECT_FALSE(DownloadFile(server.url("/bytes/100"), target));
        try {
            text.SaveToFile(target);
            ADD_FAILURE() << "saved";
        } catch (const EFCreateError &e) {
            // The message starts with the full target name and continues with the system's reason.
            const QString start = QStringLiteral("Cannot create file \"%1\". ").arg(target);
            EXPECT_TRUE(e.Message().startsWith(start));
            EXPECT_GT(e.Message().size(), start.size()); // the system's reason follows
        }
        EXPECT_EQ(readAll(path("notes.txt")), "my notes");
        // After each case the folder holds only the original file, with its content unchanged.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"notes.txt"});
    }
}

// Folder and file names are outside text: a "%1" in them is a name, never a place to fill in.
TEST_F(Net, DownloadsIntoNamesHoldingPercentSigns)
{
    const QByteArray picture = TestHttpServer::generatedBytes(5000);
    // Each name holds percent signs with digits, which QString::arg would treat as places to fill
    // in; the file must arrive under its exact name.
    const std::pair<QString, QString> cases[] = {
        {"a%1b", "1.jpg"},   {"100%2F", "1.jpg"}, {"p%3q", "1.jpg"},      {"50%4off", "1.jpg"},
        {"%0", "1.jpg"},     {"x%%1", "1.jpg"},   {"%1%2%3%4", "1.jpg"},  {"plain", "50%1off.jpg"},
        {"%9", "%1%2.jpg"},
    };
    for (const auto &[folder, file] : cases) {
        SCOPED_TRACE((folder + u'/' + file).toStdString());
        ASSERT_TRUE(QDir(dir.path()).mkdir(folder));
        const QString dest = path(folder + u'/' + file);
        EXPECT_TRUE(DownloadFile(server.url("/bytes/5000"), dest));
        EXPECT_EQ(readAll(dest), picture);
        // Each folder holds exactly the named file, with no second file under a filled-in name.
        EXPECT_EQ(QDir(path(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{file});
    }
    EXPECT_TRUE(entries().isEmpty()); // nothing beside the folders either
}

// A shop sets a cookie and sends the request back to itself before it serves the page or the
// picture; without the cookie this loops until the redirect limit.
TEST_F(Net, CookieSetOnTheWayIsSentBackOnTheRedirect)
{
    const QByteArray picture = TestHttpServer::generatedBytes(3000);
    server.serve("/shop/item.htm", "<html>item</html>");
    EXPECT_EQ(UrlGetStr(server.url("/gate/shop/item.htm?id=7"), false), "<html>item</html>");
    // The gate path is requested twice: once without the cookie, then again after the redirect
    // back to itself, carrying it.
    EXPECT_EQ(server.requests(), (QStringList{"/gate/shop/item.htm?id=7", "/gate/shop/item.htm?id=7"}));
    ASSERT_EQ(server.cookies().size(), 2);
    EXPECT_FALSE(Carries(server.cookies()[0], server.gateCookie()));
    EXPECT_TRUE(Carries(server.cookies()[1], server.gateCookie()));

    // The same for a picture, on a site whose cookie the store does not hold yet.
    TestHttpServer pictures;
    // A second server, and so a second site, whose gate cookie the store has not seen yet.
    pictures.serve("/img/1.jpg", picture, "image/jpeg");
    ASSERT_TRUE(DownloadFile(pictures.url("/gate/img/1.jpg"), path("1.jpg")));
    EXPECT_EQ(readAll(path("1.jpg")), picture);
    // Two requests to the picture server: the gate without the cookie and the redirect with it.
    EXPECT_EQ(pictures.requests().size(), 2);
    EXPECT_TRUE(Carries(pictures.cookies().value(1), pictures.gateCookie()));
    EXPECT_EQ(entries(), QStringList{"1.jpg"});
}

// One store for the run, shared by every transfer on every thread, kept in memory only.
TEST_F(Net, CookieFromAPageFetchGoesWithALaterDownloadFromTheSameSite)
{
    const QString cookie = Fresh("visit") + QStringLiteral("=v1");
    // The cookie is sent to /set-cookie percent-encoded, with Path=/ so that any later path on the
    // server matches it.
    const QString setCookie = server.url("/set-cookie?c=") + QUrl::toPercentEncoding(cookie + "; Path=/");
    QTemporaryDir workDir;
    const QString before = QDir::currentPath();
    // The working folder is switched to an empty one, so any cookie file written relative to it
    // would show up in the check at the end.
    ASSERT_TRUE(QDir::setCurrent(workDir.path()));
    // The page is fetched on a thread of its own: its transfer handle ends with the thread.
    const QString page = std::async(std::launch::async, [&] { return UrlGetStr(setCookie, false); }).get();
    QDir::setCurrent(before);
    EXPECT_EQ(page, "set");

    ASSERT_TRUE(DownloadFile(server.url("/bytes/10"), path("1.jpg")));
    // Request 0 was the cookie setter; request 1, the download, must carry the cookie the page
    // fetch received.
    EXPECT_TRUE(Carries(server.cookies().value(1), cookie)) << server.cookies().value(1).toStdString();
    EXPECT_TRUE(QDir(workDir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(Net, CookiesFollowDomainPathAndExpiry)
{
    // Fresh with an empty name gives "n" and a number, which fills each %1 below so the cookie
    // names differ from those of other tests in the run.
    const QString port = Fresh(QString());
    struct Case {
        const char *why;
        QStringList set; // Set-Cookie values, each from its own response, in order
        const char *path;
        bool sent;
    };
    const Case cases[] = {
        {"host only, any path", {"host%1=a"}, "/anything", true},
        {"inside its path", {"path%1=a; Path=/shop"}, "/shop/item.htm", true},
        {"outside its path", {"out%1=a; Path=/shop"}, "/other/item.htm", false},
        {"expires in the past", {"past%1=a; Expires=Thu, 01 Jan 1970 00:00:00 GMT"}, "/x", false},
        {"Max-Age 0", {"zero%1=a; Max-Age=0"}, "/x", false},
        {"set, then expired", {"later%1=a; Path=/", "later%1=a; Path=/; Max-Age=0"}, "/x", false},
        {"set, then replaced", {"twice%1=a; Path=/", "twice%1=b; Path=/"}, "/x", true},
        {"another domain's", {"foreign%1=a; Domain=example.com"}, "/x", false},
    };
    for (const Case &c : cases) {
        for (const QString &value : c.set)
            EXPECT_EQ(UrlGetStr(server.url("/set-cookie?c=") + QUrl::toPercentEncoding(value.arg(port)), false), "set")
                << c.why;
        server.serve(QString::fromLatin1(c.path), "page");
        const qsizetype before = server.cookies().size();
        EXPECT_EQ(UrlGetStr(server.url(QString::fromLatin1(c.path)), false), "page") << c.why;
        // Exactly one new request must be recorded, so that last() is the page fetch just made.
        ASSERT_EQ(server.cookies().size(), before + 1);
        // Only the name=value part of the last Set-Cookie is expected; for "set, then replaced"
        // with suffix "n5" that is "twicen5=b".
        const QString expected = c.set.last().arg(port).section(u';', 0, 0);
        EXPECT_EQ(Carries(server.cookies().last(), expected), c.sent)
            << c.why << ": " << server.cookies().last().toStdString();
    }
}

TEST_F(Net, DownloadedFileGetsTheUsualModeOfNewFiles)
{
    // The part file is renamed into place; it must not keep a private temporary-file mode.
    write(path("plain.txt"), "x");
    ASSERT_TRUE(DownloadFile(server.url("/bytes/5"), path("m.jpg")));
    // The reference file is created the ordinary way, so the downloaded file must get the same
    // mode that new files get.
    EXPECT_EQ(QFile::permissions(path("m.jpg")), QFile::permissions(path("plain.txt")));
}

} // namespace
