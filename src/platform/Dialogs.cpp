#include "platform/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {
QtDialogs g_qtDialogs;
Dialogs *g_dialogs = &g_qtDialogs;

// Page titles, paths and database texts reach these boxes. Left to guess, Qt takes text that
// looks like markup for rich text and loads the local files it names as pictures.
int execPlain(QMessageBox::Icon icon, const QString &title, const QString &text, QMessageBox::StandardButtons buttons,
              QWidget *owner = nullptr)
{
    QMessageBox box(icon, title, text, buttons, owner);
    box.setTextFormat(Qt::PlainText);
    return box.exec();
}
} // namespace

Dialogs &dialogs()
{
    return *g_dialogs;
}

Dialogs *setDialogs(Dialogs *d)
{
    Dialogs *old = g_dialogs;
    g_dialogs = d ? d : &g_qtDialogs;
    return old;
}

Dialogs::Result QtDialogs::messageBox(QWidget *owner, const QString &text, const QString &title, Buttons buttons)
{
    const int pressed = execPlain(QMessageBox::NoIcon, title, text,
                                  buttons == OkCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok, owner);
    return pressed == QMessageBox::Ok ? Ok : Cancel;
}

void QtDialogs::showMessage(const QString &text, const QString &applicationTitle)
{
    execPlain(QMessageBox::NoIcon, applicationTitle, text, QMessageBox::Ok, QApplication::activeWindow());
}

QString QtDialogs::inputBox(const QString &caption, const QString &prompt, const QString &defaultText)
{
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), caption, prompt, QLineEdit::Normal,
                                               defaultText, &ok);
    return ok ? text : defaultText;
}

bool QtDialogs::selectDirectory(const QString &caption, QString &directory)
{
    // The folder browser shows its caption above the folder tree and starts at the desktop.
    // Qt's own file dialog, set into a box under the caption: a native one would show the
    // caption as its window title only.
    QDialog box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    auto *layout = new QVBoxLayout(&box);
    layout->addWidget(new QLabel(caption, &box));
    auto *browser = new QFileDialog(&box, caption, QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    browser->setWindowFlags(Qt::Widget);
    browser->setOption(QFileDialog::DontUseNativeDialog);
    browser->setFileMode(QFileDialog::Directory);
    browser->setOption(QFileDialog::ShowDirsOnly);
    layout->addWidget(browser);
    QObject::connect(browser, &QDialog::finished, &box, &QDialog::done);
    if (box.exec() != QDialog::Accepted || browser->selectedFiles().value(0).isEmpty())
        return false;
    directory = browser->selectedFiles().value(0);
    return true;
}

void QtDialogs::errorBox(const QString &text, const QString &title)
{
    execPlain(QMessageBox::Critical, title, text, QMessageBox::Ok, QApplication::activeWindow());
}

void QtDialogs::styleErrorBox(const QString &text)
{
    execPlain(QMessageBox::Critical, QString(), text, QMessageBox::Close);
}

Dialogs::Result Inform(QWidget *owner, const QString &text, Dialogs::Buttons buttons)
{
    return dialogs().messageBox(owner, text, QStringLiteral("提示信息"), buttons);
}
