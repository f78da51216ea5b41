// The main window as start-up leaves it, page switching, the boxes cleared by a double-click,
// closing, the announcement browser's links, the error guard and the save-location dialog.
#include "support/gui/MainWindowFixture.h"

#include "Unitsave.h"
#include "Unitvexa.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Style.h"
#include "MakerSites.h"
#include "Unitvexa/Layout.h"
#include "support/core/QtPrinters.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <optional>

namespace {
using WindowTest = MainWindowFixture;

TEST_F(WindowTest, FreshStartShowsDesignState)
{
    Tfrmvexa *w = window();
    EXPECT_EQ(w->pgc1->currentWidget(), w->tstongyong);
    EXPECT_EQ(w->pgc2->currentWidget(), w->ts4);
    EXPECT_TRUE(w->pgc1->tabBar()->isHidden());
    EXPECT_EQ(w->pgc2->count(), 5);
    // The two sides are compared as QDir values, so a difference only in separators or a trailing
    // slash still counts as equal.
    EXPECT_EQ(QDir(w->lbldir->text()), QDir(workDir()));
    EXPECT_EQ(w->lblzhang->text(), QStringLiteral("0"));
    EXPECT_EQ(w->g1->PercentDone(), 0);
    // The fixture has already built the window, so every check here is the state that start-up
    // leaves before any user input.
    EXPECT_EQ(w->edturl->text(), QStringLiteral("http://"));
    EXPECT_EQ(w->cbb1->currentText(), QStringLiteral("200"));
    EXPECT_TRUE(w->chk3->isChecked());
    EXPECT_FALSE(w->chk4->isChecked() || w->chk5->isChecked() || w->chk6->isChecked());
    EXPECT_EQ(w->edtgeshi->text(), QStringLiteral(".jpg,"));
    EXPECT_FALSE(w->tmr1->isActive());
    // The sample box starts with four lines, which SampleAddressesAndRecommendedSites expects to
    // name one site each.
    EXPECT_EQ(Tfrmvexa::MemoLines(w->mmo1).Count(), 4);
    EXPECT_EQ(w->edtweb->text(), w->edtjiucuo->text());
    EXPECT_FALSE(frmsave->isVisible());
    // A freshly built Tfrmsave shows "E:/" (see SaveLocationDialogDesignTexts), so this shows that
    // the fixture's dialog holds the fixture's save root instead.
    EXPECT_EQ(frmsave->edtdir->text(), saveRoot());
}

TEST_F(WindowTest, AnnouncementPageLoadsIntoWb1)
{
    // The announcement page is fetched from the fixture's test server at start-up; the request log
    // proves where it came from, not just that something loaded.
    ASSERT_TRUE(waitForLoad(window()->wb1));
    EXPECT_TRUE(server->requests().contains(QStringLiteral("/notice.html")));
    EXPECT_TRUE(window()->wb1->RootOuterText().contains(QStringLiteral("Zumbrel 公告")));
}

TEST_F(WindowTest, EveryComponentCarriesItsName)
{
    Tfrmvexa *w = window();
    // Pointers that only reach the window's members; each one must also be reachable by name
    // through findChild.
    const QList<QObject *> components = {w->pnl2, w->btnindex, w->btn17, w->btn20, w->btn15, w->btn14, w->btn19,
                                         w->lbl10, w->lblzhang, w->g1, w->pgc1, w->edturl, w->btn1, w->grp1,
                                         w->lbl3, w->edt5, w->cbb1, w->lbl2, w->edtdaxiao, w->btngunping,
                                         w->btn7, w->btn3, w->btn4, w->lbl7, w->btn5, w->lbl8, w->mmo1,
                                         w->chk3, w->edtweb, w->btn8, w->btn9, w->lblwebname, w->btn6,
                                         w->lblmiaoshubiaoti, w->mmomiaoshu, w->pgc2, w->wb1, w->wb2, w->wb3,
                                         w->lv1, w->edt3, w->btn12, w->btn10, w->btn11, w->edtjiucuo,
                                         w->btn16, w->mmoweb, w->mmo2, w->lbldir, w->pm1, w->N1, w->tmr1};
    for (QObject *c : components) {
        ASSERT_NE(c, nullptr);
        // A missing or shared object name fails here: findChild then returns null or another
        // object, and the name is printed to say which.
        EXPECT_EQ(w->findChild<QObject *>(c->objectName()), c) << c->objectName().toStdString();
    }
    EXPECT_EQ(w->lv1->columnCount(), 5);
    EXPECT_EQ(w->lv1->headerItem()->text(1), QStringLiteral("  图片地址"));
    // Column 1, the picture address, is the only column checked to take the spare width.
    EXPECT_EQ(w->lv1->header()->sectionResizeMode(1), QHeaderView::Stretch);
}

// Reads the text a user sees on a widget, whatever its kind; any other kind gives a marker string,
// so a mismatch shows up in the failure message instead of comparing as empty.
QString shownText(const QWidget *w)
{
    if (auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->text();
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return e->text();
    if (auto *g = qobject_cast<const QGroupBox *>(w))
        return g->title();
    return QStringLiteral("<no text>");
}

// Every run starts with the design texts; blanks inside and at the ends are part of them.
TEST_F(WindowTest, ComponentsCarryTheirDesignTexts)
{
    // Widgets are looked up by object name, so widgets with no pointer member are checked as well.
    const struct {
        const char *name;
        QString text;
    } cases[] = {
        {"btnindex", QStringLiteral("官方网站")},
        {"btn17", QStringLiteral(" 保存位置 ")},
        {"btn20", QStringLiteral(" 普通采集 ")},
        {"btn15", QStringLiteral(" 批量主图 ")},
        {"btn14", QStringLiteral("批量描述")},
        {"btn19", QStringLiteral(" 网站图片 ")},
        {"lbl10", QStringLiteral("解析到第") + QString(10, u' ') + QStringLiteral("张，当前进度")},
        {"lblzhang", QStringLiteral("0")},
        {"edturl", QStringLiteral("http://")},
        {"btn1", QStringLiteral("①打开")},
        {"grp1", QStringLiteral("解析设置")},
        {"lbl3", QStringLiteral("滚屏范围") + QString(15, u' ') + QStringLiteral("px")},
        {"edt5", QStringLiteral("500")},
        {"lbl4", QStringLiteral("滚屏速度")},
        {"lbl2", QStringLiteral("设置提取大于") + QString(12, u' ') + QStringLiteral("KB，的图片")},
        {"edtdaxiao", QStringLiteral("50")},
        {"btngunping", QStringLiteral("自动滚屏")},
        {"btn7", QStringLiteral("停止")},
        {"btn3", QStringLiteral("②解析")},
        {"btn4", QStringLiteral("③保存")},
        {"lbl7", QStringLiteral("提示信息：输入网址后点击打开，待页面显示后点击自动滚屏，待滑到页面底部时，解析即可！")},
        {"btn5", QStringLiteral("开始采主图")},
        {"lbl8", QStringLiteral("本功能支持：淘宝、天猫、阿里、京东的主图采集操作，上方输入网址，一行一个(双击清空)！")},
        {"lbl6", QStringLiteral("适合抓取网页所有图片（海报图、美女图），输入网址后直接点击解析即可,双击清空！   ")},
        {"lbl16", QStringLiteral("选择要采集的图片格式：")},
        {"chk3", QStringLiteral("JPG")},
        {"chk4", QStringLiteral("JPEG")},
        {"chk5", QStringLiteral("GIF")},
        {"chk6", QStringLiteral("PNG")},
        {"edtgeshi", QStringLiteral(".jpg,")},
        {"btn8", QStringLiteral("开始")},
        {"btn9", QStringLiteral("保存")},
        {"lbl12", QStringLiteral("网站名称：")},
        {"lblwebname", QStringLiteral("当前未操作")},
        {"btn6", QStringLiteral("开始采描述")},
        {"lblmiaoshubiaoti",
         QStringLiteral("批量描述页面主图、颜色图及描述图采集（淘宝、天猫，京东、阿里），一行一个地址哦！")},
        {"pnl13", QStringLiteral("图片预览")},
        {"lbl11", QStringLiteral("图片列表：")},
        {"btn11", QStringLiteral("预览")},
        {"lbl13", QStringLiteral("点击网址查看相关图片预览图")},
        {"lbl1", QStringLiteral("设置预览图高度") + QString(14, u' ') + QStringLiteral("px")},
        {"edt3", QStringLiteral("200")},
        {"btn12", QStringLiteral("看原尺寸")},
        {"btn10", QStringLiteral("预览")},
        {"lbl15", QStringLiteral("仅限网站图片纠错『借助浏览器审核元素观察图片地址结构』修改网址格式：")},
        {"btn16", QStringLiteral("提交")},
        {"lbl9", QStringLiteral("当前路径：")},
    };
    Tfrmvexa *w = window();
    for (const auto &c : cases) {
        const auto *widget = w->findChild<QWidget *>(QString::fromUtf8(c.name));
        ASSERT_NE(widget, nullptr) << c.name;
        EXPECT_EQ(shownText(widget), c.text) << c.name;
        // No checked widget may carry a tool tip.
        EXPECT_TRUE(widget->toolTip().isEmpty()) << c.name;
    }
    // Only the prefix is fixed; the title may go on past it.
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("Zumbrel（淘宝、天猫、京东、1688、网页图片采集器）")));
    // edtgeshi exists but is hidden inside the window, even though its text is checked above.
    EXPECT_FALSE(w->edtgeshi->isVisibleTo(w));
    EXPECT_FALSE(w->edtweb->text().isEmpty());

