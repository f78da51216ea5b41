#include "platform/Style.h"

#include "platform/Dialogs.h"

#include <QApplication>
#include <QFile>

// The styles live in the GUI library's resources; a static library registers them on request.
static void registerResources()
{
    Q_INIT_RESOURCE(vexa);
}

namespace {
QString g_folder = QStringLiteral(":/styles");
} // namespace

namespace Style {

QString StyleFolder()
{
    return g_folder;
}

void SetStyleFolder(const QString &folder)
{
    g_folder = folder;
}

bool TrySetStyle(const QString &name)
{
    registerResources();
    QFile file(g_folder + u'/' + name + QStringLiteral(".qss"));
    if (!file.open(QIODevice::ReadOnly)) {
        dialogs().styleErrorBox(QStringLiteral("Style '%1' not found").arg(name));
        return false;
    }
    qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
    return true;
}

} // namespace Style
