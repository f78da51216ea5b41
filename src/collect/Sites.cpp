/*
 * Holds the fixed table of four shopping sites: for each, a domain key, gallery and colour-variant
 * block markers, and a display name. RecognizeSite walks the table in order and returns a pointer
 * into it. CutBlocks then uses that row's markers to cut blocks out of a page's text.
 */
#include "collect/Sites.h"

#include "platform/Text.h"
#include "routines/Routines.h"

const QList<Site> &SiteTable()
{
    // The table is a function-local static built on the first call. The references and pointers
    // handed out from it stay valid for the rest of the program.
    static const QList<Site> table{
        {SiteId::Taobao, QStringLiteral("taobao.com"),
         QStringLiteral(R"(id="J_UlThumb" class="tb-thumb tb-clearfix">)"), QStringLiteral("<script>"),
         QStringLiteral(R"(<dl class="J_Prop tb-prop tb-clear  J_Prop_Color ">)"), QStringLiteral("</dl>"),
         QStringLiteral("淘宝")},
        {SiteId::Tmall, QStringLiteral("tmall.com"),
         QStringLiteral(R"(<ul id="J_UlThumb" class="tb-thumb tm-clear">)"), QStringLiteral("</ul>"),
         QStringLiteral(R"(<dl class="tb-prop tm-sale-prop tm-clear tm-img-prop ">)"), QStringLiteral("</dl>"),
         QStringLiteral("天猫")},
        {SiteId::JD, QStringLiteral("jd.com"),
         QStringLiteral(R"(<div class="spec-items">)"), QStringLiteral("</div>"),
         QString(), QString(),
         QStringLiteral("京东")},
        {SiteId::Alibaba1688, QStringLiteral("1688.com"),
         QStringLiteral(R"(<div class="tab-content-container">)"), QStringLiteral(R"(<div class="obj-fav">)"),
         QString(), QString(),
         QStringLiteral("1688")},
    };
    return table;
}

const Site *RecognizeSite(const QString &address)
{
    const QString trimmed = Trim(address);
    // A Pos result above zero means the key was found. The first row that matches wins, so an
    // address holding both "taobao.com" and "tmall.com" counts as Taobao.
    for (const Site &site : SiteTable())
        if (Pos(site.domainKey, trimmed) > 0)
            return &site;
    return nullptr;
}

QString SiteName(const QString &address)
{
    const Site *site = RecognizeSite(address);
    return site ? site->name : QString();
}

SiteBlocks CutBlocks(const QString &pageText, const Site &site)
{
    SiteBlocks blocks;
    blocks.gallery = SubString(pageText, site.galleryStart, site.galleryEnd);
    // Only Taobao and Tmall have colour markers. For JD and 1688, colour stays empty without
    // searching the page.
    if (!site.colourStart.isEmpty())
        blocks.colour = SubString(pageText, site.colourStart, site.colourEnd);
    return blocks;
}