    QStringList tabs;
    for (int i = 0; i < w->pgc2->count(); ++i)
        tabs << w->pgc2->tabText(i);
    // Tab captions in page order; a reordered page fails even when the set of captions is the
    // same.
    EXPECT_EQ(tabs, (QStringList{QStringLiteral("首页公告"), QStringLiteral("图片编辑"), QStringLiteral("图片预览"),
                                 QStringLiteral("地址纠错"), QStringLiteral("网址推荐")}));

    QStringList items;
    for (int i = 0; i < w->cbb1->count(); ++i)
        items << w->cbb1->itemText(i);
    EXPECT_EQ(items, (QStringList{QStringLiteral("200"), QStringLiteral("300"), QStringLiteral("500")}));
    // The combo box offers only its three fixed sizes and takes no typed value.
    EXPECT_FALSE(w->cbb1->isEditable());

    QStringList headers;
    for (int c = 0; c < w->lv1->columnCount(); ++c)
        headers << w->lv1->headerItem()->text(c);
    EXPECT_EQ(headers, (QStringList{QStringLiteral("编号"), QStringLiteral("  图片地址"), QStringLiteral("商品信息"),
                                    QStringLiteral("网站"), QString()}));
    // The result list cannot be edited in place, and only one row is selected at a time.
    EXPECT_EQ(w->lv1->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(w->lv1->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(w->pm1->actions(), QList<QAction *>{w->N1});
    EXPECT_EQ(w->N1->text(), QStringLiteral("删除该数据"));
    // The timer is set to one second but is not running at start (see FreshStartShowsDesignState).
    EXPECT_EQ(w->tmr1->interval(), 1000);
    EXPECT_EQ(w->g1->MinValue(), 0);
    EXPECT_EQ(w->g1->MaxValue(), 100);
    // Together with the workDir check in FreshStartShowsDesignState, this means the fixture's work
    // directory is the process's current directory.
    EXPECT_EQ(w->lbldir->text(), QDir::toNativeSeparators(QDir::currentPath()));
}

// The sample addresses name their sites in the order of each page, and the recommended-sites
// text keeps its line structure.
TEST_F(WindowTest, SampleAddressesAndRecommendedSites)
{
    Tfrmvexa *w = window();
    // Collects site keys line by line; within one line the keys are tested in the fixed order
    // below, so the result follows line order first and key order second.
    const auto sites = [](const QPlainTextEdit *memo) {
        QStringList keys;
        const TStringList lines = Tfrmvexa::MemoLines(memo);
        for (int i = 0; i < lines.Count(); ++i)
            for (const char *key : {"1688.com", "taobao.com", "tmall.com", "jd.com"})
                if (lines[i].contains(QString::fromUtf8(key)))
                    keys << QString::fromUtf8(key);
        return keys;
    };
    // The sample lines give 1688, Taobao, Tmall and JD in that order, while the description box
    // gives Taobao, Tmall, JD and 1688.
    EXPECT_EQ(sites(w->mmo1), (QStringList{QStringLiteral("1688.com"), QStringLiteral("taobao.com"),
                                           QStringLiteral("tmall.com"), QStringLiteral("jd.com")}));
    EXPECT_EQ(sites(w->mmomiaoshu), (QStringList{QStringLiteral("taobao.com"), QStringLiteral("tmall.com"),
                                                 QStringLiteral("jd.com"), QStringLiteral("1688.com")}));

    const TStringList lines = Tfrmvexa::MemoLines(w->mmo2);
    // Eleven lines: a heading, a rule, two groups each followed by a blank line, and a closing
    // line.
    ASSERT_EQ(lines.Count(), 11);
    EXPECT_EQ(lines[0], QStringLiteral("推荐网址："));
    // A rule of exactly 85 '=' characters.
    EXPECT_EQ(lines[1], QString(85, u'='));
    EXPECT_EQ(lines[2], QStringLiteral("【设计类】"));
    // The design entry holds a label, a full-width colon and an address.
    EXPECT_TRUE(lines[3].contains(QStringLiteral("：http"))) << lines[3].toStdString();
    EXPECT_EQ(lines[4], QString());
    EXPECT_EQ(lines[5], QStringLiteral("【美女图】"));
    for (int i = 6; i < 9; ++i)
        EXPECT_TRUE(lines[i].startsWith(QStringLiteral("http"))) << lines[i].toStdString();
    EXPECT_EQ(lines[9], QString());
    EXPECT_EQ(lines[10], QStringLiteral("后期更新……"));
    // The recommendation text can be edited by the user.
    EXPECT_FALSE(w->mmo2->isReadOnly());
}

// Tahoma at 13 design pixels wherever no other font is given.
TEST_F(WindowTest, ComponentFonts)
{
    const struct {
        const char *name;
        int pixels;
        bool bold;
    } cases[] = {{"edturl", 13, false}, {"btn1", 13, false}, {"lbl3", 13, false},  {"lbl7", 13, false},
                 {"lv1", 15, false},    {"lbl2", 15, false}, {"edt3", 15, false},  {"lblzhang", 15, true},
                 {"lbl11", 17, true},   {"lbl10", 13, false}, {"mmo1", 13, false},
                 {"lbl1", 13, false},   {"btn12", 13, false}, {"lbl15", 13, false}};
    Tfrmvexa *w = window();
    // Design pixel sizes are multiplied by the layout scale and rounded, e.g. 13 at scale 1.5
    // gives 19.5, which qRound makes 20.
    const double scale = Layout::Scale();
    for (const auto &c : cases) {
        const auto *widget = w->findChild<QWidget *>(QString::fromUtf8(c.name));
        ASSERT_NE(widget, nullptr) << c.name;
        EXPECT_EQ(widget->font().families().value(0), QStringLiteral("Tahoma")) << c.name;
        EXPECT_EQ(widget->font().pixelSize(), qRound(c.pixels * scale)) << c.name;
        EXPECT_EQ(widget->font().bold(), c.bold) << c.name;
    }
    // A newly built save dialog uses the same family by default.
    Tfrmsave fresh;
    EXPECT_EQ(fresh.font().families().value(0), QStringLiteral("Tahoma"));
}

// A fresh save-location dialog: its design texts, and the default save root.
TEST_F(WindowTest, SaveLocationDialogDesignTexts)
{
    // A new instance, not the fixture's frmsave, so the checks below see the defaults before the
    // fixture changes the save root.
    Tfrmsave fresh;
    EXPECT_EQ(fresh.windowTitle(), QStringLiteral("保存位置"));
    EXPECT_EQ(fresh.grp1->title(), QStringLiteral("点击更改保存路径"));
    EXPECT_EQ(fresh.edtdir->text(), QStringLiteral("E:/"));
    EXPECT_EQ(fresh.lbl3->text(), QStringLiteral("更改"));
    EXPECT_TRUE(fresh.lbl3->font().bold() && fresh.lbl3->font().underline());
    EXPECT_EQ(fresh.btn2->text(), QStringLiteral("确定"));
    EXPECT_FALSE(fresh.isVisible());
    // The dialog is not modal even before it is shown.
    EXPECT_FALSE(fresh.isModal());
}

TEST_F(WindowTest, PageButtonsBringTheirPageToFrontAndNothingElse)
{
    Tfrmvexa *w = window();
    // The lower page control is moved off its start page first, so a button that also switched it
    // would be caught.
    w->pgc2->setCurrentWidget(w->ts3);
    const struct {
        QToolButton *button;
        QWidget *page;
    } cases[] = {{w->btn15, w->tszhutu},
                 {w->btn14, w->tsxiangqing},
                 {w->btn19, w->tswangzhantu},
                 {w->btn20, w->tstongyong}};
    // The order ends with btn20, so the upper control moves to a different page on every click,
    // returning last to the start page.
    for (const auto &c : cases) {
        click(c.button);
        EXPECT_EQ(w->pgc1->currentWidget(), c.page) << c.button->objectName().toStdString();
        EXPECT_EQ(w->pgc2->currentWidget(), w->ts3);
    }
}

TEST_F(WindowTest, DoubleClickClearsOnlyItsBoxes)
{
    Tfrmvexa *w = window();
    w->mmoweb->setPlainText(QStringLiteral("http://a.example/1.jpg"));
    // mmoweb and edt5 are not among the boxes cleared by a double-click; both must keep their
    // text.
    for (QWidget *box : {static_cast<QWidget *>(w->mmoweb), static_cast<QWidget *>(w->edt5)})
        doubleClick(box);
    EXPECT_EQ(w->mmoweb->toPlainText(), QStringLiteral("http://a.example/1.jpg"));
    EXPECT_EQ(w->edt5->text(), QStringLiteral("500"));

    const struct {
        QWidget *box;
        QToolButton *page;
        // A getter is used because line edits and plain-text boxes read their text through
        // different calls.
        std::function<QString()> text;
    } cases[] = {
        {w->edturl, w->btn20, [w] { return w->edturl->text(); }},
        {w->mmo1, w->btn15, [w] { return w->mmo1->toPlainText(); }},
        {w->mmomiaoshu, w->btn14, [w] { return w->mmomiaoshu->toPlainText(); }},
        {w->edtweb, w->btn19, [w] { return w->edtweb->text(); }},
    };
    for (const auto &c : cases) {
        // The box's page is brought to front first, so the box is shown when it is double-clicked.
        click(c.page);
        // The box must hold text beforehand, or an empty result would prove nothing.
        EXPECT_FALSE(c.text().isEmpty());
        doubleClick(c.box);
        EXPECT_EQ(c.text(), QString()) << c.box->objectName().toStdString();
    }
    // edtjiucuo lives on a page of the lower control, which no page button selects.
    w->pgc2->setCurrentWidget(w->tsjiucuo);
    doubleClick(w->edtjiucuo);
    EXPECT_EQ(w->edtjiucuo->text(), QString());
}


// Files in the working directory; closing must trash exactly the temporary ones that exist,
// "Preview.html" first.
struct CloseCase {
    // Label for the case; PrintTo and the test-name generator both use it.
    const char *name;
    // Files created in the work directory before closing.
    QStringList present;
    // Expected trash order of the file names.
    QStringList trashed;
};

// Lets googletest print a parameter by its label instead of dumping its bytes.
void PrintTo(const CloseCase &c, std::ostream *os)
{
    *os << c.name;
}

// Each parameter gets a fresh window from the fixture, since closing ends the program state.
class WindowCloseTest : public MainWindowFixture, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(WindowCloseTest, TrashesExistingTemporaryFilesAndEnds)
{
    const CloseCase &c = GetParam();
    // Each listed file is created with one byte, so it exists on disk when the window closes.
    for (const QString &name : c.present) {
        QFile f(QDir(workDir()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // An unrelated file that closing must leave in place.
    QFile other(QDir(workDir()).filePath(QStringLiteral("keep.txt")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    window()->close();

    QStringList trashedNames;
    // The shell stub records trashed paths in call order; every one must be in the work directory.
    for (const QString &path : shell->trashed) {
        EXPECT_EQ(QFileInfo(path).dir(), QDir(workDir()));
        trashedNames.append(QFileInfo(path).fileName());
    }
    // In "both", Preview.html must go first even though 1.jpg was created first.
    EXPECT_EQ(trashedNames, c.trashed);
    EXPECT_TRUE(Application::Terminated());
    EXPECT_FALSE(window()->isVisible());
    EXPECT_TRUE(other.exists());
    // Closing shows no dialog, whichever files exist.
    EXPECT_TRUE(dialogs->shown.isEmpty());
}

// Cases cover neither file, each file alone and both; the lambda uses the label as the test-name
// suffix.
INSTANTIATE_TEST_SUITE_P(
    Files, WindowCloseTest,
    ::testing::Values(CloseCase{"none", {}, {}},
                      CloseCase{"previewOnly", {QStringLiteral("Preview.html")}, {QStringLiteral("Preview.html")}},
                      CloseCase{"probeOnly", {QStringLiteral("1.jpg")}, {QStringLiteral("1.jpg")}},
                      CloseCase{"both",
                                {QStringLiteral("1.jpg"), QStringLiteral("Preview.html")},
                                {QStringLiteral("Preview.html"), QStringLiteral("1.jpg")}}),
    [](const auto &info) { return std::string(info.param.name); });

// Clicks a point of the page the way a user does, on the widget that receives the view's
// input, until cond holds: a page that has just loaded may not take input yet.
bool clickPageUntil(TWebBrowser *browser, QPoint at, const std::function<bool()> &cond)
{
    // Up to ten clicks, each followed by a wait of up to 1500 ms, about 15 s in all.
    for (int attempt = 0; attempt < 10; ++attempt) {
        // The proxy is read again on each attempt, since it may appear or change while the page
        // settles; without one the attempt only waits.
        QWidget *target = browser->view()->focusProxy();
        if (target) {
            // The pointer is moved onto the point before clicking, as a real user's mouse would
            // be.
            QTest::mouseMove(target, at);
            QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
        }
        if (MainWindowFixture::waitFor(cond, 1500))
            return true;
    }
    return false;
}

// Two block links of 300 by 60 pixels: "pop" opens in a new window at top 0, "same" navigates in
// place at top 100; the test's clicks at y 30 and y 130 land inside them.
const QByteArray kLinkPage = R"(<html><head><meta charset="utf-8"></head><body style="margin:0">
<a id="pop" href="/other.html" target="_blank"
   style="position:absolute;left:0;top:0;width:300px;height:60px;display:block">new window</a>
<a id="same" href="/other.html"
   style="position:absolute;left:0;top:100px;width:300px;height:60px;display:block">same window</a>
</body></html>)";

TEST_F(WindowTest, NewWindowLinkDoesNothingWhileOrdinaryLinkNavigates)
{
    Tfrmvexa *w = window();
    server->serve(QStringLiteral("/links.html"), kLinkPage);
    server->serve(QStringLiteral("/other.html"), "<html><body>other page</body></html>");
    ASSERT_TRUE(waitForLoad(w->wb1));
    w->wb1->Navigate(server->url(QStringLiteral("/links.html")));
    ASSERT_TRUE(waitForLoad(w->wb1));
    int asked = 0;
    bool cancelled = false;
    // Slots run in connection order, so this one, connected after the window built its browser,
    // sees the cancel flag as the earlier handlers left it.
    QObject::connect(w->wb1, &TWebBrowser::NewWindow2, w, [&](bool &cancel) {
        ++asked;
        cancelled = cancel;
    });
    // The count of top-level widgets shows whether the new-window link created any window.
    const int windowsBefore = QApplication::topLevelWidgets().size();

    ASSERT_TRUE(clickPageUntil(w->wb1, QPoint(100, 30), [&] { return asked > 0; }));
    // Gives any navigation or window the link would start time to happen before the checks.
    pump(300);
    EXPECT_TRUE(cancelled);
    // The page stays put and the target is never requested, so the link was stopped before
    // loading.
    EXPECT_EQ(w->wb1->LocationURL(), server->url(QStringLiteral("/links.html")));
    EXPECT_FALSE(server->requests().contains(QStringLiteral("/other.html")));
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore);

    // The ordinary link at y 130 must navigate in the same view; the text check then waits for the
    // new page's content.
    ASSERT_TRUE(clickPageUntil(w->wb1, QPoint(100, 130), [&] {
        return w->wb1->LocationURL() == server->url(QStringLiteral("/other.html"));
    }));
    ASSERT_TRUE(waitFor([&] { return w->wb1->RootOuterText().contains(QStringLiteral("other page")); }));
}

// Three pictures: an absolute path, a path relative to /dir/ with a query, and a scheme-relative
// address on another host and port; the tall block gives the page room to scroll.
const QByteArray kPicturePage = R"(<html><head><meta charset="utf-8"><title>图片页</title></head>
<body style="margin:0">
<p>第一段文字</p>
<img src="/a.png" name="first" width="10" height="10">
<img src="pics/b.jpg?x=1" width="10" height="10">
<img src="//127.0.0.1:1/c.gif" width="10" height="10">
<div style="height:5000px">tall</div>
<p>最后一段</p>
</body></html>)";

class BrowserReadTest : public MainWindowFixture {
protected:
    // Waits for the start-up page, so the first Navigate in a test does not race it.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        server->serve(QStringLiteral("/dir/page.html"), kPicturePage);
        server->serve(QStringLiteral("/plain.txt"), "just text", "text/plain");
        ASSERT_TRUE(waitForLoad(window()->wb1));
    }
    // Uses EXPECT, not ASSERT, because googletest's ASSERT macros only work in functions returning
    // void; the browser is returned even after a timeout.
    TWebBrowser *open(const QString &path)
    {
        TWebBrowser *b = window()->wb1;
        b->Navigate(server->url(path));
        EXPECT_TRUE(waitForLoad(b));
        return b;
    }
};

TEST_F(BrowserReadTest, ImagesInDocumentOrderWithNameAndAbsoluteSource)
{
    TWebBrowser *b = open(QStringLiteral("/dir/page.html"));
    // Images are counted in document order.
    ASSERT_EQ(b->ImagesLength(), 3);
    const TWebBrowser::Image first = b->ImageItem(0);
    EXPECT_EQ(first.name, QStringLiteral("first"));
    // Sources come back absolute: "/a.png" is resolved against the server root.
    EXPECT_EQ(first.src, server->url(QStringLiteral("/a.png")));
    EXPECT_EQ(b->ImageItem(1).name, QString());
    // The relative source resolves against the page's directory, giving /dir/pics/b.jpg with the
    // query kept; an image without a name attribute gives an empty name.
    EXPECT_EQ(b->ImageItem(1).src, server->url(QStringLiteral("/dir/pics/b.jpg?x=1")));
    // A scheme-relative source takes the page's http scheme.
    EXPECT_EQ(b->ImageItem(2).src, QStringLiteral("http://127.0.0.1:1/c.gif"));
    // An index past the last image throws rather than returning an empty entry.
    EXPECT_THROW(b->ImageItem(3), Exception);
}

TEST_F(BrowserReadTest, RootTextAndMarkup)
{
    TWebBrowser *b = open(QStringLiteral("/dir/page.html"));
    const QString text = b->RootOuterText();
    EXPECT_TRUE(text.contains(QStringLiteral("第一段文字")));
    EXPECT_TRUE(text.contains(QStringLiteral("最后一段")));
    // The outer text holds the words of both paragraphs but no markup.
    EXPECT_FALSE(text.contains(QStringLiteral("<p>")));
    const QString html = b->RootOuterHTML();
    EXPECT_TRUE(html.startsWith(QStringLiteral("<html>")));
    // The markup is the whole document starting at the html element and keeps attributes such as
    // the first image's name.
    EXPECT_TRUE(html.contains(QStringLiteral("name=\"first\"")));
}

TEST_F(BrowserReadTest, ScrollByMovesDownAndStaysAtTheBottom)
{
    TWebBrowser *b = open(QStringLiteral("/dir/page.html"));
    // ScrollBy is relative: 0 + 300 gives 300, then + 200 gives 500.
    EXPECT_EQ(b->ScrollY(), 0);
    b->ScrollBy(0, 300);
    EXPECT_EQ(b->ScrollY(), 300);
    b->ScrollBy(0, 200);
    EXPECT_EQ(b->ScrollY(), 500);
    // A jump far past the 5000-pixel block stops at the bottom, which lies below 500.
    b->ScrollBy(0, 100000);
    const int bottom = b->ScrollY();
    EXPECT_GT(bottom, 500);
    b->ScrollBy(0, 500);
    // At the bottom, further scrolling leaves the position unchanged.
    EXPECT_EQ(b->ScrollY(), bottom);
}

TEST_F(BrowserReadTest, DocumentThatIsNotHtmlIsRefused)
{
    TWebBrowser *b = open(QStringLiteral("/plain.txt"));
    // Each reader needs an HTML document; scrolling counts as one of them.
    const std::function<void()> reads[] = {[b] { b->ImagesLength(); }, [b] { b->RootOuterText(); },
                                           [b] { b->RootOuterHTML(); }, [b] { b->ScrollBy(0, 10); }};
    for (const auto &read : reads) {
        // Each reader must throw EIntfCastError with the fixed message; a reader that returns is a
        // failure, and any other exception type escapes the test.
        try {
            read();
            ADD_FAILURE() << "a text document was read as HTML";
        } catch (const EIntfCastError &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Interface not supported"));
        }
    }
}

TEST_F(BrowserReadTest, NoDocumentBeforeTheFirstPage)
{
    // A browser never navigated has no document, and reading its images throws the same cast error
    // as a text document does.
    TWebBrowser fresh;
    EXPECT_FALSE(fresh.HasDocument());
    EXPECT_THROW(fresh.ImagesLength(), EIntfCastError);
    fresh.Navigate(server->url(QStringLiteral("/dir/page.html")));
    ASSERT_TRUE(waitForLoad(&fresh));
    EXPECT_TRUE(fresh.HasDocument());
    // After its first page the same browser reads all three images.
    EXPECT_EQ(fresh.ImagesLength(), 3);
}

TEST_F(BrowserReadTest, SilentKeepsThePagesOwnDialogsAway)
{
    server->serve(QStringLiteral("/alert.html"),
                  "<html><body><script>alert('hi');confirm('sure?');document.title='done'</script></body></html>");
    TWebBrowser *b = window()->wb1;
    b->SetSilent(true);
    open(QStringLiteral("/alert.html"));
    ASSERT_TRUE(waitFor([b] { return b->view()->title() == QStringLiteral("done"); }));
    // No visible top-level dialog may remain, since the script's dialogs are kept away rather than
    // shown.
    for (QWidget *top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top->isVisible() && top->inherits("QDialog")) << top->metaObject()->className();
}

// Preview pages are local files listing remote pictures: their pictures load, scripts do not run.
TEST_F(BrowserReadTest, PreviewModeShowsRemotePicturesWithoutScript)
{
    // The picture is served with an image content type, so the browser treats it as a picture.
    server->serve(QStringLiteral("/p.png"), QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlE"
                                                                     "QVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg=="),
                  "image/png");
    const QString page = QDir(workDir()).filePath(QStringLiteral("Preview.html"));
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The local page lists the served picture and holds a script that would change the title.
    f.write("<html><head><title>preview</title></head><body><img src=\"" +
            server->url(QStringLiteral("/p.png")).toUtf8() +
            "\"><script>document.title='script ran'</script></body></html>");
    f.close();
    TWebBrowser *b = window()->wb2;
    // Preview mode is switched on before navigating, so it governs this page's load.
    b->SetPreviewMode(true);
    b->Navigate(page);
    ASSERT_TRUE(waitForLoad(b));
    // The server must see the picture requested, so a page loaded from a local file still fetches
    // remote pictures.
    ASSERT_TRUE(waitFor([this] { return server->requests().contains(QStringLiteral("/p.png")); }));
    // The title staying "preview" shows that the script never ran.
    EXPECT_EQ(b->view()->title(), QStringLiteral("preview"));
    EXPECT_EQ(b->ImagesLength(), 1);
}

TEST_F(WindowTest, ErrorInAHandlerShowsTheStandardBoxAndTheProgramRunsOn)
{
    Tfrmvexa *w = window();
    ASSERT_TRUE(waitForLoad(w->wb1));
    // A value that is not an integer makes the scroll button's handler fail.
    w->edt5->setText(QStringLiteral("abc"));
    click(w->btngunping);
    // The error guard shows exactly one error box with the conversion message.
    ASSERT_EQ(dialogs->texts(QStringLiteral("error")),
              QStringList{QStringLiteral("'abc' is not a valid integer value.")});
    EXPECT_EQ(dialogs->shown.first().title, QStringLiteral("window_test"));
    // After the error the window still answers clicks and the program has not ended.
    click(w->btn15);
    EXPECT_EQ(w->pgc1->currentWidget(), w->tszhutu);
    EXPECT_FALSE(Application::Terminated());
}

TEST_F(WindowTest, ResultListRightClickOffersItsMenu)
{
    Tfrmvexa *w = window();
    w->pgc2->setCurrentWidget(w->ts3);
    // Adds one row so there is a place to right-click.
    w->AddRow(QStringLiteral("NO.1"), QStringLiteral("http://127.0.0.1:1/a.jpg"), QStringLiteral("图片"),
              QStringLiteral("网站"));
    QWidget *viewport = w->lv1->viewport();
    const QPoint onRow = w->lv1->visualItemRect(w->Row(0)).center();
    // The right click selects the row; QTest mouse clicks do not produce a context-menu event, so
    // one is sent to the viewport next.
    QTest::mouseClick(viewport, Qt::RightButton, Qt::NoModifier, onRow);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, onRow, viewport->mapToGlobal(onRow));
    QCoreApplication::sendEvent(viewport, &menuEvent);
    // The popup menu must open on the row.
    ASSERT_TRUE(waitFor([w] { return w->pm1->isVisible(); }));
    EXPECT_EQ(w->pm1->actions(), QList<QAction *>{w->N1});
    EXPECT_EQ(w->N1->text(), QStringLiteral("删除该数据"));
    EXPECT_EQ(w->lv1->selectedItems(), QList<QTreeWidgetItem *>{w->Row(0)});
    // Hides the popup so it does not linger into later tests.
    w->pm1->hide();
}

TEST_F(WindowTest, SaveLocationButtonShowsOneNonModalDialog)
{
    Tfrmvexa *w = window();
    // A second click must not open a second dialog.
    click(w->btn17);
    click(w->btn17);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frmsave));
    int shown = 0;
    for (QWidget *top : QApplication::topLevelWidgets())
        shown += top->isVisible() && qobject_cast<Tfrmsave *>(top);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(frmsave->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The main window stays usable meanwhile.
    click(w->btn19);
    EXPECT_EQ(w->pgc1->currentWidget(), w->tswangzhantu);

    // The confirm button hides the dialog; pressing the save button again shows it with the save
    // root unchanged.
    click(frmsave->btn2);
    EXPECT_FALSE(frmsave->isVisible());
    click(w->btn17);
    EXPECT_TRUE(frmsave->isVisible());
    EXPECT_EQ(frmsave->edtdir->text(), saveRoot());
}

