/*
 * Each dialog call is recorded in shown and passed to onShow, then answered from its queue, or
 * with a default when the queue is empty. RecordingShell logs each trash request and really
 * deletes the file.
 */
#include "support/gui/ScriptedDialogs.h"

#include <QFile>

QStringList ScriptedDialogs::texts(const QString &kind) const
{
    QStringList r;
    for (const Shown &s : shown)
        if (kind.isEmpty() || s.kind == kind)
            r.append(s.text);
    return r;
}

void ScriptedDialogs::record(const Shown &s)
{
    shown.append(s);
    // onShow runs after the append, so it already finds this dialog at the end of shown.
    if (onShow)
        onShow(s);
}

Dialogs::Result ScriptedDialogs::messageBox(QWidget *, const QString &text, const QString &title, Buttons buttons)
{
    record({QStringLiteral("message"), text, title, buttons});
    return messageAnswers.isEmpty() ? Ok : messageAnswers.dequeue();
}

void ScriptedDialogs::showMessage(const QString &text, const QString &applicationTitle)
{
    record({QStringLiteral("showMessage"), text, applicationTitle});
}

QString ScriptedDialogs::inputBox(const QString &caption, const QString &prompt, const QString &defaultText)
{
    record({QStringLiteral("input"), prompt, caption});
    if (inputAnswers.isEmpty())
        return defaultText;
    const std::optional<QString> a = inputAnswers.dequeue();
    // A queued nullopt stands for Cancel and returns the default text, the same result as an empty
    // queue.
    return a ? *a : defaultText;
}

bool ScriptedDialogs::selectDirectory(const QString &caption, QString &directory)
{
    record({QStringLiteral("directory"), caption, QString()});
    if (directoryAnswers.isEmpty())
        return false;
    const std::optional<QString> a = directoryAnswers.dequeue();
    // A queued nullopt leaves directory untouched and reports a cancelled choice.
    if (!a)
        return false;
    directory = *a;
    return true;
}

void ScriptedDialogs::errorBox(const QString &text, const QString &title)
{
    record({QStringLiteral("error"), text, title});
}

void ScriptedDialogs::styleErrorBox(const QString &text)
{
    record({QStringLiteral("styleError"), text, QString()});
}

bool RecordingShell::trash(const QString &path)
{
    trashed.append(path);
    return QFile::remove(path);
}
