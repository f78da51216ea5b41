/*
 * Unit tests for the collecting rules: recognising a site from an address, cutting gallery and
 * colour blocks, splitting and cleaning picture addresses, removing duplicates, and deriving
 * titles, folder names, extensions and line endings. Most tests run a table of cases and tag each
 * failure with its input, so the failing row is named in the output.
 */
#include "collect/Rules.h"
#include "collect/Sites.h"
#include "platform/StringList.h"

#include "support/core/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Converts UTF-8 literals, including non-Latin site names, to QString.
QString U(const char *s)
{
    return QString::fromUtf8(s);
}

TEST(SiteRecognition, FirstRowOfTheTableWhoseKeyOccursAnywhere)
{
    struct Case {
        const char *address;
        const char *site; // "" for none
    };
    // Each row checks SiteName and RecognizeSite together. RecognizeSite must return null exactly
    // when the expected name is empty.
    const Case cases[] = {
        {"https://item.taobao.com/item.htm?id=5201314", "淘宝"},
        {"https://detail.tmall.com/item.htm?id=5201314", "天猫"},
        {"https://detail.tmall.com/item.htm?id=1&from=taobao.com", "淘宝"}, // two keys: the first row wins
        {"https://item.jd.com/100012043978.html", "京东"},
        {"https://detail.1688.com/offer/6130.html", "1688"},
        {"  \thttps://item.jd.com/1.html \r\n", "京东"},                // trimmed first
        {"http://127.0.0.1:8080/item.htm?tmall.com", "天猫"},           // key in the query
        {"https://ITEM.TAOBAO.COM/item.htm", ""},                      // case-sensitive
        {"https://www.example.com/a.html", ""},
        {"", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SiteName(U(c.address)), U(c.site)) << c.address;
        const Site *site = RecognizeSite(U(c.address));
        // *c.site == 0 tests for an empty expected name, so such a row expects a null pointer.
        EXPECT_EQ(site == nullptr, *c.site == 0) << c.address;
    }
}