TEST_F(WindowTest, ChoosingTheSaveRootReplacesItAndCancelKeepsIt)
{
    click(window()->btn17);
    // The scripted dialogs answer the first folder request with a path and the second with no
    // answer, which acts as Cancel.
    dialogs->directoryAnswers.enqueue(QStringLiteral("/data/pictures"));
    dialogs->directoryAnswers.enqueue(std::nullopt);
    QTest::mouseClick(frmsave->lbl3, Qt::LeftButton);
    EXPECT_EQ(frmsave->edtdir->text(), QStringLiteral("/data/pictures"));
    // Cancel leaves the root set by the first choice.
    QTest::mouseClick(frmsave->lbl3, Qt::LeftButton);
    EXPECT_EQ(frmsave->edtdir->text(), QStringLiteral("/data/pictures"));
    // Both requests were made with the same caption.
    EXPECT_EQ(dialogs->texts(QStringLiteral("directory")),
              QStringList(2, QStringLiteral("请选择要保存的位置！")));
}

// The real folder browser, its desktop named by the user's folder settings or else the home's
// Desktop: under its caption a tree of the file system's folders only, started at the desktop,
// expanded and kept in view while the folders ahead of it load; nothing in it takes a typed path
// or makes, renames or deletes a folder. OK puts the chosen folder's full path in the save root,
// Cancel keeps the save root.
TEST_F(WindowTest, FolderBrowserStartsAtTheDesktopUnderItsCaption)
{
    // One run through the folder browser: where the desktop comes from, whether to pick its
    // sub-folder, and which button ends the dialog.
    struct Case {
        const char *label;
        bool namedInUserDirs; // else $HOME/Desktop
        bool pickSubFolder;
        QDialogButtonBox::StandardButton button;
    };
    const Case cases[] = {
        {"named desktop, sub-folder chosen", true, true, QDialogButtonBox::Ok},
        {"home desktop, desktop chosen", false, false, QDialogButtonBox::Ok},
        {"home desktop, cancelled", false, true, QDialogButtonBox::Cancel},
    };
    // Saves the two environment variables and the scripted dialogs, and puts them all back on
    // every exit from the test, including a failed ASSERT.
    struct Restore {
        std::optional<QByteArray> config = env("XDG_CONFIG_HOME"), home = env("HOME");
        // Members are initialized in declaration order; replacing the scripted dialogs with none
        // makes the real folder browser open, and the old object is kept so the destructor can
        // restore it.
        Dialogs *scripted = setDialogs(nullptr);
        static std::optional<QByteArray> env(const char *name)
        {
            return qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
        }
        static void put(const char *name, const std::optional<QByteArray> &value)
        {
            value ? qputenv(name, *value) : qunsetenv(name);
        }
        ~Restore()
        {
            setDialogs(scripted);
            put("XDG_CONFIG_HOME", config);
            put("HOME", home);
        }
    } restore;
    const QString caption = QStringLiteral("请选择要保存的位置！");
    // The save dialog must be open for its change label to be clicked.
    click(window()->btn17);

    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets its own temporary home, removed when the iteration ends.
        QTemporaryDir home;
        // Under a user-dirs entry the desktop gets a name of its own; otherwise it is Desktop in
        // the home folder.
        const QString desktop =
            QDir(home.path()).filePath(c.namedInUserDirs ? QStringLiteral("桌面") : QStringLiteral("Desktop"));
        const QString subFolder = desktop + QStringLiteral("/子文件夹");
        ASSERT_TRUE(QDir().mkpath(subFolder));
        // A file on the desktop, which a folders-only tree must not list.
        QFile picture(desktop + QStringLiteral("/照片.jpg"));
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
        picture.close();
        // Folders sorted ahead of the desktop, enough to push it below the view's first page.
        const int ahead = 60;
        for (int i = 0; i < ahead; ++i)
            ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("a%1").arg(i, 2, 10, QLatin1Char('0'))));
        const QString config = home.path() + QStringLiteral("/config");
        ASSERT_TRUE(QDir().mkpath(config));
        if (c.namedInUserDirs) {
            QFile userDirs(config + QStringLiteral("/user-dirs.dirs"));
            ASSERT_TRUE(userDirs.open(QIODevice::WriteOnly));
            userDirs.write("XDG_DESKTOP_DIR=\"" + desktop.toUtf8() + "\"\n");
        }
        qputenv("XDG_CONFIG_HOME", config.toUtf8());
        qputenv("HOME", home.path().toUtf8());
        // Confirms that Qt resolves the desktop to the prepared folder before the dialog opens, so
        // a failure here points at the environment, not the browser.
        ASSERT_EQ(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation), desktop);
        // Resets the root each case, so Cancel has a known value to keep.
        frmsave->edtdir->setText(saveRoot());

        QString title, shownAt, topFolder;
        QStringList listed, fields;
        QList<int> buttons;
        bool captionAboveTree = false, expanded = false, inView = false, readOnly = false, menuShown = false;
        QAbstractItemView::EditTriggers editTriggers;
        Qt::ContextMenuPolicy menuPolicy = Qt::DefaultContextMenu;
        QList<bool> columnsShown;
        bool headerShown = true;
        int ticks = 0;
        // The folder browser is modal and runs its own loop inside the click on the change label,
        // so this timer does the inspecting from within that loop.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // Does nothing until a visible modal dialog is active.
            auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            auto *tree = box->findChild<QTreeView *>();
            auto *model = tree ? qobject_cast<QFileSystemModel *>(tree->model()) : nullptr;
            auto *buttonBox = box->findChild<QDialogButtonBox *>();
            // Looked at once the desktop's folders and those ahead of it are read, or given up on.
            const bool ready = model && buttonBox && model->rowCount(tree->currentIndex()) > 0 &&
                               model->rowCount(tree->currentIndex().parent()) > ahead &&
                               tree->viewport()->rect().contains(tree->visualRect(tree->currentIndex()));
            // Waits up to 500 ticks of 20 ms, about 10 s, then inspects anyway, so a slow load
            // shows as wrong values instead of a hang.
            if (!ready && ++ticks < 500)
                return;
            poll.stop();
            // Without a tree model or button box there is nothing to inspect; rejecting ends the
            // modal loop so the test can report.
            if (!model || !buttonBox) {
                box->reject();
                return;
            }
            const QModelIndex current = tree->currentIndex();
            title = box->windowTitle();
            shownAt = model->filePath(current);
            // The first folder under the tree's root; the test expects the root of the file
            // system.
            topFolder = model->filePath(model->index(0, 0, tree->rootIndex()));
            for (int row = 0; row < model->rowCount(current); ++row)
                listed.append(model->filePath(model->index(row, 0, current)));
            expanded = tree->isExpanded(current);
            inView = tree->viewport()->rect().contains(tree->visualRect(current));
            // The caption counts as above the tree when its bottom edge is no lower than the
            // tree's top, both measured in the dialog's coordinates.
            const int treeTop = tree->mapTo(box, QPoint(0, 0)).y();
            for (const QLabel *label : box->findChildren<QLabel *>())
                captionAboveTree |= label->text() == caption && label->isVisible() &&
                                    label->mapTo(box, QPoint(0, label->height())).y() <= treeTop;
            readOnly = model->isReadOnly();
            editTriggers = tree->editTriggers();
            menuPolicy = tree->contextMenuPolicy();
            headerShown = !tree->isHeaderHidden();
            for (int column = 0; column < model->columnCount(); ++column)
                columnsShown.append(!tree->isColumnHidden(column));
            // Neither the rename key nor a right click on the tree opens anything; a menu that
            // did is closed again so the test goes on.
            QTest::keyClick(tree, Qt::Key_F2);
            // Queued before the menu event: a menu opened with exec would block sendEvent in a
            // nested loop, where this timer fires, records the menu and closes it.
            QTimer::singleShot(0, [&menuShown] {
                if (QWidget *popup = QApplication::activePopupWidget()) {
                    menuShown = true;
                    popup->close();
                }
            });
            const QPoint onDesktop = tree->visualRect(current).center();
            QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, onDesktop, tree->viewport()->mapToGlobal(onDesktop));
            QCoreApplication::sendEvent(tree->viewport(), &menuEvent);
            pump(50);
            // Also catches a popup that opened without blocking and is still showing.
            menuShown |= QApplication::activePopupWidget() != nullptr;
            // Any line edit or combo box would let a path be typed, so their class names are
            // collected and must end up empty.
            for (QWidget *field : box->findChildren<QWidget *>())
                if (qobject_cast<QLineEdit *>(field) || qobject_cast<QComboBox *>(field))
                    fields.append(QString::fromLatin1(field->metaObject()->className()));
            // standardButton gives NoButton for a button not in the box; sorting compares the set
            // regardless of layout, with Ok's enum value below Cancel's.
            for (QAbstractButton *button : box->findChildren<QAbstractButton *>())
                buttons.append(buttonBox->standardButton(button));
            std::sort(buttons.begin(), buttons.end());

            // The desktop's only listed child is the sub-folder; it is scrolled into view and
            // clicked to make it current.
            if (c.pickSubFolder && !listed.isEmpty()) {
                const QModelIndex sub = model->index(0, 0, current);
                tree->scrollTo(sub);
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(sub).center());
            }
            buttonBox->button(c.button)->click();
        });
        // Started before the click, since the click does not return until the dialog closes.
        poll.start(20);
        QTest::mouseClick(frmsave->lbl3, Qt::LeftButton);

        EXPECT_EQ(title, caption);
        EXPECT_TRUE(captionAboveTree);
        EXPECT_EQ(shownAt, desktop);
        EXPECT_TRUE(expanded);
        EXPECT_TRUE(inView);
        EXPECT_EQ(listed, QStringList{subFolder});
        // Rooted at the top of the file system, not at the desktop.
        EXPECT_EQ(topFolder, QStringLiteral("/"));
        EXPECT_TRUE(readOnly);
        EXPECT_EQ(editTriggers, QAbstractItemView::NoEditTriggers);
        EXPECT_NE(menuPolicy, Qt::DefaultContextMenu);
        EXPECT_NE(menuPolicy, Qt::ActionsContextMenu);
        EXPECT_FALSE(menuShown);
        EXPECT_FALSE(headerShown);
        EXPECT_EQ(columnsShown, (QList<bool>{true, false, false, false}));
        EXPECT_EQ(fields, QStringList());
        EXPECT_EQ(buttons, (QList<int>{QDialogButtonBox::Ok, QDialogButtonBox::Cancel}));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // Cancel keeps the reset root; OK gives the sub-folder when one was picked, else the
        // desktop itself.
        const QString chosen = c.button == QDialogButtonBox::Cancel ? saveRoot()
                               : c.pickSubFolder                    ? subFolder
                                                                    : desktop;
        EXPECT_EQ(frmsave->edtdir->text(), chosen);
    }
}

