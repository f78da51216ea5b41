#include "Unitvexa/BatchShared.h"

#include "Unitvexa.h"
#include "collect/Rules.h"
#include "platform/Application.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "routines/Routines.h"

#include <QDir>

namespace batch {

QString MemoLine(const TStringList &lines, int i)
{
    return i < lines.Count() ? lines[i] : QString();
}

QString ProductFolder(const QString &saveRoot, const QString &folderName)
{
    if (saveRoot.isEmpty())
        throw EInOutError();
    return QDir::cleanPath(QDir::current().absoluteFilePath(saveRoot + QStringLiteral("/") + folderName));
}

void MakeProductFolders(const QString &productFolder, const QStringList &subfolders)
{
    if (QDir(productFolder).exists())
        return;
    QDir().mkpath(productFolder);
    for (const QString &sub : subfolders)
        QDir().mkpath(productFolder + QStringLiteral("/") + sub);
}

void DownloadNumbered(Tfrmvexa &window, TStringList &list, const QString &folderPrefix,
                      const std::function<QString(const QString &)> &prepare)
{
    const int count = list.Count();
    for (int n = 0; n < count; ++n) {
        const QString address = prepare(list[n]);
        list[n] = address;
        const QString extension = PictureExtension(address);
        if (!extension.isEmpty())
            DownloadFile(address, folderPrefix + IntToStr(n) + extension);
        Application::ProcessMessages();
        window.lblzhang->setText(IntToStr(n));
        window.g1->SetProgress(window.g1->Progress() + 1);
        window.g1->SetMaxValue(list.Count());
    }
}

} // namespace batch
