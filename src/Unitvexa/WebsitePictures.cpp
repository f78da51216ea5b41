// Website pictures: the picture addresses that stand in a page's HTML text, by format.
#include "Unitvexa.h"

#include "collect/Rules.h"
#include "collect/website.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Memo.h"
#include "platform/Text.h"
#include "routines/Routines.h"

#include <QTextDocument>

namespace
{

// Reads the lines of a memo one by one while the user may edit it between reads: the memo
// is split again only after its text has changed.
class LiveMemoLines
{
  public:
    explicit LiveMemoLines(const QPlainTextEdit *memo) : m_memo(memo)
    {
        QObject::connect(memo->document(), &QTextDocument::contentsChanged, &m_context, [this] { m_stale = true; });
    }
    int Count() { return refresh().Count(); }
    // A line past the memo's end reads as an empty line.
    QString Line(int i)
    {
        const TStringList &lines = refresh();
        return i < lines.Count() ? lines[i] : QString();
    }

  private:
    const TStringList &refresh()
    {
        if (m_stale) {
            m_lines = Tfrmvexa::MemoLines(m_memo);
            m_stale = false;
        }
        return m_lines;
    }
    const QPlainTextEdit *m_memo;
    QObject m_context; // ends the connection with this reader
    TStringList m_lines;
    bool m_stale = true;
};

// A format box's entry follows its new state in the format list.
void KeepFormat(QLineEdit *formatList, const QCheckBox *box, website::FormatBox format)
{
    formatList->setText(website::ToggleFormat(formatList->text(), website::FormatEntry(format), box->isChecked()));
}

} // namespace

void Tfrmvexa::chk3Click(QObject *)
{
    KeepFormat(edtgeshi, chk3, website::FormatBox::Jpg);
}

void Tfrmvexa::chk4Click(QObject *)
{
    KeepFormat(edtgeshi, chk4, website::FormatBox::Jpeg);
}

void Tfrmvexa::chk5Click(QObject *)
{
    KeepFormat(edtgeshi, chk5, website::FormatBox::Gif);
}

void Tfrmvexa::chk6Click(QObject *)
{
    KeepFormat(edtgeshi, chk6, website::FormatBox::Png);
}

void Tfrmvexa::btn8Click(QObject *)
{
    // Every list is this run's own: a click meanwhile starts a complete run of its own.
    TStringList stryuanma, strgeshi, strjiequ, strwangzhi;

    // 1. Fetch, as typed.
    stryuanma.SetText(UrlGetStr(edtweb->text(), false));

    // 2. Title.
    lblwebname->setText(Trim(PageTitle(stryuanma.Text())));

    // 3. Line breaks after every extension and every quote.
    website::SplitAtExtensionsAndQuotes(stryuanma);

    // 4. Base address.
    edtjiucuo->setText(website::BaseAddressRemovals(edtweb->text()));

    // 5.
    ClearRows();

    // 6. Final "/".
    edtjiucuo->setText(website::DropFinalSlash(edtjiucuo->text()));

    // 7.
    g1->SetProgress(0);

    // 8. Format entries, split once for the whole run.
    strgeshi.SetDelimitedText(edtgeshi->text(), u',');

    // 9. Candidates: once for every entry that occurs.
    for (int i = 0; i < stryuanma.Count(); ++i) {
        for (int j = 0; j < strgeshi.Count(); ++j) {
            if (Pos(strgeshi[j], stryuanma[i]) > 0)
                strjiequ.Add(stryuanma[i]);
            Application::ProcessMessages();
        }
    }

    // 10. Clean-up.
    for (int i = 0; i < strjiequ.Count(); ++i) {
        strjiequ[i] = website::CleanCandidate(strjiequ[i]);
        Application::ProcessMessages();
    }

    // 11. Memo.
    TMemo::SetText(mmoweb, strjiequ.Text());

    // 12. Addresses: the memo's lines as they stand when each is read.
    LiveMemoLines memoLines(mmoweb);
    const int lineCount = memoLines.Count();
    for (int i = 0; i < lineCount; ++i) {
        const QString line = memoLines.Line(i);
        if (line.size() > 5)
            strwangzhi.Add(line);
        Application::ProcessMessages();
    }

    // 13. De-duplication, window messages handled after each address, once a frame.
    RemoveDuplicates(strwangzhi, Application::FrameMessages::Stepper());

    // 14. Rows, numbered by position; short addresses leave a gap.
    const int addressCount = strwangzhi.Count();
    for (int i = 0; i < addressCount; ++i) {
        const QString &address = strwangzhi[i];
        if (address.size() <= 12)
            continue;
        AddRow(QStringLiteral("NO.") + IntToStr(i + 1), website::AbsoluteAddress(address, edtjiucuo->text()),
               QStringLiteral("图片"), QStringLiteral("网站"));
        g1->SetProgress(g1->Progress() + 1);
        g1->SetMaxValue(addressCount);
        lblzhang->setText(IntToStr(g1->Progress()));
        Application::ProcessMessages();
    }

    // 15.
    Inform(this, QStringLiteral("页面主图采集完毕！"));

    // 16.
    pgc2->setCurrentWidget(ts3);
}
