#pragma once

#include "platform/Errors.h"

#include <QString>
#include <functional>

// The application object's services the operations use.
namespace Application {
// Handles pending window messages (user input included), as the long loops do between items.
void ProcessMessages();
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
