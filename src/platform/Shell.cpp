/*
 * Desktop open and trash requests go through one process-wide Shell pointer, which starts at a
 * built-in DesktopShell. setShell swaps that pointer, and a null argument restores the built-in
 * one.
 */
#include "platform/Shell.h"

#include <QDesktopServices>
#include <QFile>
#include <QUrl>

namespace {
DesktopShell g_desktopShell;
Shell *g_shell = &g_desktopShell;
} // namespace

Shell &shell()
{
    return *g_shell;
}

Shell *setShell(Shell *s)
{
    Shell *old = g_shell;
    g_shell = s ? s : &g_desktopShell;
    return old;
}

void DesktopShell::open(const QString &target)
{
    // Only text containing "://" is taken as a URL; anything else is opened as a local path.
    const QUrl url = target.contains(QLatin1String("://")) ? QUrl(target) : QUrl::fromLocalFile(target);
    QDesktopServices::openUrl(url);
}

bool DesktopShell::trash(const QString &path)
{
    if (path.isEmpty())
        return false;
    QString p = path;
    return QFile::moveToTrash(p);
}
