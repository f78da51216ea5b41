#pragma once

#include "platform/Errors.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <initializer_list>

// The application object's services the operations use.
namespace Application {
// Handles pending window messages (user input included), as the long loops do between items.
void ProcessMessages();
// Counts the times messages were handled: the page in a browser may have run its own scripts
// at each of them, so what was read from it before is no longer current.
quint64 MessagesEpoch();
// Message handling for a loop that goes item by item. Handling the window's messages costs
// about as much as downloading a small picture on a fast line, so a loop handles them once a
// frame's time has passed since it last did (its first step always does), and after its last
// item: the window still repaints and answers a click within a frame, while a long loop is not
// made many times slower by handling an empty queue. One object serves one loop.
// The widgets it holds (a gauge, a counter) take every value but paint only when messages are
// handled: a screen shows no more anyway, and a progress bar would otherwise repaint at once
// at each new percentage.
class FrameMessages {
public:
    static constexpr qint64 FrameMs = 40;
    FrameMessages() = default;
    explicit FrameMessages(std::initializer_list<QWidget *> held);
    ~FrameMessages();
    FrameMessages(const FrameMessages &) = delete;
    FrameMessages &operator=(const FrameMessages &) = delete;

    // Handles pending messages when due, or always when last is true.
    void step(bool last = false);
    // A frame's time has passed since messages were last handled here (or never were).
    bool due() const { return !m_since.isValid() || m_since.elapsed() >= FrameMs; }
    // A step function with its own FrameMessages, for walks that take one (de-duplication).
    static std::function<void()> Stepper();

private:
    void paint(bool on);
    QElapsedTimer m_since;
    QList<QPointer<QWidget>> m_held;
};

// Asks the message loop to end; also holds when asked before the loop has started.
void Terminate();
bool Terminated();
// Runs the message loop until Terminate; returns at once when Terminate came first.
int Run();
// The title shown by the framework's dialogs: the program file's name without extension
// unless set.
QString Title();
void SetTitle(const QString &title);
// Forgets a Terminate (tests that start several windows in one process).
void ResetForTests();

// Runs one operation; an error it does not handle ends it and is shown in the standard
// error box, and the program runs on.
void Guard(const std::function<void()> &operation);
// The text of the standard error box for a message: a full stop is added when the last
// character sorts after ".".
QString ErrorBoxText(const QString &message);
} // namespace Application