TEST_F(WindowTest, HomeButtonOpensTheMakersHomePage)
{
    click(window()->btnindex);
    // The shell stub records opened addresses; the button opens just the home page and shows no
    // box.
    EXPECT_EQ(shell->opened, QStringList{MakerSites::HomeUrl()});
    EXPECT_TRUE(dialogs->shown.isEmpty());
}

TEST_F(WindowTest, MissingStyleShowsItsErrorBoxOnceAndKeepsTheDefaultLook)
{
    const QString before = qApp->styleSheet();
    QTemporaryDir empty;
    // The style folder is pointed at an empty temporary directory, so the named style cannot be
    // found.
    const QString folder = Style::StyleFolder();
    Style::SetStyleFolder(empty.path());
    EXPECT_FALSE(Style::TrySetStyle(QStringLiteral("Emerald Light Slate")));
    Style::SetStyleFolder(folder);
    // Exactly one error box with the style's name, and the application's style sheet is left as it
    // was.
    EXPECT_EQ(dialogs->texts(QStringLiteral("styleError")),
              QStringList{QStringLiteral("Style 'Emerald Light Slate' not found")});
    EXPECT_EQ(dialogs->shown.size(), 1);
    EXPECT_EQ(qApp->styleSheet(), before);

    // With the folder restored the same style loads, brings button rules and shows no further box.
    EXPECT_TRUE(Style::TrySetStyle(QStringLiteral("Emerald Light Slate")));
    EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("QPushButton")));
    EXPECT_EQ(dialogs->shown.size(), 1);
    // Restores the sheet so later tests start with the default look.
    qApp->setStyleSheet(before);
}

