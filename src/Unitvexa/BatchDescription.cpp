#include "Unitsave.h"
#include "Unitvexa.h"

#include "Unitvexa/BatchShared.h"
#include "collect/Rules.h"
#include "collect/description.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "routines/Routines.h"

using namespace description;

namespace
{
// Keeps the items that pass, processing pending messages after each one examined.
TStringList Filter(const TStringList &list, const std::function<bool(const QString &)> &keep)
{
    TStringList kept;
    for (const QString &item : list.items()) {
        if (keep(item))
            kept.Add(item);
        Application::ProcessMessages();
    }
    return kept;
}
} // namespace

// Batch product descriptions: every address line of mmomiaoshu becomes a product folder named
// after the page title, with the gallery, colour-variant and description pictures and the
// description document itself. The title, not the address, chooses the site.
void Tfrmvexa::btn6Click(QObject *)
{
    ClearRows();
    const int count = MemoLines(mmomiaoshu).Count();
    for (int i = 0; i < count; ++i) {
        const QString line = batch::MemoLine(MemoLines(mmomiaoshu), i);
        TStringList page;
        page.SetText(UrlGetStr(line, false));
        Application::ProcessMessages();

        const QString rawTitle = PageTitle(page.Text());
        lblmiaoshubiaoti->setText(ShownTitle(rawTitle));
        const QString title = ProductFolderName(rawTitle);

        const DescriptionBlocks blocks = CutDescriptionBlocks(page.Text(), title);
        TStringList strzhutu, stryansetu;
        strzhutu.SetText(blocks.gallery);
        stryansetu.SetText(blocks.colour);
        page.SetText(SplitScriptBlock(blocks.script));

        const QString baocun = batch::ProductFolder(frmsave->edtdir->text(), title);
        batch::MakeProductFolders(baocun, {QStringLiteral("主图"), QStringLiteral("描述"), QStringLiteral("颜色图")});
        const TStringList strjieshou = page;

        strzhutu.SetText(CleanBlock(strzhutu.Text()));
        stryansetu.SetText(CleanBlock(stryansetu.Text()));
        Application::ProcessMessages();

        // The description address lines stand first in the main list, then the gallery.
        TStringList strdizhi =
            Filter(strjieshou, [&](const QString &item) { return IsDescriptionAddressLine(title, item); });
        for (const QString &item : strzhutu.items()) {
            if (IsPictureLine(item)) {
                strdizhi.Add(item);
                Application::ProcessMessages();
            }
        }
        stryansetu = Filter(stryansetu, IsPictureLine);
        RemoveDuplicates(stryansetu, batch::ResponsiveStep());

        g1->SetProgress(0);
        batch::DownloadNumbered(*this, stryansetu, baocun + QStringLiteral("/颜色图/"), ColourItemAddress);

        strdizhi.SetText(CleanMainListText(strdizhi.Text()));
        RemoveDuplicates(strdizhi, batch::ResponsiveStep());
        g1->SetProgress(0);
        batch::DownloadNumbered(*this, strdizhi, baocun + QStringLiteral("/主图/"),
                                [&](const QString &item) { return MainItemAddress(title, item); });

        // An empty main list ends the batch here with the list's index error.
        const QString des = strdizhi[0];
        TStringList strmiaoshu;
        strmiaoshu.SetText(StripDescriptionWrapper(UrlGetStr(des, false)));
        strmiaoshu.SaveToFile(baocun + QStringLiteral("/[源描述].txt"));

        strmiaoshu.SetText(SplitDescription(title, strmiaoshu.Text()));
        TStringList strmiaoshutu;
        for (const QString &item : strmiaoshu.items())
            if (IsDescriptionPictureLine(item))
                strmiaoshutu.Add(item);
        g1->SetProgress(0);
        batch::DownloadNumbered(*this, strmiaoshutu, baocun + QStringLiteral("/描述/"),
                                [&](const QString &item) { return DescriptionPictureAddress(title, item); });
    }
    Inform(this, QStringLiteral("批量描述、主图、颜色图采集完毕！"));
    shell().open(batch::SaveRootFolder(frmsave->edtdir->text()));
}
