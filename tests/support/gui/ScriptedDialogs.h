#pragma once

#include "platform/Dialogs.h"
#include "platform/Shell.h"

#include <QQueue>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Answers every dialog by script and records what was shown. Install with Install();
// the destructor puts the real dialogs back.
class ScriptedDialogs : public Dialogs {
public:
    struct Shown {
        QString kind; // "message", "showMessage", "input", "directory", "error", "styleError"
        QString text;
        QString title;
        Buttons buttons = OkOnly;
    };

    ScriptedDialogs() { m_previous = setDialogs(this); }
    ~ScriptedDialogs() override { setDialogs(m_previous); }

    // Answers, taken in order; when none is queued: OK, the default text, a cancelled choice.
    QQueue<Result> messageAnswers;
    QQueue<std::optional<QString>> inputAnswers; // nullopt: Cancel
    QQueue<std::optional<QString>> directoryAnswers; // nullopt: Cancel
    // Called while a message box is "open" (to act like a user meanwhile).
    std::function<void(const Shown &)> onShow;

    QList<Shown> shown;
    QStringList texts(const QString &kind) const;

    Result messageBox(QWidget *owner, const QString &text, const QString &title, Buttons buttons) override;
    void showMessage(const QString &text, const QString &applicationTitle) override;
    QString inputBox(const QString &caption, const QString &prompt, const QString &defaultText) override;
    bool selectDirectory(const QString &caption, QString &directory) override;
    void errorBox(const QString &text, const QString &title) override;
    void styleErrorBox(const QString &text) override;

private:
    void record(const Shown &s);
    Dialogs *m_previous = nullptr;
};

// Records what would be opened or trashed; trash really removes the file so tests can see it gone.
class RecordingShell : public Shell {
public:
    RecordingShell() { m_previous = setShell(this); }
    ~RecordingShell() override { setShell(m_previous); }

    QStringList opened;
    QStringList trashed;

    void open(const QString &target) override { opened.append(target); }
    bool trash(const QString &path) override;

private:
    Shell *m_previous = nullptr;
};
