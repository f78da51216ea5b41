/*
 * Checks the exact bytes that the Preview page builders produce once a page is saved to disk. Each
 * page goes through TStringList::SaveToFile into a temporary folder and is read back, so every
 * expected value includes the "\r\n" after each line and the file's character set. The thumbnail
 * page is a style line followed by one box line per row. The style line writes the typed image
 * height as given, and the box height is that value plus 35. Separate tests cover the
 * parsed-thumbnail boxes, the conversion error on a bad height, the natural-size page and the
 * one-picture page.
 */
#include "platform/Errors.h"
#include "preview/Preview.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using Preview::Row;

namespace {

// The bytes a page has on disk.
QByteArray bytesOf(const TStringList &page)
{
    // The temporary folder lives only until this function returns, so the file is read back before
    // the folder and its file are removed.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Preview.html"));
    page.SaveToFile(path);
    QFile f(path);
    // EXPECT rather than ASSERT, because gtest's fatal assertions only compile in functions
    // returning void; a failed open reads nothing, and the caller's comparison then fails as well.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// The style line is split around the two numbers the cases vary: the image height text and the box
// height.
const QByteArray kStyleHead =
    R"(<style type="text/css">body {background-color: #f1f1f1;text-align:center;}img{height:)";
const QByteArray kStyleMid = R"(px;}div{px;float:left;margin:5px;font-family:"微软雅黑";font-size:14px;height:)";
const QByteArray kStyleTail = "px;background-color:#FFF;}</style>";

// The box height is passed in rather than computed, so each case states the number it expects,
// e.g. "200" with "235" or "-40" with "-5" (height plus 35).
QByteArray style(const QByteArray &h, const QByteArray &boxHeight)
{
    return kStyleHead + h + kStyleMid + boxHeight + kStyleTail;
}

// One thumbnail box holds the image followed by the caption between corner brackets, after a
// blank. The expectations add "\r\n" after each box because each box is one line of the saved
// list.
QByteArray box(const QByteArray &address, const QByteArray &caption)
{
    return R"(<div><img src=")" + address + R"(" /><br style="padding-top:5px;"> )" + QByteArray("『") + caption
           + QByteArray("』</div>");
}

// name labels the case in gtest output, rows and height are the builder's inputs, and expected is
// the whole file content.
struct ThumbCase {
    const char *name;
    QList<Row> rows;
    QString height;
    QByteArray expected;
};

// gtest finds this overload by argument-dependent lookup and prints only the case name instead of
// a byte dump of the struct.
void PrintTo(const ThumbCase &c, std::ostream *os)
{
    *os << c.name;
}

class ThumbnailBytes : public ::testing::TestWithParam<ThumbCase> {};

TEST_P(ThumbnailBytes, PageHasExactBytes)
{
    const ThumbCase &c = GetParam();
    EXPECT_EQ(bytesOf(Preview::ThumbnailPage(c.rows, c.height)), c.expected);
}

// The last argument turns each case name into the test name suffix, so the names must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Pages, ThumbnailBytes,
    ::testing::Values(
        ThumbCase{"DefaultsTwoRows",
                  {{"NO.1", "http://127.0.0.1/a.jpg"}, {"NO.2", "http://127.0.0.1/b.png"}},
                  "200",
                  style("200", "235") + box("http://127.0.0.1/a.jpg", "NO.1") + "\r\n"
                      + box("http://127.0.0.1/b.png", "NO.2") + "\r\n"},
        ThumbCase{"Height150", {{"NO.1", "x.jpg"}}, "150", style("150", "185") + box("x.jpg", "NO.1") + "\r\n"},
        // After NO.2 of three rows was deleted the captions keep their gap.
        ThumbCase{"DeletedRowKeepsCaptions",
                  {{"NO.1", "a.jpg"}, {"NO.3", "c.jpg"}},
                  "200",
                  style("200", "235") + box("a.jpg", "NO.1") + "\r\n" + box("c.jpg", "NO.3") + "\r\n"},
        ThumbCase{"EmptyListIsStyleAlone", {}, "200", style("200", "235") + "\r\n"},
        // The height is written as typed; only the box height is computed from its value.
        ThumbCase{"HeightAsTyped", {}, "0200", style("0200", "235") + "\r\n"},
        ThumbCase{"NegativeHeight", {}, "-40", style("-40", "-5") + "\r\n"},
        // Nothing is escaped: a quote in an address ends the attribute early.
        ThumbCase{"QuoteNotEscaped",
                  {{"NO.1", R"(http://h/a"b<&>.jpg)"}},
                  "200",
                  style("200", "235") + box(R"(http://h/a"b<&>.jpg)", "NO.1") + "\r\n"}),
    [](const auto &info) { return std::string(info.param.name); });

// The parsed variant writes the caption directly after the line break with no blank, followed by a
// bracketed picture label instead of the corner brackets.
TEST(ParsedThumbnail, BoxShowsCaptionAndPictureLabel)
{
    const QByteArray expected = style("200", "235")
                                + R"(<div><img src="http://h/1.jpg" /><br style="padding-top:5px;">NO.01 [ )"
                                + QByteArray("图片") + " ]</div>\r\n"
                                + R"(<div><img src="http://h/2.gif" /><br style="padding-top:5px;">NO.02 [ )"
                                + QByteArray("图片") + " ]</div>\r\n";
    EXPECT_EQ(bytesOf(Preview::ParsedThumbnailPage({{"NO.01", "http://h/1.jpg"}, {"NO.02", "http://h/2.gif"}}, "200")),
              expected);
}

// Letters, an empty text, a fraction and a trailing blank all fail; the message quotes the text
// exactly as given.
TEST(ThumbnailStyle, HeightNotAWholeNumberRaisesConversionError)
{
    for (const char *text : {"abc", "", "1.5", "200 "}) {
        try {
            Preview::ThumbnailPage(QList<Row>{{"NO.1", "a.jpg"}}, QString::fromUtf8(text));
            // This line is reached only if no exception was thrown; ADD_FAILURE lets the loop go
            // on to the remaining texts.
            ADD_FAILURE() << "no error for " << text;
        } catch (const EConvertError &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("'%1' is not a valid integer value").arg(QString::fromUtf8(text)));
        }
    }
}

// One img line per row with no caption, and a blank after each address inside the attribute; the
// second row shows a quote in an address written as it stands.
TEST(NaturalSize, LinesHoldTheBlankInsideTheAttribute)
{
    EXPECT_EQ(bytesOf(Preview::NaturalSizePage({{"NO.1", "http://h/a.jpg"}, {"NO.3", "b\"c.png"}})),
              QByteArray("<img src=\"http://h/a.jpg \"/>\r\n<img src=\"b\"c.png \"/>\r\n"));
}

TEST(NaturalSize, EmptyListGivesZeroByteFile)
{
    // With no rows the file is empty, not even a line ending; the thumbnail page, by contrast,
    // always keeps its style line.
    EXPECT_EQ(bytesOf(Preview::NaturalSizePage({})), QByteArray());
}

// The page is saved in the character set it declares, whatever the locale's codec is.
TEST(OnePicture, SingleLineDeclaringGb2312InItsOwnBytes)
{
    struct Case {
        QString address;
        QByteArray bytes;
    };
    // The cases are a plain address, one with wide characters in its path and query, and one with
    // a character outside the basic plane.
    const Case cases[] = {
        {QStringLiteral("http://h/a.jpg"), "http://h/a.jpg"},
        {QStringLiteral("http://h/图/猫.jpg?名=值"), "http://h/\xCD\xBC/\xC3\xA8.jpg?\xC3\xFB=\xD6\xB5"},
        // Beyond GB2312 and GBK: GB18030's four-byte form.
        {QStringLiteral("http://h/\U0001F600.jpg"), "http://h/\x94\x39\xFC\x36.jpg"},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Preview.html"));
        // The character set is passed explicitly to SaveToFile; the expected bytes are the address
        // encoded in that set, whatever the locale's codec is.
        Preview::OnePicturePage(c.address).SaveToFile(path, Preview::OnePicturePageEncoding);
        QFile f(path);
        // ASSERT ends the test here, because comparing the bytes of an unopened file would say
        // nothing.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(),
                  QByteArray(R"(<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN"><html><head>)"
                             R"(<meta charset="GB2312"></head><body><img src=")")
                      + c.bytes + R"(" width="350"/></body></html>)" + "\r\n")
            << c.address.toStdString();
    }
}

} // namespace
