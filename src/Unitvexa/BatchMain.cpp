#include "Unitsave.h"
#include "Unitvexa.h"

#include "Unitvexa/BatchShared.h"
#include "collect/Rules.h"
#include "collect/Sites.h"
#include "collect/description.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "platform/Text.h"
#include "routines/Routines.h"

// Batch main pictures: every address line of mmo1 becomes a product folder named after the
// page title, with the gallery pictures in "主图" and the colour-variant pictures in "颜色图".
void Tfrmvexa::btn5Click(QObject *)
{
    ClearRows();
    g1->SetProgress(0);
    const int count = MemoLines(mmo1).Count();
    for (int i = 0; i < count; ++i) {
        const QString line = batch::MemoLine(MemoLines(mmo1), i);
        TStringList page;
        page.SetText(UrlGetStr(line, false));
        const QString pageText = page.Text();

        const QString rawTitle = PageTitle(pageText);
        lbl8->setText(description::ShownTitle(rawTitle));
        const QString title = description::ProductFolderName(rawTitle);

        const QString productFolder = batch::ProductFolder(frmsave->edtdir->text(), title);
        batch::MakeProductFolders(productFolder, {QStringLiteral("主图"), QStringLiteral("颜色图")});

        TStringList mainList, colourList;
        if (const Site *site = RecognizeSite(line)) {
            const SiteBlocks blocks = CutBlocks(pageText, *site);
            mainList = CleanPictureAddresses(blocks.gallery);
            colourList = CleanPictureAddresses(blocks.colour);
        }
        Application::ProcessMessages();
        RemoveDuplicates(mainList, batch::ResponsiveStep());
        RemoveDuplicates(colourList, batch::ResponsiveStep());

        // The JD rewrite goes by the title here, whatever site the address names.
        const bool jd = Pos(QStringLiteral("京东"), title) > 0;
        const auto prepare = [jd](const QString &item) { return jd ? JdRewrite(item) : item; };
        batch::DownloadNumbered(*this, mainList, productFolder + QStringLiteral("/主图/"), prepare);
        g1->SetProgress(0);
        batch::DownloadNumbered(*this, colourList, productFolder + QStringLiteral("/颜色图/"), prepare);
    }
    Inform(this, QStringLiteral("批量主图采集完毕！"));
    shell().open(batch::SaveRootFolder(frmsave->edtdir->text()));
}
