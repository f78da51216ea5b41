#pragma once

#include "support/core/HttpServer.h"
#include "support/gui/ScriptedDialogs.h"

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class QAbstractButton;
class QWidget;
class TWebBrowser;
class Tfrmvexa;
class Tfrmsave;

// A fresh program for each test: the main window and the save-location dialog as start-up
// makes them, with
//   - the working directory a new temporary folder (the process chdirs into it; lbldir shows it),
//   - the save root (frmsave->edtdir) another new temporary folder, saveRoot(),
//   - every dialog answered by `dialogs` (ScriptedDialogs) and every shell call recorded by
//     `shell` (RecordingShell); DeleteDir goes to shell.trash too,
//   - the maker's announcement ("/notice.html") and home page ("/home.html") on `server`,
//     a loopback TestHttpServer the test can serve its own pages from.
// The main window is shown, as the message loop shows it, and wb1 has finished loading the
// announcement when the test body starts. Nothing reaches beyond 127.0.0.1.
class MainWindowFixture : public ::testing::Test {
protected:
    MainWindowFixture();
    ~MainWindowFixture() override;
    void SetUp() override;
    void TearDown() override;

    Tfrmvexa *window() const;
    Tfrmsave *saveDialog() const;
    // The save root without a trailing separator.
    QString saveRoot() const { return m_saveRoot.path(); }
    // The working directory (the folder of "Preview.html" and "1.jpg").
    QString workDir() const { return m_workDir.path(); }

public:
    // A real left click in the middle of the button (it runs the button's handler).
    static void click(QAbstractButton *button);
    // A real double-click on a box (line edits directly, memos on their viewport).
    static void doubleClick(QWidget *box);
    // Handles window messages for about ms milliseconds.
    static void pump(int ms);
    // Handles window messages until cond holds or timeoutMs passed; returns cond().
    static bool waitFor(const std::function<bool()> &cond, int timeoutMs = 15000);
    // Waits until the page last asked for with Navigate has finished loading.
    static bool waitForLoad(TWebBrowser *browser, int timeoutMs = 15000);

protected:

    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<RecordingShell> shell;
    std::unique_ptr<TestHttpServer> server;

private:
    QTemporaryDir m_workDir;
    QTemporaryDir m_saveRoot;
    QString m_previousDir;
};
