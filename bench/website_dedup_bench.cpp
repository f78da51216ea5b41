// Speed of website pictures' de-duplication, on loopback, at 2,000, 4,000, 8,000 and 16,000
// candidate addresses (three of every four new, every fourth repeating an earlier one):
//  - "开始" on the website page in the real main window, the whole click;
//  - the de-duplication alone, on the same address list with the window's message step;
//  - the awk command line keeping first occurrences of the same list, in the same run.
// Each doubling of the list should cost at most 2.5 times as much.
#include "BenchTools.h"
#include "MakerSites.h"
#include "Unitsave.h"
#include "Unitvexa.h"
#include "collect/Rules.h"
#include "platform/Application.h"

#include <QApplication>
#include <QFile>
#include <QProcess>

#include <cstdio>
#include <vector>

namespace
{

constexpr int kRounds = 3;

using bench::median;
using bench::secondsOf;

// Item i names picture i, but every fourth item repeats an earlier item that is new.
QByteArray pageOf(int candidates)
{
    QByteArray page = "<html><head><title>pictures</title></head><body>\n";
    for (int i = 0; i < candidates; ++i) {
        const int picture = i % 4 == 3 ? i / 2 - (i / 2) % 4 : i;
        page += "<img src=\"pics/picture" + QByteArray::number(picture).rightJustified(5, '0') + ".jpg\">\n";
    }
    return page + "</body></html>\n";
}

double awkSeconds(const QStringList &list, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -1;
    file.write(list.join(u'\n').toUtf8() + '\n');
    file.close();
    QProcess awk;
    awk.setStandardOutputFile(QProcess::nullDevice());
    return secondsOf([&] {
        awk.start(QStringLiteral("awk"), {QStringLiteral("!seen[$0]++"), path});
        awk.waitForFinished(-1);
    });
}

void printRatio(double now, double before)
{
    if (before > 0)
        std::printf(" (x%.2f)", now / before);
}

} // namespace

int main(int argc, char **argv)
{
    bench::prepareEnvironment();
    QApplication app(argc, argv);

    bench::Desk desk;
    frmvexa = new Tfrmvexa;
    frmsave = new Tfrmsave;
    frmvexa->show();
    frmvexa->pgc1->setCurrentWidget(frmvexa->tswangzhantu);
    // As every click leaves it, so that the first click is timed like the others.
    frmvexa->pgc2->setCurrentWidget(frmvexa->ts3);

    std::printf("website pictures, N candidate addresses: the click once, the de-duplication and awk median of "
                "%d; (x) against half the addresses\n",
                kRounds);
    std::printf("  %6s %6s %9s  %-18s %-18s %-18s\n", "N", "rows", "messages", "btn8Click", "de-dup alone",
                "awk, same list");
    double clickBefore = 0, dedupBefore = 0, awkBefore = 0;
    for (int n : {2000, 4000, 8000, 16000}) {
        const QString path = QStringLiteral("/site%1/index.html").arg(n);
        desk.server.serve(path, pageOf(n));
        frmvexa->edtweb->setText(desk.server.url(path));

        // The click once (it takes long), then the list it de-duplicated: the memo's lines
        // longer than 5 characters.
        const quint64 epoch = Application::MessagesEpoch();
        const double click = secondsOf([] { frmvexa->btn8->click(); });
        const quint64 handled = Application::MessagesEpoch() - epoch;
        QStringList candidates;
        const TStringList memo = Tfrmvexa::MemoLines(frmvexa->mmoweb);
        for (const QString &line : memo.items())
            if (line.size() > 5)
                candidates.append(line);
        std::vector<double> dedups, awks;
        for (int round = 0; round < kRounds; ++round) {
            QStringList addresses = candidates;
            dedups.push_back(secondsOf([&] { RemoveDuplicates(addresses, Application::FrameMessages::Stepper()); }));
            awks.push_back(awkSeconds(candidates, desk.work.path() + QStringLiteral("/addresses.txt")));
        }
        const double dedup = median(dedups), awk = median(awks);
        std::printf("  %6d %6d %9llu  %8.3f s", n, frmvexa->RowCount(), (unsigned long long)handled, click);
        printRatio(click, clickBefore);
        std::printf("  %8.4f s", dedup);
        printRatio(dedup, dedupBefore);
        std::printf("  %8.4f s", awk);
        printRatio(awk, awkBefore);
        std::printf("\n");
        std::fflush(stdout);
        clickBefore = click, dedupBefore = dedup, awkBefore = awk;
    }
    std::printf("  goal: x2.5 or less for each doubling\n");

    delete frmsave;
    delete frmvexa;
    return 0;
}
