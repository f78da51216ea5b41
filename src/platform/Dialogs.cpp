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
    QMessageBox box(QMessageBox::NoIcon, title, text,
                    buttons == OkCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok, owner);
    return box.exec() == QMessageBox::Ok ? Ok : Cancel;
}

void QtDialogs::showMessage(const QString &text, const QString &applicationTitle)
{
    QMessageBox box(QMessageBox::NoIcon, applicationTitle, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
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
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

void QtDialogs::styleErrorBox(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, QString(), text, QMessageBox::Close);
    box.exec();
}

Dialogs::Result Inform(QWidget *owner, const QString &text, Dialogs::Buttons buttons)
{
    return dialogs().messageBox(owner, text, QStringLiteral("提示信息"), buttons);
}
