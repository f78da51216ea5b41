/*
 * Reads the version code stored for this product in the maker's version table, compares it with
 * the built-in code and, on a newer one, shows its number, opens the download page and asks the
 * application to end, all inside one guarded block.
 */
#include "update/CheckNewVersion.h"

#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "platform/Text.h"
#include "update/VersionDatabase.h"
#include "update/VersionQuery.h"

namespace
{
// This build's code, compared as an integer: a stored softbanben of 6004 triggers the notice,
// while 6003 or lower does nothing.
constexpr int kVersionCode = 6003;
const char *const kProductName = "Zumbrel";
} // namespace

void CheckNewVersion()
{
    // Start-up goes on whatever happens here: an error is shown once, then this returns.
    Application::Guard([] {
        VersionQuery qry1;
        // The product name is quoted with QuotedStr before it joins the query text.
        qry1.Open(QStringLiteral("select * from banben where softname = ") +
                  QuotedStr(QString::fromLatin1(kProductName)));
        const int newest = StrToInt(qry1.FieldAsString(QStringLiteral("softbanben")));
        if (newest > kVersionCode) {
            const QString softnum = qry1.FieldAsString(QStringLiteral("softnum"));
            Application::SetTitle(QStringLiteral("检测到新版本！"));
            dialogs().showMessage(QStringLiteral("检测到Zumbrel新版本:") + softnum + QStringLiteral("即将前往下载！"),
                                  Application::Title());
            shell().open(VersionDatabase::DownloadPage());
            Application::Terminate();
        }
        qry1.Close();
    });
}
