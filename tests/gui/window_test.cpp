// The main window as start-up leaves it, page switching, the boxes cleared by a double-click,
// closing, the announcement browser's links, the error guard and the save-location dialog.
#include "support/gui/MainWindowFixture.h"

#include "Unitsave.h"
#include "Unitvexa.h"
#include "platform/Application.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTest>

namespace {
using WindowTest = MainWindowFixture;

TEST_F(WindowTest, FreshStartShowsDesignState)
{
    Tfrmvexa *w = window();
    EXPECT_EQ(w->pgc1->currentWidget(), w->tstongyong);
    EXPECT_EQ(w->pgc2->currentWidget(), w->ts4);
    EXPECT_TRUE(w->pgc1->tabBar()->isHidden());
    EXPECT_EQ(w->pgc2->count(), 5);
    EXPECT_EQ(QDir(w->lbldir->text()), QDir(workDir()));
    EXPECT_EQ(w->lblzhang->text(), QStringLiteral("0"));
    EXPECT_EQ(w->g1->PercentDone(), 0);
    EXPECT_EQ(w->edturl->text(), QStringLiteral("http://"));
    EXPECT_EQ(w->cbb1->currentText(), QStringLiteral("200"));
    EXPECT_TRUE(w->chk3->isChecked());
    EXPECT_FALSE(w->chk4->isChecked() || w->chk5->isChecked() || w->chk6->isChecked());
    EXPECT_EQ(w->edtgeshi->text(), QStringLiteral(".jpg,"));
    EXPECT_FALSE(w->tmr1->isActive());
    EXPECT_EQ(Tfrmvexa::MemoLines(w->mmo1).Count(), 4);
    EXPECT_EQ(w->edtweb->text(), w->edtjiucuo->text());
    EXPECT_FALSE(frmsave->isVisible());
    EXPECT_EQ(frmsave->edtdir->text(), saveRoot());
}

TEST_F(WindowTest, AnnouncementPageLoadsIntoWb1)
{
    ASSERT_TRUE(waitForLoad(window()->wb1));
    EXPECT_TRUE(server->requests().contains(QStringLiteral("/notice.html")));
    EXPECT_TRUE(window()->wb1->RootOuterText().contains(QStringLiteral("Zumbrel 公告")));
}

TEST_F(WindowTest, EveryComponentCarriesItsName)
{
    Tfrmvexa *w = window();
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
        EXPECT_EQ(w->findChild<QObject *>(c->objectName()), c) << c->objectName().toStdString();
    }
    EXPECT_EQ(w->lv1->columnCount(), 5);
    EXPECT_EQ(w->lv1->headerItem()->text(1), QStringLiteral("  图片地址"));
    EXPECT_EQ(w->lv1->header()->sectionResizeMode(1), QHeaderView::Stretch);
}

TEST_F(WindowTest, PageButtonsBringTheirPageToFrontAndNothingElse)
{
    Tfrmvexa *w = window();
    w->pgc2->setCurrentWidget(w->ts3);
    const struct {
        QToolButton *button;
        QWidget *page;
    } cases[] = {{w->btn15, w->tszhutu},
                 {w->btn14, w->tsxiangqing},
                 {w->btn19, w->tswangzhantu},
                 {w->btn20, w->tstongyong}};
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
    for (QWidget *box : {static_cast<QWidget *>(w->mmoweb), static_cast<QWidget *>(w->edt5)})
        doubleClick(box);
    EXPECT_EQ(w->mmoweb->toPlainText(), QStringLiteral("http://a.example/1.jpg"));
    EXPECT_EQ(w->edt5->text(), QStringLiteral("500"));

    const struct {
        QWidget *box;
        QToolButton *page;
        std::function<QString()> text;
    } cases[] = {
        {w->edturl, w->btn20, [w] { return w->edturl->text(); }},
        {w->mmo1, w->btn15, [w] { return w->mmo1->toPlainText(); }},
        {w->mmomiaoshu, w->btn14, [w] { return w->mmomiaoshu->toPlainText(); }},
        {w->edtweb, w->btn19, [w] { return w->edtweb->text(); }},
    };
    for (const auto &c : cases) {
        click(c.page);
        EXPECT_FALSE(c.text().isEmpty());
        doubleClick(c.box);
        EXPECT_EQ(c.text(), QString()) << c.box->objectName().toStdString();
    }
    w->pgc2->setCurrentWidget(w->tsjiucuo);
    doubleClick(w->edtjiucuo);
    EXPECT_EQ(w->edtjiucuo->text(), QString());
}

} // namespace
