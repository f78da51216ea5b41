// Rules of website pictures and address correction.
#include "collect/website.h"

#include <gtest/gtest.h>

using namespace website;

// The Gif box yields ".png," and the Png box yields ".gif,"; these tests pin that crossing as the
// behaviour.
TEST(WebsiteFormats, BoxesHoldTheirEntriesWithGifAndPngCrossed)
{
    EXPECT_EQ(FormatEntry(FormatBox::Jpg), ".jpg,");
    EXPECT_EQ(FormatEntry(FormatBox::Jpeg), ".jpeg,");
    EXPECT_EQ(FormatEntry(FormatBox::Gif), ".png,");
    EXPECT_EQ(FormatEntry(FormatBox::Png), ".gif,");
}

TEST(WebsiteFormats, TickAppendsAndUntickRemovesEveryOccurrence)
{
    QString list = ".jpg,";
    // Ticking appends the entry at the end, so the order follows the ticks: re-ticking Jpg below
    // puts it after ".png,".
    list = ToggleFormat(list, FormatEntry(FormatBox::Gif), true);
    EXPECT_EQ(list, ".jpg,.png,");
    list = ToggleFormat(list, FormatEntry(FormatBox::Jpg), false);
    EXPECT_EQ(list, ".png,");
    list = ToggleFormat(list, FormatEntry(FormatBox::Jpg), true);
    EXPECT_EQ(list, ".png,.jpg,");
    // Unticking removes every copy of the entry, not only the first.
    EXPECT_EQ(ToggleFormat(".jpg,.png,.jpg,", ".jpg,", false), ".png,");
    // ".jpeg," is not an occurrence of ".jpg,".
    EXPECT_EQ(ToggleFormat(".jpeg,.jpg,", ".jpg,", false), ".jpeg,");
}

TEST(WebsiteFormats, FormatListSplitsNonStrictWithTrailingEmptyEntry)
{
    TStringList entries;
    entries.SetDelimitedText(".jpg,", u',');
    // The trailing comma yields a second, empty entry, which any reader of the list has to skip;
    // an empty string yields no entries at all.
    ASSERT_EQ(entries.Count(), 2);
    EXPECT_EQ(entries[0], ".jpg");
    EXPECT_EQ(entries[1], "");
    entries.SetDelimitedText("", u',');
    EXPECT_EQ(entries.Count(), 0);
}

TEST(WebsiteSplit, ExtensionsAndQuotesEndTheirLines)
{
    TStringList page;
    // SetText first makes two lines at the CR LF. Splitting then ends a piece after each quote and
    // after a lowercase ".jpg", ".png", ".gif" or ".jpeg", so "f.JPG</i>" stays whole.
    page.SetText("<img src=\"a/b.jpg\"><p style='x:url(c.png)'>\r\n<i>d.gif e.jpeg f.JPG</i>");
    SplitAtExtensionsAndQuotes(page);
    const QStringList expected{"<img src=\"", "a/b.jpg", "\"",       "><p style='", "x:url(c.png",
                               ")'",          ">",       "<i>d.gif", " e.jpeg",     " f.JPG</i>"};
    EXPECT_EQ(page.items(), expected);
}

// Pairs a page address with the base address expected from it.
struct BaseCase {
    const char *page;
    const char *base;
};

class WebsiteBase : public ::testing::TestWithParam<BaseCase>
{
};

TEST_P(WebsiteBase, DerivedFromThePageAddress)
{
    // After the removals, only one final slash is dropped, so "news//" keeps one.
    EXPECT_EQ(DropFinalSlash(BaseAddressRemovals(GetParam().page)), QString(GetParam().base));
}

INSTANTIATE_TEST_SUITE_P(Cases, WebsiteBase,
                         ::testing::Values(BaseCase{"http://www.example.org/index.html", "www.example.org"},
                                           BaseCase{"http://www.example.org/index.htm", "www.example.org"},
                                           BaseCase{"https://www.example.org/news/", "www.example.org/news"},
                                           BaseCase{"www.example.org/news//", "www.example.org/news/"},
                                           BaseCase{"http://a.org/x/index.html?p=1", "a.org/x?p=1"},
                                           // Every occurrence goes, wherever it stands.
                                           BaseCase{"http://a.org/?u=http://b.org/", "a.org/?u=b.org"},
                                           // "/index.html" first, so "/index.htm" cannot leave an "l" behind.
                                           BaseCase{"a.org/index.html/index.htm", "a.org"}, BaseCase{"/", ""},
                                           BaseCase{"", ""}));

struct CleanCase {
    const char *item;
    const char *cleaned;
};

class WebsiteClean : public ::testing::TestWithParam<CleanCase>
{
};

TEST_P(WebsiteClean, CandidateBecomesAnAddress)
{
    EXPECT_EQ(CleanCandidate(GetParam().item), QString(GetParam().cleaned));
}

