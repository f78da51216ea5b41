// Address correction: rebuilds the result list from the lines of mmoweb and the base address.
#include "Unitvexa.h"

#include "collect/website.h"
#include "platform/Dialogs.h"
#include "platform/Text.h"

void Tfrmvexa::btn16Click(QObject *)
{
    // 1.
    TStringList strwangzhi;
    ClearRows();
    g1->SetProgress(0);

    // 2. Lines longer than 5 characters, untrimmed; no clean-up, no de-duplication.
    const TStringList lines = MemoLines(mmoweb);
    for (int i = 0; i < lines.Count(); ++i)
        if (lines[i].size() > 5)
            strwangzhi.Add(lines[i]);

    // 4. Rows, numbered without gaps.
    const QString base = edtjiucuo->text();
    const int count = strwangzhi.Count();
    for (int k = 0; k < count; ++k) {
        AddRow(QStringLiteral("NO.") + IntToStr(k + 1), website::CorrectedAddress(strwangzhi[k], base),
               QStringLiteral("图片"), QStringLiteral("网站"));
        g1->SetProgress(g1->Progress() + 1);
        g1->SetMaxValue(count);
    }

    // 5., 6.
    pgc2->setCurrentWidget(ts3);
    Inform(this, QStringLiteral("纠错完毕，验看效果吧！"));
}
