#pragma once

#include <QString>

class QWidget;

// Every dialog the program shows goes through this one interface, so tests can answer
// them by script and read back what was shown. The program installs QtDialogs.
class Dialogs {
public:
    enum Result { Ok = 1, Cancel = 2 };
    enum Buttons { OkOnly, OkCancel };

    virtual ~Dialogs() = default;
    // A modal message box without an icon (MessageBoxW with MB_OK / MB_OKCANCEL).
    virtual Result messageBox(QWidget *owner, const QString &text, const QString &title,
                              Buttons buttons = OkOnly) = 0;
    // The framework's plain message dialog: it shows the application title.
    virtual void showMessage(const QString &text, const QString &applicationTitle) = 0;
    // InputBox: returns the typed text (at most 255 characters) on OK, the default text on Cancel.
    virtual QString inputBox(const QString &caption, const QString &prompt, const QString &defaultText) = 0;
    // SelectDirectory: a tree of folders starting at the desktop; the chosen folder's full path,
    // false (directory untouched) when cancelled.
    virtual bool selectDirectory(const QString &caption, QString &directory) = 0;
    // The standard error box: error icon, OK button, the application title.
    virtual void errorBox(const QString &text, const QString &title) = 0;
    // The style manager's error box with a single Close button.
    virtual void styleErrorBox(const QString &text) = 0;
};

Dialogs &dialogs();
// Replaces the dialogs (tests); the previous one is returned and not deleted.
Dialogs *setDialogs(Dialogs *d);

// Qt's own modal dialogs.
class QtDialogs : public Dialogs {
public:
    Result messageBox(QWidget *owner, const QString &text, const QString &title, Buttons buttons) override;
    void showMessage(const QString &text, const QString &applicationTitle) override;
    QString inputBox(const QString &caption, const QString &prompt, const QString &defaultText) override;
    bool selectDirectory(const QString &caption, QString &directory) override;
    void errorBox(const QString &text, const QString &title) override;
    void styleErrorBox(const QString &text) override;
};

// The conventional message of every operation: title "提示信息", OK only (or OK and Cancel).
Dialogs::Result Inform(QWidget *owner, const QString &text, Dialogs::Buttons buttons = Dialogs::OkOnly);
