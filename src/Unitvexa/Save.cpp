#include "Unitvexa.h"
#include "Unitsave.h"

#include "collect/Rules.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Shell.h"
#include "routines/Routines.h"

#include <QDir>

void Tfrmvexa::btn4Click(QObject *)
{
    const QString name = dialogs().inputBox(QStringLiteral("请输入要保存的文件夹名"), QStringLiteral("文件夹名"),
                                            QStringLiteral("网站采集"));
    const QString root = frmsave->edtdir->text();
    // An empty root would put the folder at the top of the file system.
    if (root.isEmpty())
        throw EInOutError();
    // A relative root counts from the working directory; fixing it now keeps the whole save in
    // one folder whatever happens meanwhile.
    const QString baocun = QDir::cleanPath(QDir::current().absoluteFilePath(root + QStringLiteral("/") + name));
    // A folder that cannot be made would fail every download and still end in the completion
    // message; say so instead, before the first download.
    if (!QDir(baocun).exists() && !QDir().mkpath(baocun))
        throw EInOutError();

    g1->SetProgress(0);
    // The user may delete rows while the save handles messages: the rows are taken now and
    // followed, so one deleted before its turn is skipped and those after it keep theirs.
    const QList<QPersistentModelIndex> rows = RowHandles();
    const int count = rows.size();
    Application::FrameMessages messages{g1};
    for (int i = 0; i < count; ++i) {
        if (const QTreeWidgetItem *row = Row(rows[i])) {
            const QString caption = row->text(0);
            const QString address = row->text(1);
            const QString extension = PictureExtension(address);
            if (!extension.isEmpty())
                DownloadFile(address, baocun + QStringLiteral("/") + caption + extension);
        }
        messages.step(i == count - 1);
        g1->SetProgress(g1->Progress() + 1);
        g1->SetMaxValue(RowCount());
    }
    Inform(this, QStringLiteral("批量采集完毕！"));
    shell().open(baocun);
}