TEST_F(WindowTest, QuitAskedBeforeTheLoopEndsItAtOnce)
{
    // Quitting is asked before the loop starts, so Run returns 0 at once and the queued timer
    // never fires.
    Application::Terminate();
    bool ranLoop = false;
    QObject context;
    QTimer::singleShot(0, &context, [&] { ranLoop = true; });
    EXPECT_EQ(Application::Run(), 0);
    EXPECT_FALSE(ranLoop);
}

// A close while an operation handles messages: the close handler runs at once, the operation
// goes on (its own waits included) and the loop ends only when it has returned.
TEST_F(WindowTest, CloseDuringALongOperationEndsTheProgramWhenItReturns)
{
    Tfrmvexa *w = window();
    server->serve(QStringLiteral("/dir/page.html"), kPicturePage);
    ASSERT_TRUE(waitForLoad(w->wb1));
    w->wb1->Navigate(server->url(QStringLiteral("/dir/page.html")));
    ASSERT_TRUE(waitForLoad(w->wb1));
    // An empty Preview.html in the work directory, so closing has exactly one file to trash.
    QFile preview(w->WorkFile(QStringLiteral("Preview.html")));
    ASSERT_TRUE(preview.open(QIODevice::WriteOnly));
    preview.close();

    QStringList steps;
    // A safety net only: ends a loop that would otherwise never end.
    QObject context;
    // Exit code 3 would make the Run check below fail instead of letting the test hang.
    QTimer::singleShot(60000, &context, [] { QCoreApplication::exit(3); });
    QTimer::singleShot(0, w, [&] {
        // The operation runs under the error guard from inside the loop; it queues a close and
        // then handles messages itself, with short sleeps, as a long operation does.
        Application::Guard([&] {
            QTimer::singleShot(0, w, [w] { w->close(); });
            for (int i = 0; i < 5; ++i) {
                Application::ProcessMessages();
                QThread::msleep(5);
            }
            // By now the close handler has run: the window is hidden and Preview.html is trashed,
            // yet the operation goes on reading the page's three images.
            steps << (w->isVisible() ? QStringLiteral("visible") : QStringLiteral("hidden"));
            steps << (shell->trashed.size() == 1 ? QStringLiteral("trashed") : QStringLiteral("kept"));
            steps << QString::number(w->wb1->ImagesLength());
            // The final message box is still shown after the close and recorded by the scripted
            // dialogs.
            Inform(w, QStringLiteral("批量采集完毕！"));
            steps << QStringLiteral("done");
        });
    });
    // Run returns 0 only after the guarded operation has returned, so "done" comes last in the
    // steps.
    EXPECT_EQ(Application::Run(), 0);
    EXPECT_EQ(steps, (QStringList{QStringLiteral("hidden"), QStringLiteral("trashed"), QStringLiteral("3"),
                                  QStringLiteral("done")}));
    EXPECT_EQ(dialogs->texts(QStringLiteral("message")), QStringList{QStringLiteral("批量采集完毕！")});
    EXPECT_TRUE(Application::Terminated());
}

} // namespace
