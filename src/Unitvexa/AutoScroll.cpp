#include "Unitvexa.h"

#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Text.h"

#include <QScopedValueRollback>
#include <optional>

void Tfrmvexa::btngunpingClick(QObject *)
{
    if (!tmr1->isActive())
        tmr1->start();
    // QTimer restarts its countdown on every setInterval; the same interval must leave it running.
    const int interval = StrToInt(cbb1->currentText());
    if (tmr1->interval() != interval)
        tmr1->setInterval(interval);

    // Before the first page has begun to load there is nothing to scroll; the ticks go on and
    // scroll the page once it is there.
    if (!wb1->HasDocument())
        return;
    try {
        // The document is taken before the step is read, so a page that is not HTML reports
        // that first: a step that is not a number scrolls by 0, then raises its own error.
        std::optional<EConvertError> badStep;
        int step = 0;
        try {
            step = StrToInt(edt5->text());
        } catch (const EConvertError &e) {
            badStep = e;
        }
        wb1->ScrollBy(0, step);
        if (badStep)
            throw *badStep;
    } catch (const Exception &) {
        // One error box, not one per tick: a failed step switches auto-scroll off.
        tmr1->stop();
        throw;
    }
}

void Tfrmvexa::tmr1Timer(QObject *)
{
    // A step waits for the page's answer with the timer still running; a tick that comes
    // meanwhile is dropped rather than nested, so ticks never pile up.
    static bool stepping = false;
    if (stepping)
        return;
    const QScopedValueRollback<bool> busy(stepping, true);
    btngunping->click();
}

void Tfrmvexa::btn7Click(QObject *)
{
    tmr1->stop();
    Inform(this, QStringLiteral("滚屏结束，点击解析吧！"));
}
