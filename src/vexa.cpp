// Start-up: application, visual style, update check, main window, save-location dialog,
// message loop.
#include "Unitsave.h"
#include "Unitvexa.h"
#include "platform/Application.h"
#include "platform/Style.h"
#include "update/CheckNewVersion.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // Qt WebEngine needs this attribute set before QApplication is constructed.
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);

    Style::TrySetStyle(QStringLiteral("Emerald Light Slate"));

    Application::Guard([] { CheckNewVersion(); });

    frmvexa = new Tfrmvexa;
    frmsave = new Tfrmsave;

    // The window is shown only while the application has not been terminated. Run and both
    // deletions still happen either way.
    if (!Application::Terminated())
        frmvexa->show();
    const int code = Application::Run();
    delete frmsave;
    delete frmvexa;
    return code;
}
