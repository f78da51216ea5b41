/*
 * Builds a fresh program around each GUI test and takes it down again. SetUp installs scripted
 * dialogs and a recording shell, points the announcement and home addresses at a loopback server,
 * moves into a temporary folder and shows the main window. TearDown undoes these steps. The static
 * helpers poll the event loop in short slices until the time runs out or a condition holds.
 */
#include "support/gui/MainWindowFixture.h"

#include "MakerSites.h"
#include "Unitsave.h"
#include "Unitvexa.h"
#include "platform/Application.h"
#include "platform/Browser.h"
#include "routines/Routines.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QThread>

namespace {
const QByteArray kAnnouncement = "<html><head><meta charset=\"utf-8\"><title>公告</title></head><body><p>Zumbrel 公告</p></body></html>";
// These values are read once, at static initialisation, so TearDown can put them back after each
// SetUp has pointed them at the loopback server.
const QString kDefaultAnnouncement = MakerSites::AnnouncementUrl();
const QString kDefaultHome = MakerSites::HomeUrl();
} // namespace

MainWindowFixture::MainWindowFixture() = default;
MainWindowFixture::~MainWindowFixture() = default;

void MainWindowFixture::SetUp()
{
    ASSERT_TRUE(m_workDir.isValid());
    ASSERT_TRUE(m_saveRoot.isValid());
    Application::ResetForTests();
    dialogs = std::make_unique<ScriptedDialogs>();
    shell = std::make_unique<RecordingShell>();
    RecordingShell *recorder = shell.get();
    // The lambda holds a raw pointer to the recorder. TearDown clears the trash function before it
    // resets shell, so the lambda is never called on a destroyed recorder.
    SetTrashFunction([recorder](const QString &path) { return recorder->trash(path); });

    server = std::make_unique<TestHttpServer>();
    server->serve(QStringLiteral("/notice.html"), kAnnouncement);
    server->serve(QStringLiteral("/home.html"), "<html><body>home</body></html>");
    MakerSites::SetAnnouncementUrl(server->url(QStringLiteral("/notice.html")));
    MakerSites::SetHomeUrl(server->url(QStringLiteral("/home.html")));

    m_previousDir = QDir::currentPath();
    // The folder is changed before the windows are created, so what they read at start-up, such as
    // the working-directory label, already shows the temporary folder.
    ASSERT_TRUE(QDir::setCurrent(m_workDir.path()));

    frmvexa = new Tfrmvexa;
    frmsave = new Tfrmsave;
    frmsave->edtdir->setText(m_saveRoot.path());
    frmvexa->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frmvexa));
    // The announcement is loaded before the test starts, so its late load events cannot be
    // taken for those of a page the test opens.
    ASSERT_TRUE(waitForLoad(frmvexa->wb1));
}

void MainWindowFixture::TearDown()
{
    delete frmsave;
    frmsave = nullptr;
    delete frmvexa;
    frmvexa = nullptr;
    SetTrashFunction({});
    MakerSites::SetAnnouncementUrl(kDefaultAnnouncement);
    MakerSites::SetHomeUrl(kDefaultHome);
    // This is empty only when SetUp returned early through a failed assertion, before it saved the
    // directory.
    if (!m_previousDir.isEmpty())
        QDir::setCurrent(m_previousDir);
    server.reset();
    shell.reset();
    dialogs.reset();
    Application::ResetForTests();
}

Tfrmvexa *MainWindowFixture::window() const
{
    return frmvexa;
}

Tfrmsave *MainWindowFixture::saveDialog() const
{
    return frmsave;
}

void MainWindowFixture::click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

void MainWindowFixture::doubleClick(QWidget *box)
{
    // Scroll areas take mouse input on their viewport, so the double-click is sent there rather
    // than to the frame.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(box))
        box = area->viewport();
    const QPoint at = box->rect().center();
    QTest::mouseDClick(box, Qt::LeftButton, Qt::NoModifier, at);
}

void MainWindowFixture::pump(int ms)
{
    QElapsedTimer t;
    t.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents does not carry out deferred deletions here, so objects released with
        // deleteLater are flushed explicitly in each slice.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    } while (t.elapsed() < ms);
}

bool MainWindowFixture::waitFor(const std::function<bool()> &cond, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        // The condition is checked once more after the timeout, so a condition that has just
        // become true still counts as success.
        if (t.elapsed() > timeoutMs)
            return cond();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

bool MainWindowFixture::waitForLoad(TWebBrowser *browser, int timeoutMs)
{
    return waitFor([browser] { return !browser->Busy(); }, timeoutMs);
}
