#include "platform/Dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <memory>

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
    QInputDialog box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setLabelText(prompt);
    box.setTextValue(defaultText);
    // The name box takes at most 255 characters, typed or pasted alike.
    if (auto *edit = box.findChild<QLineEdit *>())
        edit->setMaxLength(255);
    return box.exec() == QDialog::Accepted ? box.textValue() : defaultText;
}

bool QtDialogs::selectDirectory(const QString &caption, QString &directory)
{
    // A folder browser: the caption above a tree of folders only, starting at the desktop. It
    // neither takes a typed path nor makes, renames or deletes folders.
    QDialog box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    auto *layout = new QVBoxLayout(&box);
    auto *label = new QLabel(caption, &box);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);

    auto *model = new QFileSystemModel(&box);
    model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model->setReadOnly(true);
    // Rooted at the top of the file system, not at the desktop, so every folder can be reached.
    model->setRootPath(QStringLiteral("/"));
    auto *tree = new QTreeView(&box);
    tree->setModel(model);
    tree->setHeaderHidden(true);
    for (int column = 1; column < model->columnCount(); ++column)
        tree->hideColumn(column);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setContextMenuPolicy(Qt::NoContextMenu);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(tree);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    layout->addWidget(buttons);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    QObject::connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, ok,
                     [ok](const QModelIndex &current) { ok->setEnabled(current.isValid()); });

    const QModelIndex start = model->index(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    tree->setCurrentIndex(start);
    ok->setEnabled(start.isValid());
    if (start.isValid()) {
        tree->expand(start);
        // The model reads folders in the background and sorts each as it comes in, which moves
        // the desktop down out of view. It is brought back into view until the user moves away
        // from it or scrolls; nothing waits for a folder that never loads.
        const QPersistentModelIndex desktop(start);
        auto following = std::make_shared<bool>(true);
        const auto keepInView = [tree, desktop, following] {
            if (*following && desktop.isValid() && tree->currentIndex() == desktop)
                tree->scrollTo(desktop, QAbstractItemView::PositionAtCenter);
        };
        QObject::connect(tree->verticalScrollBar(), &QAbstractSlider::actionTriggered, tree,
                         [following] { *following = false; });
        QObject::connect(model, &QFileSystemModel::directoryLoaded, tree, keepInView);
        QObject::connect(model, &QAbstractItemModel::layoutChanged, tree, keepInView);
        // Once shown, when the view has its real size.
        QTimer::singleShot(0, tree, keepInView);
    }

    box.resize(box.sizeHint().expandedTo(QSize(360, 420)));
    if (box.exec() != QDialog::Accepted)
        return false;
    const QString chosen = model->filePath(tree->currentIndex());
    if (chosen.isEmpty())
        return false;
    directory = chosen;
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