// Text before "url(" stays, followed by CR LF, and an empty remainder adds nothing; ".." is
// removed anywhere, so "a/../b" becomes "a//b", three dots leave one and four leave none; leading
// blanks, relative prefixes and the final line break go.
INSTANTIATE_TEST_SUITE_P(Cases, WebsiteClean,
                         ::testing::Values(CleanCase{"color:red;background:url(images/a01.jpg",
                                                     "color:red;\r\nimages/a01.jpg"},
                                           CleanCase{"background-image:url(/img/b.png", "img/b.png"},
                                           CleanCase{"http://img.example.com/p/a.jpg", "img.example.com/p/a.jpg"},
                                           CleanCase{"https://img.example.com/p/a.jpg", "img.example.com/p/a.jpg"},
                                           CleanCase{" \t../up/a.jpg", "up/a.jpg"}, CleanCase{"a/../b.jpg", "a//b.jpg"},
                                           CleanCase{"x...y.jpg", "x.y.jpg"}, CleanCase{"x....y.jpg", "xy.jpg"},
                                           CleanCase{"  img/a.jpg\r\n", "img/a.jpg"}, CleanCase{"\"", "\""}));

// The reduction of a leading relative prefix: what it hands on is completed later
// as "http://" + text or "http://" + base + "/" + text, so every prefix must go.
class WebsitePrefix : public ::testing::TestWithParam<CleanCase>
{
};

TEST_P(WebsitePrefix, LeadingPrefixIsTakenOff)
{
    // Only a leading run of slashes, "./" and "../" is taken off; ".hidden" and an inner "./"
    // stay.
    EXPECT_EQ(ReduceLeadingPrefix(GetParam().item), QString(GetParam().cleaned));
}

INSTANTIATE_TEST_SUITE_P(Cases, WebsitePrefix,
                         ::testing::Values(CleanCase{"/img/a.jpg", "img/a.jpg"},
                                           CleanCase{"//cdn.example.com/a.jpg", "cdn.example.com/a.jpg"},
                                           CleanCase{"///a.jpg", "a.jpg"}, CleanCase{"./img/a.jpg", "img/a.jpg"},
                                           CleanCase{"../img/a.jpg", "img/a.jpg"},
                                           CleanCase{"/../img/a.jpg", "img/a.jpg"},
                                           CleanCase{"//../img/a.jpg", "img/a.jpg"}, CleanCase{"/./a.jpg", "a.jpg"},
                                           CleanCase{".hidden/a.jpg", ".hidden/a.jpg"},
                                           CleanCase{"img/./a.jpg", "img/./a.jpg"}, CleanCase{"/", ""}));

TEST(WebsiteClean, DotsBroughtTogetherByTheSchemeRemovalReachThePrefixStep)
{
    // ".." is removed before the schemes, so ".http://./" only becomes "../" afterwards.
    EXPECT_EQ(CleanCandidate(".http://./img/a.jpg"), "img/a.jpg");
    EXPECT_EQ(CleanCandidate("/.https://./img/a.jpg"), "img/a.jpg");
}

TEST(WebsiteClean, ProtocolRelativeAddressComesOutWithItsHost)
{
    const QString cleaned = CleanCandidate("//cdn.example.com/p/a.jpg");
    EXPECT_EQ(cleaned, "cdn.example.com/p/a.jpg");
    // The ".com" in the cleaned text makes it count as its own host, so the base is not put in
    // front.
    EXPECT_EQ(AbsoluteAddress(cleaned, "www.example.org"), "http://cdn.example.com/p/a.jpg");
}

// One input line and base, with the expected results of AbsoluteAddress and CorrectedAddress.
struct AddressCase {
    const char *line;
    const char *base;
    const char *website;
    const char *corrected;
};

class WebsiteAddress : public ::testing::TestWithParam<AddressCase>
{
};

TEST_P(WebsiteAddress, MadeAbsolute)
{
    const AddressCase &c = GetParam();
    EXPECT_EQ(AbsoluteAddress(c.line, c.base), QString(c.website));
    EXPECT_EQ(CorrectedAddress(c.line, c.base), QString(c.corrected));
}

// Text containing ".com" or ".cn" anywhere, even in "x.company", is treated as its own host.
// ".net" counts for AbsoluteAddress only, since CorrectedAddress puts it under the base. The base
// is joined verbatim, so a scheme or slash in it is doubled, and the match is case-sensitive.
INSTANTIATE_TEST_SUITE_P(
    Cases, WebsiteAddress,
    ::testing::Values(
        AddressCase{"img.a.com/x.jpg", "b.org", "http://img.a.com/x.jpg", "http://img.a.com/x.jpg"},
        AddressCase{"img/x.company/a.jpg", "b.org", "http://img/x.company/a.jpg", "http://img/x.company/a.jpg"},
        AddressCase{"img.a.cn/x.jpg", "b.org", "http://img.a.cn/x.jpg", "http://img.a.cn/x.jpg"},
        AddressCase{"img.a.net/x.jpg", "b.org", "http://img.a.net/x.jpg", "http://b.org/img.a.net/x.jpg"},
        AddressCase{"images/a01.jpg", "b.org/news", "http://b.org/news/images/a01.jpg",
                    "http://b.org/news/images/a01.jpg"},
        AddressCase{" images/a.jpg", "b.org", "http://b.org/ images/a.jpg", "http://b.org/ images/a.jpg"},
        AddressCase{"images/a.jpg", "http://b.org/", "http://http://b.org//images/a.jpg",
                    "http://http://b.org//images/a.jpg"},
        AddressCase{"images/a.jpg", "", "http:///images/a.jpg", "http:///images/a.jpg"},
        AddressCase{"http://a.com/x.jpg", "b.org", "http://http://a.com/x.jpg", "http://http://a.com/x.jpg"},
        // Case-sensitive.
        AddressCase{"IMG.A.COM/x.jpg", "b.org", "http://b.org/IMG.A.COM/x.jpg", "http://b.org/IMG.A.COM/x.jpg"}));
