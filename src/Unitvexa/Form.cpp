// Creation and closing of the main window, page switching, the maker's home page, the boxes
// that clear on double-click and the refusal of new browser windows.
#include "Unitvexa.h"

#include "MakerSites.h"
#include "Unitsave.h"
#include "platform/Application.h"
#include "platform/Shell.h"
#include "routines/Routines.h"

#include <QDir>
#include <QFileInfo>

void Tfrmvexa::FormCreate(QObject *)
{
    wb1->Navigate(MakerSites::AnnouncementUrl());
    lbldir->setText(QDir::toNativeSeparators(QDir::currentPath()));
    // The taskbar button of its own is what every top-level Qt window already has.
}

void Tfrmvexa::FormClose(QObject *)
{
    for (const QString &name : {QStringLiteral("Preview.html"), QStringLiteral("1.jpg")}) {
        const QString path = WorkFile(name);
        if (QFileInfo(path).isFile())
            DeleteDir(path);
    }
    Application::Terminate();
}

void Tfrmvexa::btn20Click(QObject *)
{
    pgc1->setCurrentWidget(tstongyong);
}

void Tfrmvexa::btn15Click(QObject *)
{
    pgc1->setCurrentWidget(tszhutu);
}

void Tfrmvexa::btn14Click(QObject *)
{
    pgc1->setCurrentWidget(tsxiangqing);
}

void Tfrmvexa::btn19Click(QObject *)
{
    pgc1->setCurrentWidget(tswangzhantu);
}

void Tfrmvexa::btn17Click(QObject *)
{
    frmsave->show();
    frmsave->raise();
    frmsave->activateWindow();
}

void Tfrmvexa::btnindexClick(QObject *)
{
    shell().open(MakerSites::HomeUrl());
}

void Tfrmvexa::edturlDblClick(QObject *)
{
    edturl->clear();
}

void Tfrmvexa::edtwebDblClick(QObject *)
{
    edtweb->clear();
}

void Tfrmvexa::edtjiucuoDblClick(QObject *)
{
    edtjiucuo->clear();
}

void Tfrmvexa::mmo1DblClick(QObject *)
{
    mmo1->clear();
}

void Tfrmvexa::mmomiaoshuDblClick(QObject *)
{
    mmomiaoshu->clear();
}

void Tfrmvexa::wb1NewWindow2(QObject *, bool &Cancel)
{
    Cancel = true;
}
