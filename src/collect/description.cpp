/*
 * Holds the rules of the batch-description mode. The site is chosen by words in the page title
 * through DescriptionSites. CutDescriptionBlocks takes the gallery markers from the shared site
 * table and the colour and script markers from its own row. The remaining functions form the text
 * pipeline: splitting blocks into lines, picking picture and description-address lines, stripping
 * and splitting the description document, and putting "http:" in front where the site's addresses
 * lack it. The functions hold no state.
 */
#include "collect/description.h"

#include "collect/Rules.h"
#include "platform/Text.h"
#include "routines/Routines.h"

namespace description
{

namespace
{
const QString CrLf = QStringLiteral("\r\n");

bool Contains(const QString &text, const QString &sub)
{
    // A Pos result above zero means the text contains sub.
    return Pos(sub, text) > 0;
}

bool ContainsAny(const QString &text, std::initializer_list<const char16_t *> subs)
{
    for (const char16_t *sub : subs)
        if (Contains(text, QString::fromUtf16(sub)))
            return true;
    return false;
}

const Site &SharedSite(SiteId id)
{
    // Each of the four ids used in DescriptionSites is present in SiteTable, so those rows never
    // reach the fallback to the first entry.
    for (const Site &site : SiteTable())
        if (site.id == id)
            return site;
    return SiteTable().first();
}
} // namespace

QString ShownTitle(const QString &rawTitle)
{
    return StringReplace(StringReplace(rawTitle, QStringLiteral("/"), QStringLiteral("-")), QStringLiteral("\\"),
                         QStringLiteral("-"));
}

QString ProductFolderName(const QString &rawTitle)
{
    const QString name = CleanFolderName(rawTitle);
    // Only a name made of exactly "." or ".." after trimming is changed. For example, the title "
    // .. " trims to ".." and becomes "--".
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return StringReplace(name, QStringLiteral("."), QStringLiteral("-"));
    return name;
}

const QList<DescriptionSite> &DescriptionSites()
{
    // The colour start markers here stop before the class's closing characters, so they match as
    // prefixes of the tag. The 1688 script markers cut out the value of the data-tfs-url
    // attribute.
    static const QList<DescriptionSite> table{
        {QStringLiteral("淘宝网"), SiteId::Taobao, QStringLiteral("<dl class=\"J_Prop tb-prop tb-clear  J_Prop_Color"),
         QStringLiteral("</dl>"), QStringLiteral("<script>"), QStringLiteral("</script>")},
        {QStringLiteral("天猫"), SiteId::Tmall, QStringLiteral("<dl class=\"tb-prop tm-sale-prop tm-clear tm-img-prop"),
         QStringLiteral("</dl>"), QStringLiteral("TShop.Setup("), QStringLiteral("</script>")},
        {QStringLiteral("京东"), SiteId::JD, QString(), QString(), QStringLiteral("<script>"),
         QStringLiteral("</script>")},
        {QStringLiteral("阿里巴巴"), SiteId::Alibaba1688, QString(), QString(), QStringLiteral("data-tfs-url=\""),
         QStringLiteral("\" data-enable=\"true\">")},
    };
    return table;
}

const DescriptionSite *DescriptionSiteByTitle(const QString &title)
{
    // The rows are tried in table order, and the first key the title contains decides the site.
    for (const DescriptionSite &row : DescriptionSites())
        if (Contains(title, row.titleKey))
            return &row;
    return nullptr;
}

DescriptionBlocks CutDescriptionBlocks(const QString &pageText, const QString &title)
{
    const DescriptionSite *row = DescriptionSiteByTitle(title);
    if (!row)
        return {QString(), QString(), pageText};
    const Site &site = SharedSite(row->site);
    DescriptionBlocks blocks;
    // Gallery markers come from the shared site table, so both modes cut the same gallery block
    // for a site.
    blocks.gallery = SubString(pageText, site.galleryStart, site.galleryEnd);
    if (!row->colourStart.isEmpty())
        blocks.colour = SubString(pageText, row->colourStart, row->colourEnd);
    blocks.script = SubString(pageText, row->scriptStart, row->scriptEnd);
    return blocks;
}

QString SplitScriptBlock(const QString &text)
{
    // For example, "a//b'c" becomes "a" CR LF "//b" CR LF "'c".
    QString s = StringReplace(text, QStringLiteral("//"), CrLf + QStringLiteral("//"));
    return StringReplace(s, QStringLiteral("'"), CrLf + QStringLiteral("'"));
}

QString CleanBlock(const QString &text)
{
    QString s = SplitScriptBlock(text);
    // Addresses stay protocol-relative here, and "http:" is added later by MainItemAddress or
    // ColourItemAddress. The "400x400.jpg" and "60x60.jpg" remnants are left as lines like "_jpg".
    // Such a line holds no ".jpg", so IsPictureLine rejects it.
    s = StringReplace(s, QStringLiteral(".jpg"), QStringLiteral(".jpg") + CrLf);
    s = StringReplace(s, QStringLiteral("400x400.jpg"), QStringLiteral("jpg"));
    return StringReplace(s, QStringLiteral("60x60.jpg"), QStringLiteral("jpg"));
}

bool IsDescriptionAddressLine(const QString &title, const QString &line)
{
    // Tmall and Taobao titles are tested first. They match on "淘宝" without "网", and their address
    // lines are told apart only by holding "dsc".
    if (ContainsAny(title, {u"天猫", u"淘宝"}))
        return Contains(line, QStringLiteral("dsc"));
    if (Contains(title, QStringLiteral("京东")))
        return Contains(line, QString::fromUtf16(JdDescriptionHost));
    if (Contains(title, QStringLiteral("阿里巴巴")))
        return Contains(line, QString::fromUtf16(PictureHost1688));
    return false;
}

bool IsPictureLine(const QString &line)
{
    return ContainsAny(line, {u".jpg", u".png", u".gif"});
}

QString CleanMainListText(const QString &text)
{
    // For example, a script array item `"//h/p.jpg",]` becomes `//h/p.jpg`.
    QString s = StringReplace(text, QStringLiteral(","), QString());
    s = StringReplace(s, QStringLiteral("]"), QString());
    return StringReplace(s, QStringLiteral("\""), QString());
}

QString MainItemAddress(const QString &title, const QString &item)
{
    const QString address = Contains(title, QStringLiteral("京东")) ? JdRewrite(item) : item;
    return QStringLiteral("http:") + address;
}

QString ColourItemAddress(const QString &item)
{
    return QStringLiteral("http:") + item;
}

QString StripDescriptionWrapper(const QString &document)
{
    // Both texts are removed wherever they occur, not just at the document's ends.
    return StringReplace(StringReplace(document, QStringLiteral("var desc='"), QString()), QStringLiteral("';"),
                         QString());
}

QString SplitDescription(const QString &title, const QString &document)
{
    QString s = document;
    for (const char16_t *ext : {u".jpg", u".png", u".gif"})
        s = StringReplace(s, QString::fromUtf16(ext), QString::fromUtf16(ext) + CrLf);
    if (ContainsAny(title, {u"天猫", u"淘宝", u"阿里巴巴"}))
        return StringReplace(s, QStringLiteral("http"), CrLf + QStringLiteral("http"));
    if (Contains(title, QStringLiteral("京东")))
        return StringReplace(s, QStringLiteral("//"), CrLf + QStringLiteral("//"));
    return s;
}

bool IsDescriptionPictureLine(const QString &line)
{
    return ContainsAny(line, {u"http", u"//"});
}

QString DescriptionPictureAddress(const QString &title, const QString &item)
{
    return Contains(title, QStringLiteral("京东")) ? QStringLiteral("http:") + item : item;
}

} // namespace description
