// Saving the result list into a named folder under the save root.
#include "support/gui/MainWindowFixture.h"

#include "Unitsave.h"
#include "Unitvexa.h"
#include "platform/Dialogs.h"
#include "support/core/QtPrinters.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

class SaveTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Every picture a save test fetches is served here; /gif/p.png puts "gif" in the path for
        // the extension rule.
        server->serve(QStringLiteral("/a.jpg"), jpg);
        server->serve(QStringLiteral("/b.png"), png);
        server->serve(QStringLiteral("/p.png"), png);
        server->serve(QStringLiteral("/gif/p.png"), png);
    }

    // Turns a server path into a full test-server address.
    QString at(const char *path) const { return server->url(QString::fromUtf8(path)); }
    void addRow(const QString &caption, const QString &address)
    {
        window()->AddRow(caption, address, QStringLiteral("图片"), QStringLiteral("网站"));
    }

    static QByteArray read(const QString &path)
    {
        QFile f(path);
        // An absent file reads as "<missing>" so a byte comparison fails with a visible value.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static QStringList filesIn(const QString &dir)
    {
        // Names are sorted and hidden files included, so the expected lists are compared in name
        // order and no stray file goes unseen.
        return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    QStringList messages() const { return dialogs->texts(QStringLiteral("message")); }
    QStringList errors() const { return dialogs->texts(QStringLiteral("error")); }

    // A save with one row that must end in the folder error: nothing fetched, nothing claimed.
    void expectStopBeforeAnyDownload()
    {
        addRow(QStringLiteral("NO.1"), at("/a.jpg"));
        // The request count is taken first, so any fetch during the failed save would raise it.
        const int before = server->requests().size();

        click(window()->btn4);

        EXPECT_EQ(errors(), QStringList{QStringLiteral("Unable to create directory.")});
        EXPECT_EQ(server->requests().size(), before);
        EXPECT_TRUE(messages().isEmpty());
        EXPECT_TRUE(shell->opened.isEmpty());
    }

    // Both pictures carry a zero byte inside and after the data, so a copy cut short at the first
    // zero would fail the byte-for-byte comparison.
    const QByteArray jpg = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(3000, 'j') + QByteArray(1, '\0') + "end";
    const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(1500, '\x01') + QByteArray(2, '\0');
};

// One save case: a readable label, the button to press, the answer queued for the name box and the
// folder expected under the save root.
struct NameCase {
    const char *label;
    const char *button;
    std::optional<QString> answer; // nullopt: Cancel
    QString folder;
};

void PrintTo(const NameCase &c, std::ostream *os)
{
    *os << c.label;
}

class SaveButtons : public SaveTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(SaveButtons, RowsSavedByteForByteUnderTheNamedFolder)
{
    const NameCase &c = GetParam();
    addRow(QStringLiteral("NO.1"), at("/a.jpg"));
    addRow(QStringLiteral("NO.2"), at("/b.png"));
    // The queued answer is what the scripted name box returns when the save asks for the folder
    // name.
    dialogs->inputAnswers.enqueue(c.answer);

    click(window()->findChild<QPushButton *>(QString::fromUtf8(c.button)));

    // Cancel cases expect the default folder, and a name with slashes makes nested folders.
    const QString target = saveRoot() + u'/' + c.folder;
    EXPECT_EQ(filesIn(target), (QStringList{QStringLiteral("NO.1.jpg"), QStringLiteral("NO.2.png")}));
    EXPECT_EQ(read(target + QStringLiteral("/NO.1.jpg")), jpg);
    EXPECT_EQ(read(target + QStringLiteral("/NO.2.png")), png);

    // The name box must be the first dialog shown, and the completion message the last.
    ASSERT_FALSE(dialogs->shown.isEmpty());
    const ScriptedDialogs::Shown &input = dialogs->shown.first();
    EXPECT_EQ(input.kind, QStringLiteral("input"));
    EXPECT_EQ(input.title, QStringLiteral("请输入要保存的文件夹名"));
    EXPECT_EQ(input.text, QStringLiteral("文件夹名"));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("批量采集完毕！")});
    EXPECT_EQ(dialogs->shown.last().title, QStringLiteral("提示信息"));
    ASSERT_EQ(shell->opened.size(), 1);
    EXPECT_EQ(QFileInfo(shell->opened.first()), QFileInfo(target));
    // Both gauge values end at the row count, 2.
    EXPECT_EQ(window()->g1->Progress(), 2);
    EXPECT_EQ(window()->g1->MaxValue(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SaveButtons,
    ::testing::Values(NameCase{"GeneralTyped", "btn4", QStringLiteral("商品图"), QStringLiteral("商品图")},
                      NameCase{"WebsiteTyped", "btn9", QStringLiteral("商品图"), QStringLiteral("商品图")},
                      NameCase{"GeneralCancel", "btn4", std::nullopt, QStringLiteral("网站采集")},
                      NameCase{"WebsiteCancel", "btn9", std::nullopt, QStringLiteral("网站采集")},
                      NameCase{"NestedName", "btn4", QStringLiteral("a/b/c"), QStringLiteral("a/b/c")},
                      NameCase{"PercentDigitsInName", "btn4", QStringLiteral("50%1off"), QStringLiteral("50%1off")}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(SaveTest, ExtensionRuleDecidesNameAndWhetherSaved)
{
    // This address contains "jpg" in its query, so the row is saved as NO.1.jpg although the
    // served bytes are the png.
    addRow(QStringLiteral("NO.1"), at("/p.png?from=jpg"));  // "jpg" anywhere wins
    addRow(QStringLiteral("NO.2"), at("/gif/p.png"));       // then "gif"
    addRow(QStringLiteral("NO.3"), at("/p.jpeg"));          // none of the three: not saved
    addRow(QStringLiteral("NO.4"), at("/P.PNG"));           // case counts
    dialogs->inputAnswers.enqueue(QStringLiteral("x"));

    click(window()->btn4);

    const QString target = saveRoot() + QStringLiteral("/x");
    EXPECT_EQ(filesIn(target), (QStringList{QStringLiteral("NO.1.jpg"), QStringLiteral("NO.2.gif")}));
    EXPECT_EQ(read(target + QStringLiteral("/NO.1.jpg")), png);
    EXPECT_FALSE(server->requests().contains(QStringLiteral("/p.jpeg")));
    EXPECT_FALSE(server->requests().contains(QStringLiteral("/P.PNG")));
    // Each of the four rows raises the gauge, saved or skipped.
    EXPECT_EQ(window()->g1->Progress(), 4); // skipped rows still count
}

TEST_F(SaveTest, EmptyListStillMakesAndOpensFolder)
{
    // With no rows and no queued answer, the default folder is still created, the completion
    // message shown and the folder opened.
    click(window()->btn4);
    const QString target = saveRoot() + QStringLiteral("/网站采集");
    EXPECT_TRUE(QFileInfo(target).isDir());
    EXPECT_EQ(messages(), QStringList{QStringLiteral("批量采集完毕！")});
    ASSERT_EQ(shell->opened.size(), 1);
    EXPECT_EQ(QFileInfo(shell->opened.first()), QFileInfo(target));
}

TEST_F(SaveTest, MissingSaveRootIsMadeWithItsParents)
{
    // Two missing levels below the save root are created along with the target folder.
    const QString root = saveRoot() + QStringLiteral("/deep/er");
    saveDialog()->edtdir->setText(root);
    addRow(QStringLiteral("NO.1"), at("/a.jpg"));
    click(window()->btn4);
    EXPECT_EQ(read(root + QStringLiteral("/网站采集/NO.1.jpg")), jpg);
}

TEST_F(SaveTest, EmptySaveRootStopsBeforeAnyDownload)
{
    // An empty save root makes the folder step fail, so the save stops before fetching anything.
    saveDialog()->edtdir->setText(QString());
    expectStopBeforeAnyDownload();
}

// A save root under a file: the folder cannot be made, so nothing is downloaded and no
// completion is claimed.
TEST_F(SaveTest, FolderThatCannotBeMadeStopsBeforeAnyDownload)
{
    const QString file = saveRoot() + QStringLiteral("/plain-file");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    saveDialog()->edtdir->setText(file);
    expectStopBeforeAnyDownload();
}

// "E:/" has no drive letter here: it is a folder name relative to the working directory.
TEST_F(SaveTest, RelativeSaveRootCountsFromWorkingDirectory)
{
    saveDialog()->edtdir->setText(QStringLiteral("E:/"));
    addRow(QStringLiteral("NO.1"), at("/a.jpg"));
    click(window()->btn4);
    // The expected path is built from the working directory, where "E:/" is just a folder name.
    const QString target = QDir(workDir()).filePath(QStringLiteral("E:/网站采集"));
    EXPECT_EQ(read(target + QStringLiteral("/NO.1.jpg")), jpg);
    ASSERT_EQ(shell->opened.size(), 1);
    EXPECT_EQ(QFileInfo(shell->opened.first()), QFileInfo(target));
}

TEST_F(SaveTest, EmptyFolderNameSavesIntoTheRoot)
{
    addRow(QStringLiteral("NO.1"), at("/a.jpg"));
    // An empty answer puts the files straight into the save root with no subfolder.
    dialogs->inputAnswers.enqueue(QString());
    click(window()->btn4);
    EXPECT_EQ(read(saveRoot() + QStringLiteral("/NO.1.jpg")), jpg);
}

TEST_F(SaveTest, RowDeletedWhileSavingIsSkipped)
{
    Tfrmvexa *w = window();
    addRow(QStringLiteral("NO.1"), at("/a.jpg"));
    addRow(QStringLiteral("NO.2"), at("/b.png"));
    addRow(QStringLiteral("NO.3"), at("/p.png"));
    const QString target = saveRoot() + QStringLiteral("/网站采集");
    // Runs while the save handles messages after its first row.
    bool duringSave = false;
    // A zero-delay timer only fires once the save hands control back to the event loop, which
    // duringSave proves happened after the first file was written.
    QTimer::singleShot(0, w, [&] {
        duringSave = QFileInfo::exists(target + QStringLiteral("/NO.1.jpg"));
        // The second row, NO.2, is deleted through the same action a user triggers.
        w->lv1->setCurrentItem(w->Row(1));
        w->N1->trigger();
    });

    click(w->btn4);

    EXPECT_TRUE(duringSave);
    // The deleted NO.2 is missing, while NO.3 is still saved under its png name.
    EXPECT_EQ(filesIn(target), (QStringList{QStringLiteral("NO.1.jpg"), QStringLiteral("NO.3.png")}));
    EXPECT_EQ(w->RowCount(), 2);
    EXPECT_TRUE(errors().isEmpty()) << errors().join(u'\n').toStdString();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("批量采集完毕！")});
}

// Rows deleted through the context menu while the save handles messages after its first row.
// The rows after a deleted one keep their turn: every row still listed is saved, whatever
// was deleted before it.
struct DeleteCase {
    const char *label;
    QStringList deleted;
    QStringList files;
};

void PrintTo(const DeleteCase &c, std::ostream *os)
{
    *os << c.label;
}

class SaveWhileDeleting : public SaveTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(SaveWhileDeleting, EveryRowStillListedIsSaved)
{
    const DeleteCase &c = GetParam();
    Tfrmvexa *w = window();
    for (int i = 1; i <= 4; ++i)
        addRow(QStringLiteral("NO.%1").arg(i), at("/a.jpg"));
    const QString target = saveRoot() + QStringLiteral("/网站采集");
    bool duringSave = false;
    QTimer::singleShot(0, w, [&] {
        // Only NO.1 may exist when the timer runs, pinning the deletions to the moment right after
        // the first row.
        duringSave = filesIn(target) == QStringList{QStringLiteral("NO.1.jpg")};
        for (const QString &caption : c.deleted) {
            // Each listed caption is made current and deleted in the given order.
            w->lv1->setCurrentItem(w->lv1->findItems(caption, Qt::MatchExactly).value(0));
            w->N1->trigger();
        }
    });

    click(w->btn4);

    EXPECT_TRUE(duringSave);
    EXPECT_EQ(w->RowCount(), 4 - c.deleted.size());
    EXPECT_EQ(filesIn(target), c.files);
    for (const QString &file : c.files)
        EXPECT_EQ(read(target + u'/' + file), jpg) << file.toStdString();
    EXPECT_TRUE(errors().isEmpty()) << errors().join(u'\n').toStdString();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("批量采集完毕！")});
    // After deletions both gauge values equal the rows still listed.
    EXPECT_EQ(w->g1->MaxValue(), w->RowCount());
    EXPECT_EQ(w->g1->Progress(), w->RowCount());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SaveWhileDeleting,
    ::testing::Values(DeleteCase{"SavedRow", {"NO.1"}, {"NO.1.jpg", "NO.2.jpg", "NO.3.jpg", "NO.4.jpg"}},
                      DeleteCase{"SavedAndLaterRow", {"NO.1", "NO.3"}, {"NO.1.jpg", "NO.2.jpg", "NO.4.jpg"}},
                      DeleteCase{"SavedAndNextRow", {"NO.1", "NO.2"}, {"NO.1.jpg", "NO.3.jpg", "NO.4.jpg"}}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(SaveTest, ListEmptiedWhileSavingEndsQuietly)
{
    Tfrmvexa *w = window();
    addRow(QStringLiteral("NO.1"), at("/a.jpg"));
    addRow(QStringLiteral("NO.2"), at("/b.png"));
    bool duringSave = false;
    QTimer::singleShot(0, w, [&] {
        // The list is cleared once the first picture has been requested, so only NO.1 can be saved
        // and the save must end without error.
        duringSave = !server->requests().filter(QStringLiteral("/a.jpg")).isEmpty();
        w->ClearRows();
    });
    click(w->btn4);
    EXPECT_TRUE(duringSave);
    EXPECT_EQ(filesIn(saveRoot() + QStringLiteral("/网站采集")), QStringList{QStringLiteral("NO.1.jpg")});
    EXPECT_EQ(messages(), QStringList{QStringLiteral("批量采集完毕！")});
}

// The progress is raised before the maximum is set, so the first row counts within the
// maximum the previous operation left.
struct GaugeCase {
    // The maximum left by the previous operation, and the progress the save must end with.
    int previousMax;
    int progress;
};

void PrintTo(const GaugeCase &c, std::ostream *os)
{
    *os << c.previousMax;
}

class SaveGauge : public SaveTest, public ::testing::WithParamInterface<GaugeCase> {};

TEST_P(SaveGauge, FirstRowCountsWithinPreviousMaximum)
{
    Tfrmvexa *w = window();
    w->g1->SetMaxValue(GetParam().previousMax);
    for (int i = 1; i <= 3; ++i)
        addRow(QStringLiteral("NO.%1").arg(i), at("/missing.txt"));
    click(w->btn4);
    EXPECT_EQ(w->g1->Progress(), GetParam().progress);
    EXPECT_EQ(w->g1->MaxValue(), 3);
}

// With a previous maximum of 0 the first row's step is held at 0, then the maximum becomes 3 and
// rows 2 and 3 reach 2; with 100 all three count, giving 3.
INSTANTIATE_TEST_SUITE_P(Order, SaveGauge, ::testing::Values(GaugeCase{0, 2}, GaugeCase{100, 3}));

TEST_F(SaveTest, SecondSaveReplacesSameNamesAndKeepsOthers)
{
    const QString target = saveRoot() + QStringLiteral("/网站采集");
    // Two files already sit in the default folder: one the save will replace and one it has no row
    // for.
    QDir().mkpath(target);
    for (const char *name : {"NO.1.jpg", "other.jpg"}) {
        QFile f(target + u'/' + QString::fromUtf8(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    addRow(QStringLiteral("NO.1"), at("/a.jpg"));
    click(window()->btn4);
    EXPECT_EQ(read(target + QStringLiteral("/NO.1.jpg")), jpg);
    EXPECT_EQ(read(target + QStringLiteral("/other.jpg")), QByteArray("old"));
}

TEST_F(SaveTest, FailedDownloadLeavesFileMissingAndIsNotReported)
{
    // The query holds "jpg", so the row passes the extension rule and is fetched, but the download
    // fails and no NO.1.jpg is written.
    addRow(QStringLiteral("NO.1"), at("/status/404?x.jpg"));
    addRow(QStringLiteral("NO.2"), at("/a.jpg"));
    click(window()->btn4);
    EXPECT_EQ(filesIn(saveRoot() + QStringLiteral("/网站采集")), QStringList{QStringLiteral("NO.2.jpg")});
    EXPECT_EQ(messages(), QStringList{QStringLiteral("批量采集完毕！")});
    // The failed row raises no error and the completion message is still shown.
    EXPECT_TRUE(errors().isEmpty());
}

// The real name box, every other dialog still answered by script.
class RealNameBox : public ScriptedDialogs {
public:
    QString inputBox(const QString &caption, const QString &prompt, const QString &defaultText) override
    {
        // Only the name box is answered by the real Qt dialog; every other dialog comes from the
        // scripted answers.
        return QtDialogs().inputBox(caption, prompt, defaultText);
    }
};

// The real name box keeps the first 255 characters of what is typed, pasted or put in by an
// input method; OK saves into the folder so named, Cancel into the default one.
TEST_F(SaveTest, NameBoxKeepsTheFirst255Characters)
{
    enum Input { Keys, Paste, InputMethod };
    // Thirty copies of ten digits give 300 characters, so the box must cut them to the first 255.
    const QString digits = QStringLiteral("0123456789").repeated(30);
    const QString fallback = QStringLiteral("网站采集");
    struct Case {
        const char *label;
        Input input;
        QString text;
        QDialogButtonBox::StandardButton button;
        QString kept;
    };
    const Case cases[] = {
        {"typed", Keys, digits, QDialogButtonBox::Ok, digits.left(255)},
        {"pasted", Paste, digits, QDialogButtonBox::Ok, digits.left(255)},
        {"from an input method", InputMethod, QStringLiteral("商品图"), QDialogButtonBox::Ok,
         QStringLiteral("商品图")},
        {"cancelled", Keys, digits, QDialogButtonBox::Cancel, digits.left(255)},
    };
    RealNameBox boxes;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        shell->opened.clear();
        QString title, label, inBox;
        // The name box is modal, so a timer started before the click finds it while the save waits
        // for it.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            auto *edit = box ? box->findChild<QLineEdit *>() : nullptr;
            // Ticks before the box and its line edit are visible do nothing and keep polling.
            if (!edit || !edit->isVisible())
                return;
            // The timer stops before the box is answered, so no later tick types into it or
            // presses a button a second time.
            poll.stop();
            title = box->windowTitle();
            label = box->labelText();
            if (c.input == Keys) {
                QTest::keyClicks(edit, c.text);
            } else if (c.input == Paste) {
                QGuiApplication::clipboard()->setText(c.text);
                QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            } else {
                // A commit event delivers the whole text at once, as an input method does, without
                // key presses.
                QInputMethodEvent commit;
                commit.setCommitString(c.text);
                QCoreApplication::sendEvent(edit, &commit);
            }
            // The text is read back before the button is pressed, since pressing closes the box.
            inBox = edit->text();
            box->findChild<QDialogButtonBox *>()->button(c.button)->click();
        });
        poll.start(20);
        click(window()->btn4);

        EXPECT_EQ(title, QStringLiteral("请输入要保存的文件夹名"));
        EXPECT_EQ(label, QStringLiteral("文件夹名"));
        EXPECT_EQ(inBox, c.kept);
        const QString target = saveRoot() + u'/' + (c.button == QDialogButtonBox::Ok ? c.kept : fallback);
        EXPECT_TRUE(QFileInfo(target).isDir());
        ASSERT_EQ(shell->opened.size(), 1);
        EXPECT_EQ(QFileInfo(shell->opened.first()), QFileInfo(target));
    }
    // The four cases are each expected to end with the completion message.
    EXPECT_EQ(boxes.texts(QStringLiteral("message")), QStringList(4, QStringLiteral("批量采集完毕！")));
}

} // namespace
