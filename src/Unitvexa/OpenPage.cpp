#include "Unitvexa.h"

#include "collect/Rules.h"
#include "collect/Sites.h"
#include "platform/Dialogs.h"
#include "platform/Text.h"
#include "routines/Routines.h"

namespace {
const QString JdDomainKey()
{
    for (const Site &site : SiteTable())
        if (site.id == SiteId::JD)
            return site.domainKey;
    return QString();
}

// The five replacements of the clean-up, the list's text set back after each one.
void CleanUp(TStringList &pictures)
{
    static const QList<QPair<QString, QString>> replacements = {
        {QStringLiteral("//"), QStringLiteral("http://")},
        {QStringLiteral("http://"), QStringLiteral("\r\nhttp://")},
        {QStringLiteral(".jpg"), QStringLiteral(".jpg\r\n")},
        {QStringLiteral("400x400.jpg"), QStringLiteral("jpg")},
        {QStringLiteral("60x60.jpg"), QStringLiteral("jpg")},
    };
    for (const auto &[from, to] : replacements)
        pictures.SetText(StringReplace(pictures.Text(), from, to));
}

// Runs the gauge up to the length of the root element's text, one step per character.
// The text cannot change meanwhile (no message is processed), so it is read once and the
// click stays linear in its length.
void AnimateGauge(TWebBrowser *browser, TGauge *gauge)
{
    if (!browser->HasDocument())
        return;
    const int length = int(browser->RootOuterText().size());
    for (int step = 0; step < length; ++step) {
        const int shown = gauge->PercentDone();
        gauge->SetMaxValue(length);
        gauge->SetProgress(gauge->Progress() + 1);
        // No message is processed during the click; the gauge paints each new percentage itself.
        if (gauge->PercentDone() != shown)
            gauge->repaint();
    }
}
} // namespace

void Tfrmvexa::btn1Click(QObject *)
{
    TStringList page;
    TStringList pictures;
    ClearRows();

    page.SetText(UrlGetStr(edturl->text(), false));
    wb1->SetSilent(true);

    const QString address = Trim(edturl->text());
    const bool jd = Pos(JdDomainKey(), address) > 0;
    QString siteName;
    if (const Site *site = RecognizeSite(address)) {
        siteName = site->name;
        const SiteBlocks blocks = CutBlocks(page.Text(), *site);
        pictures.SetText(blocks.gallery);
        if (site->id == SiteId::Taobao || site->id == SiteId::Tmall)
            pictures.SetText(pictures.Text() + blocks.colour);
    }
    CleanUp(pictures);
    RemoveDuplicates(pictures);

    QString title = Trim(PageTitle(page.Text()));
    if (jd)
        title = DecodeJdTitle(title);
    lbl7->setText(QStringLiteral("当前采集页面：") + title);

    int k = 0;
    for (int i = 0; i < pictures.Count(); ++i) {
        if (Pos(QStringLiteral("http://"), pictures[i]) == 0 || Pos(QStringLiteral(".jpg"), pictures[i]) == 0)
            continue;
        if (jd)
            pictures[i] = JdRewrite(pictures[i]);
        AddRow(QStringLiteral("NO.") + IntToStr(k + 1), pictures[i], QStringLiteral("商品『1』"), siteName);
        ++k;
    }

    wb1->Navigate(edturl->text());
    g1->SetProgress(0);
    AnimateGauge(wb1, g1);
    if (g1->Progress() == g1->MaxValue())
        Inform(this, QStringLiteral("打开完毕点击解析！"));
}
