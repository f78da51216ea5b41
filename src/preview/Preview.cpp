/*
 * Builds the HTML lines of the preview pages from rows of caption and address. The two thumbnail
 * pages share one box shape and one style block; they differ only in how the caption is written.
 * The natural-size and one-picture pages are plain lists of img lines. Each page comes back as a
 * TStringList, one string per line.
 */
#include "preview/Preview.h"

#include "platform/Text.h"

namespace Preview {

namespace {
QString boxWithLabel(const QString &address, const QString &label)
{
    return QStringLiteral("<div><img src=\"") + address + QStringLiteral("\" />")
           + QStringLiteral("<br style=\"padding-top:5px;\">") + label + QStringLiteral("</div>");
}

// The box function chooses the caption style; the boxes keep the rows' order.
TStringList boxesOf(const QList<Row> &rows, QString (*box)(const QString &, const QString &))
{
    TStringList boxes;
    for (const Row &row : rows)
        boxes.Add(box(row.address, row.caption));
    return boxes;
}
} // namespace

QString ThumbnailBox(const QString &address, const QString &caption)
{
    return boxWithLabel(address, QStringLiteral(" 『") + caption + QStringLiteral("』"));
}

QString ParsedThumbnailBox(const QString &address, const QString &caption)
{
    return boxWithLabel(address, caption + QStringLiteral(" [ ") + QStringLiteral("图片") + QStringLiteral(" ]"));
}

QString ThumbnailStyle(const QString &heightText)
{
    // Parsing comes first, so a bad height throws before any text is built. The typed text, not
    // the number, goes into the img rule. For example, "120" gives img height 120px and box height
    // 155px.
    const int height = StrToInt(heightText);
    return QStringLiteral("<style type=\"text/css\">body {background-color: #f1f1f1;text-align:center;}img{height:")
           + heightText + QStringLiteral("px;}")
           + QStringLiteral("div{px;float:left;margin:5px;font-family:\"微软雅黑\";font-size:14px;height:")
           + IntToStr(qint64(height) + 35) + QStringLiteral("px;background-color:#FFF;}</style>");
}

TStringList ThumbnailPage(const TStringList &boxes, const QString &heightText)
{
    const QString style = ThumbnailStyle(heightText);
    // The style is joined to the first line instead of added as a line of its own, so the page
    // keeps one line per box.
    TStringList page = boxes;
    if (page.Count() == 0)
        page.Add(style);
    else
        page[0] = style + page[0];
    return page;
}

TStringList ThumbnailPage(const QList<Row> &rows, const QString &heightText)
{
    return ThumbnailPage(boxesOf(rows, &ThumbnailBox), heightText);
}

TStringList ParsedThumbnailPage(const QList<Row> &rows, const QString &heightText)
{
    return ThumbnailPage(boxesOf(rows, &ParsedThumbnailBox), heightText);
}

QString NaturalSizeLine(const QString &address)
{
    return QStringLiteral("<img src=\"") + address + QStringLiteral(" \"/>");
}

TStringList NaturalSizePage(const QList<Row> &rows)
{
    TStringList page;
    for (const Row &row : rows)
        page.Add(NaturalSizeLine(row.address));
    return page;
}

TStringList OnePicturePage(const QString &address)
{
    TStringList page;
    // The whole document is a single line of the page.
    page.Add(QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><html><head>"
                            "<meta charset=\"GB2312\"></head><body><img src=\"")
             + address + QStringLiteral("\" width=\"350\"/>") + QStringLiteral("</body></html>"));
    return page;
}

} // namespace Preview
