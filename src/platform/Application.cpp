/*
 * Keeps the process-wide state of the message loop: a termination flag, whether Run's loop is
 * active, how deeply Guard handlers are nested, and the dialog title. Terminate and Guard work
 * together so that quit() is called only once no handler is running. FrameMessages limits how
 * often a loop calls ProcessMessages, and it turns painting of its held widgets off between those
 * calls. Each call to ProcessMessages increases the epoch.
 */
#include "platform/Application.h"

#include "platform/Dialogs.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <memory>

namespace {
// This is set by Terminate and cleared only by ResetForTests.
bool g_terminated = false;
bool g_running = false; // inside Run's message loop
int g_guardDepth = 0;   // handlers running, nested ones included
QString g_title;
// This is kept apart from g_title, so an explicitly set empty title is shown instead of the file
// name.
bool g_titleSet = false;
} // namespace

namespace Application {

namespace {
quint64 g_messagesEpoch = 0;
} // namespace

quint64 MessagesEpoch()
{
    return g_messagesEpoch;
}

void ProcessMessages()
{
    // The epoch is increased before messages are handled, so anything read earlier compares as
    // stale afterwards.
    ++g_messagesEpoch;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Objects scheduled with deleteLater are destroyed here as well. Otherwise they would wait
    // until control returns to an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

FrameMessages::FrameMessages(std::initializer_list<QWidget *> held)
{
    for (QWidget *w : held)
        m_held.append(w);
}

FrameMessages::~FrameMessages()
{
    // The held widgets paint again even when the loop ends early, for example through an exception
    // or a break.
    paint(true);
}

void FrameMessages::step(bool last)
{
    if (!last && !due())
        return;
    // Painting is turned on before messages are handled, so pending repaints happen during that
    // handling.
    paint(true);
    ProcessMessages();
    // The frame is timed from the end of handling, so the time spent handling does not count
    // toward the next frame.
    m_since.start();
    // Until the next frame.
    if (!last)
        paint(false);
}

std::function<void()> FrameMessages::Stepper()
{
    // The object is shared because std::function needs a copyable callable and FrameMessages
    // cannot be copied. It holds no widgets.
    auto messages = std::make_shared<FrameMessages>();
    return [messages] { messages->step(); };
}

void FrameMessages::paint(bool on)
{
    // A destroyed widget's QPointer is null and is skipped. The flag is set only when it differs.
    for (QWidget *w : std::as_const(m_held))
        if (w && w->updatesEnabled() != on)
            w->setUpdatesEnabled(on);
}

// Ends the loop only once no handler runs: quitting inside a handler would also end the nested
// loops of the operation it interrupted (its message boxes, its document reads).
void Terminate()
{
    g_terminated = true;
    // Inside a handler, the quit is left to the outermost Guard when it finishes.
    if (g_running && g_guardDepth == 0)
        QCoreApplication::quit();
}

bool Terminated()
{
    return g_terminated;
}

int Run()
{
    // If Terminate came before Run, the loop is never entered.
    if (g_terminated)
        return 0;
    g_running = true;
    const int code = QCoreApplication::exec();
    g_running = false;
    return code;
}

QString Title()
{
    if (g_titleSet)
        return g_title;
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

void SetTitle(const QString &title)
{
    g_title = title;
    g_titleSet = true;
}

void ResetForTests()
{
    g_terminated = false;
    g_titleSet = false;
    g_title.clear();
}

QString ErrorBoxText(const QString &message)
{
    // For example, "Error 5" becomes "Error 5." because '5' sorts after '.'. "Failed!" stays as it
    // is because '!' sorts before '.'.
    if (!message.isEmpty() && message.at(message.size() - 1) > QChar(u'.'))
        return message + u'.';
    return message;
}

void Guard(const std::function<void()> &operation)
{
    // The depth is raised before the call, so a Terminate inside the operation sees a handler
    // running and does not quit.
    ++g_guardDepth;
    try {
        operation();
    } catch (const Exception &e) {
        dialogs().errorBox(ErrorBoxText(e.Message()), Title());
    } catch (const std::exception &e) {
        dialogs().errorBox(ErrorBoxText(QString::fromUtf8(e.what())), Title());
    }
    // The outermost Guard to finish carries out a Terminate that was deferred while handlers ran.
    if (--g_guardDepth == 0 && g_terminated && g_running)
        QCoreApplication::quit();
}

} // namespace Application
