#include "Unitvexa/BatchShared.h"

#include "Unitvexa.h"
#include "collect/Rules.h"
#include "platform/Application.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "routines/Routines.h"

#include <QDir>
#include <QUrl>

namespace batch
{

namespace
{
// Leftover markup such as "_jpg" or "http:_30x30.jpg" holds a picture word but is no address:
// its download fails at once, instead of the client taking it for a host name and asking
// the name service for it.
bool IsWebAddress(const QString &address)
{
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}
} // namespace

QString MemoLine(const TStringList &lines, int i)
{
    return i < lines.Count() ? lines[i] : QString();
}

QString SaveRootFolder(const QString &saveRoot)
{
    return saveRoot.isEmpty() ? saveRoot : QDir::cleanPath(QDir::current().absoluteFilePath(saveRoot));
}

QString ProductFolder(const QString &saveRoot, const QString &folderName)
{
    if (saveRoot.isEmpty())
        throw EInOutError();
    return QDir::cleanPath(SaveRootFolder(saveRoot) + QStringLiteral("/") + folderName);
}

void MakeProductFolders(const QString &productFolder, const QStringList &subfolders)
{
    // A title may hold a NUL, which no folder name can: the system would cut the path there.
    if (productFolder.contains(QChar(0)))
        return;
    if (QDir(productFolder).exists())
        return;
    QDir().mkpath(productFolder);
    for (const QString &sub : subfolders)
        QDir().mkpath(productFolder + QStringLiteral("/") + sub);
}

std::function<void()> ResponsiveStep()
{
    return Application::FrameMessages::Stepper();
}

void DownloadNumbered(Tfrmvexa &window, TStringList &list, const QString &folderPrefix,
                      const std::function<QString(const QString &)> &prepare)
{
    const int count = list.Count();
    Application::FrameMessages messages{window.lblzhang, window.g1};
    for (int n = 0; n < count; ++n) {
        const QString address = prepare(list[n]);
        list[n] = address;
        const QString extension = PictureExtension(address);
        if (!extension.isEmpty() && IsWebAddress(address))
            DownloadFile(address, folderPrefix + IntToStr(n) + extension);
        messages.step(n == count - 1);
        window.lblzhang->setText(IntToStr(n));
        window.g1->SetProgress(window.g1->Progress() + 1);
        window.g1->SetMaxValue(list.Count());
    }
}

} // namespace batch
