/*
 * Checks the string helpers, integer parsing, line and delimiter splitting of TStringList, and the
 * framework error texts against fixed expected values. Each test builds its input inline and
 * compares the result directly, so the cases are the specification: positions are 1-based,
 * matching is case-sensitive, and invalid input raises a typed exception that carries a fixed
 * message.
 */
#include "platform/Errors.h"
#include "platform/StringList.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

TEST(Text, PosIsOneBasedAndCaseSensitive)
{
    EXPECT_EQ(Pos("b", "abcb"), 2);
    // The third argument starts the search at the third character, so the first "b" is skipped and
    // the second one, at 4, is found.
    EXPECT_EQ(Pos("b", "abcb", 3), 4);
    EXPECT_EQ(Pos("B", "abc"), 0);
    // An empty needle gives 0, not 1.
    EXPECT_EQ(Pos("", "abc"), 0);
    EXPECT_EQ(Copy("abcdef", 2, 3), "bcd");
    // A count that runs past the end is clamped: from position 3, ten characters of "abc" give
    // only "c".
    EXPECT_EQ(Copy("abc", 3, 10), "c");
}

TEST(Text, TrimTakesControlCharactersAndBlanksOnly)
{
    // Tab, CR, LF, space and the control byte are all stripped from both ends, while the inner
    // blank stays.
    EXPECT_EQ(Trim(QString::fromUtf8("\t\r\n x y \x01")), "x y");
    EXPECT_EQ(Trim(QString::fromUtf8("\u3000x")), QString::fromUtf8("\u3000x")); // ideographic blank stays
    // Only ASCII letters are lowered; the umlaut capital comes back unchanged.
    EXPECT_EQ(LowerCase(QString::fromUtf8("ABC\u00C4z")), QString::fromUtf8("abc\u00C4z"));
}

TEST(Text, StrToIntAcceptsWholeNumbersOnly)
{
    struct Case { const char *text; int value; };
    // A leading blank is accepted, and "$" marks hex, so "$1F" is 31; the minimum is written as
    // -2147483647 - 1 because 2147483648 does not fit an int literal.
    for (const Case &c : {Case{"0", 0}, {"-12", -12}, {" 42", 42}, {"2147483647", 2147483647},
                          {"-2147483648", -2147483647 - 1}, {"$1F", 31}})
        EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
    // A trailing blank, one past the maximum, a decimal point or a lone sign all make the whole
    // text invalid.
    for (const char *bad : {"", "abc", "6004abc", "12 ", "2147483648", "1.5", "-"}) {
        try {
            StrToInt(bad);
            ADD_FAILURE() << bad;
        } catch (const EConvertError &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("'%1' is not a valid integer value").arg(bad));
        }
    }
}

TEST(StringList, TextSplitsAtEveryLineBreakAndJoinsWithCrLf)
{
    TStringList l;
    // CR LF, a lone LF and a lone CR each end a line, and the final break adds no empty item.
    l.SetText("a\r\nb\nc\rd\r\n");
    EXPECT_EQ(l.items(), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(l.Text(), "a\r\nb\r\nc\r\nd\r\n");
    // Leading breaks do produce empty items.
    l.SetText("\n\nx");
    EXPECT_EQ(l.items(), (QStringList{"", "", "x"}));
    l.SetText("");
    EXPECT_EQ(l.Count(), 0);
    EXPECT_THROW(l[0], EListError);
}

TEST(StringList, NonStrictDelimitedText)
{
    struct Case { const char *text; QStringList items; };
    const Case cases[] = {
        {".jpg,", {".jpg", ""}},
        {".jpg,.png,", {".jpg", ".png", ""}},
        {"", {}},
        {"  a , b", {"a", "b"}},
        {"a b,c", {"a", "b", "c"}},
        {"\"x,y\",z", {"x,y", "z"}},
        {",a", {"", "a"}},
    };
    for (const Case &c : cases) {
        TStringList l;
        l.SetDelimitedText(c.text);
        EXPECT_EQ(l.items(), c.items) << c.text;
    }
}

TEST(Errors, MessagesCarryTheFrameworkTexts)
{
    // The bad index appears in parentheses.
    EXPECT_EQ(EListError::OutOfBounds(0).Message(), "List index out of bounds (0)");
    EXPECT_EQ(EFCreateError::CannotCreate("/x/y", "No such file").Message(), "Cannot create file \"/x/y\". No such file");
    EXPECT_EQ(EIntfCastError().Message(), "Interface not supported");
}
