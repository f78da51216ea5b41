/*
 * Unit tests for the description rules: choosing a site row from the page title, cutting gallery,
 * colour and script blocks, splitting blocks and description documents into lines, recognising
 * picture and description-address lines, and turning titles into folder names. Lines() turns split
 * text into list items, so each expectation reads as one item per line.
 */
#include "collect/description.h"

#include "platform/StringList.h"
#include "support/core/QtPrinters.h"

#include <gtest/gtest.h>

using namespace description;

namespace
{
QString S(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// SetText splits at line breaks, so a result joined with CRLFs compares as a list of its lines.
QStringList Lines(const QString &text)
{
    TStringList list;
    list.SetText(text);
    return list.items();
}
} // namespace

TEST(DescriptionRules, TheFirstTitleKeyContainedChoosesTheSite)
{
    struct Case {
        const char *title;
        const char *key;
    };
    const Case cases[] = {
        {"好物-淘宝网", "淘宝网"},
        {"好物-tmall.com天猫", "天猫"},
        {"【京东】好物", "京东"},
        {"阿里巴巴1688", "阿里巴巴"},
        {"天猫 淘宝网", "淘宝网"}, // rows are tried in order, not by position in the title
        {"京东 阿里巴巴", "京东"},
        {"淘宝 好物", nullptr},  // the row key is "淘宝网"
        {"taobao.com", nullptr}, // the address's domain plays no part
        {"", nullptr},
    };
    for (const Case &c : cases) {
        // A null row is expected where no title key is contained. ASSERT_NE ends the test before a
        // null row could be dereferenced.
        const DescriptionSite *row = DescriptionSiteByTitle(S(c.title));
        if (!c.key)
            EXPECT_EQ(row, nullptr) << c.title;
        else
            ASSERT_NE(row, nullptr) << c.title;
        if (c.key && row)
            EXPECT_EQ(row->titleKey, S(c.key)) << c.title;
    }
}

TEST(DescriptionRules, ColourMarkersStopShortOfTheClosingQuote)
{
    const QString taobao = S("<title>x淘宝网</title>"
                             "<ul id=\"J_UlThumb\" class=\"tb-thumb tb-clearfix\">G1<script>s1</script>"
                             "<dl class=\"J_Prop tb-prop tb-clear  J_Prop_Color \">C1</dl>");
    const DescriptionBlocks t = CutDescriptionBlocks(taobao, S("x淘宝网"));
    EXPECT_EQ(t.gallery, "G1");
    // The cut begins right after the marker, so " \">C1" keeps the blank, the closing quote and
    // the tag's ">".
    EXPECT_EQ(t.colour, " \">C1");
    EXPECT_EQ(t.script, "s1");

    const QString tmall = S("<ul id=\"J_UlThumb\" class=\"tb-thumb tm-clear\">G2</ul>"
                            "<dl class=\"tb-prop tm-sale-prop tm-clear tm-img-prop-x\">C2</dl>"
                            "<script>a</script><script>TShop.Setup({x})</script>");
    const DescriptionBlocks m = CutDescriptionBlocks(tmall, S("天猫"));
    EXPECT_EQ(m.gallery, "G2");
    EXPECT_EQ(m.colour, "-x\">C2");
    // The script block starts after "TShop.Setup(" rather than at the first script tag, so "{x})"
    // keeps the closing parenthesis.
    EXPECT_EQ(m.script, "{x})");
}

TEST(DescriptionRules, JdAnd1688HaveNoColourBlockAndTheirOwnScriptBlock)
{
    const QString jd = S("<div class=\"spec-items\">G</div><script>desc: '//d.3.cn/desc/1'</script>"
                         "<dl class=\"J_Prop tb-prop tb-clear  J_Prop_Color\">C</dl>");
    const DescriptionBlocks j = CutDescriptionBlocks(jd, S("【京东】"));
    EXPECT_EQ(j.gallery, "G");
    // This row ignores the dl carrying colour classes entirely.
    EXPECT_EQ(j.colour, "");
    EXPECT_EQ(j.script, "desc: '//d.3.cn/desc/1'");

    const QString ali = S("<div class=\"tab-content-container\">G<div class=\"obj-fav\">"
                          "<div data-tfs-url=\"https://img.alicdn.com/tfscom/d\" data-enable=\"true\"></div>");
    const DescriptionBlocks a = CutDescriptionBlocks(ali, S("阿里巴巴"));
    EXPECT_EQ(a.gallery, "G");
    EXPECT_EQ(a.colour, "");
    // For this row the script block is the value of the data-tfs-url attribute.
    EXPECT_EQ(a.script, "https://img.alicdn.com/tfscom/d");
}

TEST(DescriptionRules, WithoutATitleKeyTheWholePageIsTheScriptBlock)
{
    const QString page = S("<ul id=\"J_UlThumb\" class=\"tb-thumb tb-clearfix\">G<script>s</script>\r\n");
    const DescriptionBlocks b = CutDescriptionBlocks(page, S("淘宝"));
    EXPECT_EQ(b.gallery, "");
    EXPECT_EQ(b.colour, "");
    // The title matches no row, so nothing is cut and the script block is the whole page, CRLF
    // included.
    EXPECT_EQ(b.script, page);
}

TEST(DescriptionRules, ScriptAndBlockSplits)
{
    // Traced: "desc: " ends before the quote, the quote stands alone, then comes the "//" address,
    // then the closing quote together with the rest.
    EXPECT_EQ(Lines(SplitScriptBlock("desc: '//dsc.x/a',b")), (QStringList{"desc: ", "'", "//dsc.x/a", "',b"}));
    // Nothing goes in front of "//": the line break alone; size variants lose their ".jpg".
    EXPECT_EQ(Lines(CleanBlock("<img src='//a/b.jpg_60x60.jpg'>//c/d_400x400.jpg")),
              (QStringList{"<img src=", "'", "//a/b.jpg", "_jpg", "", "'>", "//c/d_jpg"}));
}

TEST(DescriptionRules, DescriptionAddressLinesByTitle)
{
    struct Case {
        const char *title;
        const char *line;
        bool expected;
    };
    // Whether a line counts depends on the row chosen from the title. A line that matches another
    // row's address pattern gives false.
    const Case cases[] = {
        {"x淘宝网", "//dsc.taobaocdn.com/i1/d", true},
        {"x天猫", "//dsc.taobaocdn.com/i1/d", true},
        {"淘宝", "//dsc.x/d", true}, // "淘宝" is enough here
        {"x天猫", "//d.3.cn/desc/1", false},
        {"京东", "//d.3.cn/desc/1?cdn=2", true},
        {"京东", "//dsc.taobaocdn.com/d", false},
        {"阿里巴巴", "//img.alicdn.com/tfscom/d", true},
        {"阿里巴巴", "//d.3.cn/desc/1", false},
        {"淘宝京东", "//d.3.cn/desc/1", false}, // Taobao and Tmall are tested first
        {"京东阿里巴巴", "//img.alicdn.com/tfscom/d", false},
        {"other", "//dsc.taobaocdn.com/d", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsDescriptionAddressLine(S(c.title), S(c.line)), c.expected) << c.title << " " << c.line;
}

TEST(DescriptionRules, MainListItems)
{
    // Both quotes, the comma and every "]" are dropped, while "[" is kept.
    EXPECT_EQ(CleanMainListText("\"//a/b.jpg\",]\r\n[x]"), "//a/b.jpg\r\n[x");
    // A picture line needs a lowercase ".jpg", ".png" or ".gif", and a query may follow. "_jpg"
    // left over from a size variant does not count.
    EXPECT_TRUE(IsPictureLine("//a/b.png?x"));
    EXPECT_TRUE(IsPictureLine("x.gif"));
    EXPECT_FALSE(IsPictureLine("//a/b_jpg"));
    EXPECT_FALSE(IsPictureLine("//a/b.JPG"));
    // Only a title with the Jd key rewrites n5 to imgzone. Both forms gain the http: prefix.
    EXPECT_EQ(MainItemAddress(S("京东"), "//img10.360buyimg.com/n5/a.jpg"), "http://img10.360buyimg.com/imgzone/a.jpg");
    EXPECT_EQ(MainItemAddress(S("天猫"), "//img/n5/a.jpg"), "http://img/n5/a.jpg");
    EXPECT_EQ(ColourItemAddress("//img/n5/a.jpg"), "http://img/n5/a.jpg");
}

TEST(DescriptionRules, DescriptionDocument)
{
    // Each "var desc='...';" wrapper is reduced to its content, and the line breaks between
    // wrappers are kept.
    EXPECT_EQ(StripDescriptionWrapper("var desc='<p>a</p>';\r\nvar desc='b';"), "<p>a</p>\r\nb");
    // JD splits before "//" and completes with "http:"; the others split before "http".
    EXPECT_EQ(Lines(SplitDescription(S("京东"), "<img src=\"//i/a.jpg\"><img src=\"//i/b.png\">")),
              (QStringList{"<img src=\"", "//i/a.jpg", "\"><img src=\"", "//i/b.png", "\">"}));
    EXPECT_EQ(Lines(SplitDescription(S("阿里巴巴"), "<img src=\"http://i/a.gif\">x http://i/c")),
              (QStringList{"<img src=\"", "http://i/a.gif", "\">x ", "http://i/c"}));
    // With no matching row, the "//" address is not split off and stays in the first item. Only
    // the text after it starts a new item.
    EXPECT_EQ(Lines(SplitDescription(S("无"), "a //i/a.jpg b")), (QStringList{"a //i/a.jpg", " b"}));
    EXPECT_TRUE(IsDescriptionPictureLine("http://i/c"));
    EXPECT_TRUE(IsDescriptionPictureLine("//i/c"));
    EXPECT_FALSE(IsDescriptionPictureLine("\"><img src=\""));
    // A "//" address under the Jd title gains http:, while an address that already starts with
    // http: is returned unchanged.
    EXPECT_EQ(DescriptionPictureAddress(S("京东"), "//i/a.jpg"), "http://i/a.jpg");
    EXPECT_EQ(DescriptionPictureAddress(S("天猫"), "http://i/a.jpg"), "http://i/a.jpg");
}

TEST(DescriptionRules, ProductFolderNames)
{
    struct Case {
        const char *raw;
        const char *shown;
        const char *folder;
    };
    // ShownTitle only swaps slashes for dashes. ProductFolderName also trims the name and turns a
    // name of one or two dots into dashes, while three dots and other marks stay.
    const Case cases[] = {
        {" a/b\\c ", " a-b-c ", "a-b-c"},
        {".", ".", "-"},
        {"..", "..", "--"},
        {" .. \r\n", " .. \r\n", "--"},
        {"...", "...", "..."},
        {"./", ".-", ".-"},
        {"", "", ""},
        {"a:b*?", "a:b*?", "a:b*?"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ShownTitle(S(c.raw)), S(c.shown)) << c.raw;
        EXPECT_EQ(ProductFolderName(S(c.raw)), S(c.folder)) << c.raw;
    }
}