TEST(SiteTable, MarkersAreExactToTheCharacter)
{
    const QList<Site> &table = SiteTable();
    ASSERT_EQ(table.size(), 4);
    // The rows are in table order. The columns are gallery start, gallery end, colour start and
    // colour end. The last two rows have empty colour markers, matching the sites that
    // BlockCutting gives no colour block.
    const int lengths[4][4] = {{44, 8, 51, 5}, {45, 5, 55, 5}, {24, 6, 0, 0}, {35, 21, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(table[i].galleryStart.size(), lengths[i][0]) << i;
        EXPECT_EQ(table[i].galleryEnd.size(), lengths[i][1]) << i;
        EXPECT_EQ(table[i].colourStart.size(), lengths[i][2]) << i;
        EXPECT_EQ(table[i].colourEnd.size(), lengths[i][3]) << i;
    }
    // The double blank is part of the first row's colour marker; BlockCutting depends on it being
    // exact.
    EXPECT_TRUE(table[0].colourStart.contains("tb-clear  J_Prop_Color \""));
}

TEST(BlockCutting, GalleryAndColourBlocksBySite)
{
    const Site &taobao = SiteTable()[0];
    const Site &jd = SiteTable()[2];
    const Site &alibaba = SiteTable()[3];
    const QString colour = QStringLiteral(R"(<dl class="J_Prop tb-prop tb-clear  J_Prop_Color ">C1</dl>)");
    // PageText turns the single newline into CRLF, so the gallery ends with "\r\n" where the
    // script tag starts. The uppercase ID, CLASS and SCRIPT are still expected to match.
    const QString page = PageText(QStringLiteral("<ul ID=\"J_UlThumb\" CLASS=\"tb-thumb tb-clearfix\">G1\n<SCRIPT>x</script>\n")
                                  + colour);
    SiteBlocks b = CutBlocks(page, taobao);
    EXPECT_EQ(b.gallery, "G1\r\n");
    EXPECT_EQ(b.colour, "C1");

    // No colour-variant block: the gallery alone.
    b = CutBlocks(PageText(QStringLiteral(R"(<p id="J_UlThumb" class="tb-thumb tb-clearfix">G2<script>)")), taobao);
    EXPECT_EQ(b.gallery, "G2");
    EXPECT_EQ(b.colour, "");

    // A single blank where the marker has two is another layout: nothing is cut.
    b = CutBlocks(QStringLiteral(R"(<dl class="J_Prop tb-prop tb-clear J_Prop_Color ">C</dl>)"), taobao);
    EXPECT_EQ(b.colour, "");
    EXPECT_EQ(b.gallery, "");

    // JD and 1688 have no colour block even when the page holds another site's markers.
    b = CutBlocks(QStringLiteral(R"(<div class="spec-items"><img src="//a/n5/x.jpg"></div>)") + colour, jd);
    // The jd gallery keeps the img tag whole, and its n5 path is not rewritten at this stage.
    EXPECT_EQ(b.gallery, R"(<img src="//a/n5/x.jpg">)");
    EXPECT_EQ(b.colour, "");
    b = CutBlocks(QStringLiteral(R"(<div class="tab-content-container"><div>a</div><div class="obj-fav">)"), alibaba);
    // The alibaba cut stops at the obj-fav div, so it keeps only the inner div.
    EXPECT_EQ(b.gallery, "<div>a</div>");
}

TEST(AddressCleanUp, SixItemExample)
{
    const TStringList items = CleanPictureAddresses(QStringLiteral("x//a/b.jpg_60x60.jpg,http://a/c.jpg,"));
    EXPECT_EQ(items.items(), (QStringList{"x", "http://a/b.jpg", "_jpg", ",http:", "http://a/c.jpg", ","}));
}

TEST(AddressCleanUp, SchemesSizesAndPlainText)
{
    struct Case {
        const char *text;
        QStringList items;
    };
    // Every "//" starts a new item and gets the http: prefix, whatever scheme stood before it,
    // even a "//" inside a path.
    const Case cases[] = {
        {"https://h/p.jpg", {"https:", "http://h/p.jpg"}},
        {"//h/a//b.png", {"", "http://h/a", "http://b.png"}}, // a leading address leaves an empty first item
        {"x//h/p_400x400.jpg", {"x", "http://h/p_jpg"}},
        {"no addresses here", {"no addresses here"}},
        {"", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CleanPictureAddresses(QString::fromUtf8(c.text)).items(), c.items) << c.text;
}

TEST(Deduplication, KeepsTheFirstOfEqualTextsWithOrWithoutAStep)
{
    struct Case {
        QStringList in, out;
    };
    // Comparison is exact and case-sensitive, empty strings count as values, and the order of
    // first occurrence is kept. The QStringList overload and the stepped TStringList overload must
    // give the same result.
    const Case cases[] = {
        {{"p", "q", "p", "r", "q"}, {"p", "q", "r"}},
        {{"P", "p"}, {"P", "p"}},
        {{"Ab", "aB", "AB", "ab", "aB", "Ab"}, {"Ab", "aB", "AB", "ab"}},
        {{"", "a", "", "a ", ""}, {"", "a", "a "}},
        {{"", "", ""}, {""}},
        {{"x", "x", "x", "x"}, {"x"}},
        {{"a", "b", "c", "a", "b", "c", "c", "b", "a"}, {"a", "b", "c"}},
        {{"a", "b", "b", "a", "d", "a", "c", "d"}, {"a", "b", "d", "c"}},
        {{U("\u00e9"), U("e\u0301"), U("\u00e9")}, {U("\u00e9"), U("e\u0301")}}, // no normalising
        {{U("\U0001F600"), U("\U0001F601"), U("\U0001F600")}, {U("\U0001F600"), U("\U0001F601")}},
        {{"a"}, {"a"}},
        {{}, {}},
    };
    for (const Case &c : cases) {
        const std::string name = c.in.join('|').toStdString();
        QStringList plain = c.in;
        RemoveDuplicates(plain);
        EXPECT_EQ(plain, c.out) << name;
        TStringList stepped;
        for (const QString &s : c.in)
            stepped.Add(s);
        qsizetype steps = 0;
        RemoveDuplicates(stepped, [&] { ++steps; });
        EXPECT_EQ(stepped.items(), c.out) << name;
        EXPECT_EQ(steps, c.in.size()) << name; // once for every item examined
    }
}

TEST(JdRewrite, EveryN5BecomesImgzone)
{
    // Every lowercase "n5" is replaced, even inside the file name, while an uppercase "N5" is left
    // alone.
    EXPECT_EQ(JdRewrite("http://img10.360buyimg.com/n5/jfs/an5b.jpg"),
              "http://img10.360buyimg.com/imgzone/jfs/aimgzoneb.jpg");
    EXPECT_EQ(JdRewrite("http://h/N5/x.jpg"), "http://h/N5/x.jpg");
}

TEST(PageTitle, RawTextOfTheFirstTitleElement)
{
    struct Case {
        const char *page, *title;
    };
    // The title is returned raw: blanks and CRLFs are kept, the tag name matches in any case, and
    // only the first title element counts.
    const Case cases[] = {
        {"<head><TITLE> 商品 A </TITLE></head>", " 商品 A "},
        {"<title>\r\nx\r\n</title><title>y</title>", "\r\nx\r\n"},
        {"<title></title>", ""},
        {"<html>no title</html>", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PageTitle(U(c.page)), U(c.title)) << c.page;
}

TEST(JdTitle, DecodesTheLocaleReadingOfUtf8Bytes)
{
    const QString title = U("京东 商品");
    // Round trip: UTF-8 bytes read through the local codec come out garbled, and DecodeJdTitle
    // must restore the original text. Plain ASCII passes through unchanged.
    EXPECT_EQ(DecodeJdTitle(FromLocalCodec(title.toUtf8())), title);
    EXPECT_EQ(DecodeJdTitle("plain"), "plain");
}

TEST(FolderName, SlashesBecomeDashesAndTheNameIsTrimmed)
{
    EXPECT_EQ(CleanFolderName("a/b\\c"), "a-b-c");
    // Only slashes are replaced and the ends trimmed. Colons, stars, quotes and angle brackets are
    // kept.
    EXPECT_EQ(CleanFolderName(U(" \r\n 宝贝: *?\"<>| \t")), U("宝贝: *?\"<>|"));
    EXPECT_EQ(CleanFolderName(""), "");
}

TEST(FileExtension, FirstOfJpgGifPngAnywhereInTheAddress)
{
    struct Case {
        const char *address, *ext;
    };
    // "jpg" is looked for without its dot and anywhere in the address, and jpg and gif take
    // precedence over png. So a folder or query holding jpg outranks the real extension, while
    // ".jpeg" and uppercase forms give nothing.
    const Case cases[] = {
        {"http://h/a.jpg", ".jpg"},
        {"http://h/jpg/a.png", ".jpg"},
        {"http://h/a.png?f=jpg", ".jpg"},
        {"http://h/gif/a.png", ".gif"},
        {"http://h/a.png", ".png"},
        {"http://h/a.gif", ".gif"},
        {"http://h/a.PNG", ""},
        {"http://h/a.jpeg", ""},
        {"http://h/a", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PictureExtension(c.address), QString::fromLatin1(c.ext)) << c.address;
}

TEST(PageText, EveryLineBreakBecomesCrLf)
{
    // Bare LF, bare CR and CRLF each become one CRLF, and a final CRLF is added. Empty text stays
    // empty.
    EXPECT_EQ(PageText("a\nb\rc\r\nd"), "a\r\nb\r\nc\r\nd\r\n");
    EXPECT_EQ(PageText(""), "");
}

} // namespace
