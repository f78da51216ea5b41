// The main window's components, their layout and the binding of every handler.
#include "Unitvexa.h"

#include "Unitvexa/Layout.h"
#include "platform/Application.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPointer>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>

// The destructor resets this pointer only while it still refers to the window being destroyed, so
// a value that points at another window is kept.
Tfrmvexa *frmvexa = nullptr;

namespace {

using Handler = void (Tfrmvexa::*)(QObject *);

// Runs a handler the way the message loop dispatches it: inside the one guard, so an error
// ends this operation only.
void dispatch(Tfrmvexa *form, Handler handler, QObject *sender)
{
    // The lambda copies form, handler and sender, so it holds no reference into the caller's
    // frame.
    Application::Guard([=] { (form->*handler)(sender); });
}

template <typename Sender, typename Signal>
void bind(Tfrmvexa *form, Sender *sender, Signal signal, Handler handler)
{
    // The form is the connection's context, so the connection ends when the window is destroyed.
    // The signal's own arguments are dropped, and each handler receives the bound widget as its
    // sender whatever the signal carries.
    QObject::connect(sender, signal, form, [=] { dispatch(form, handler, sender); });
}

// Double-clicks on the clearable boxes, and clicks on the empty part of the result list
// (the list's OnClick fires for those too).
class MouseFilter : public QObject {
public:
    // Parented to the form, so the filter is destroyed with the window and needs no other owner.
    MouseFilter(Tfrmvexa *form) : QObject(form), m_form(form) {}

    // Keeps the viewport for the comparison in eventFilter; a later call replaces the kept
    // pointer.
    void onListClick(QWidget *viewport)
    {
        m_listViewport = viewport;
        viewport->installEventFilter(this);
    }

    // The sender given to the handler may differ from the watched widget: the memos are registered
    // by their viewport, which receives the mouse events, while their handlers still get the memo
    // itself.
    void onDoubleClick(QWidget *target, QObject *sender, Handler handler)
    {
        m_double.append({target, sender, handler});
        target->installEventFilter(this);
    }

protected:
    // A double-click on a registered target is consumed by returning true, so the widget's own
    // double-click action does not run as well. Every other event passes on, which lets the list's
    // presses still select rows and emit itemClicked.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            // std::as_const keeps the range-for from detaching the shared QList.
            for (const Entry &e : std::as_const(m_double))
                if (e.target == watched) {
                    dispatch(m_form, e.handler, e.sender);
                    return true;
                }
        }
        // Compared by the pointer kept at install time: while the window is torn down its
        // widgets still send events here after the list is gone.
        if (m_listViewport && watched == m_listViewport &&
            (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
            // The cast holds because only press and release events reach this branch.
            auto *me = static_cast<QMouseEvent *>(event);
            // The filter sits on the viewport, so the event position is already in the viewport
            // coordinates that itemAt expects; a null item means the click fell outside every row.
            if (!m_form->lv1->itemAt(me->position().toPoint())) {
                // A press on the empty part of a list view deselects its row, as the platform's
                // list does; Qt's single-selection view would keep it.
                if (event->type() == QEvent::MouseButtonPress)
                    m_form->lv1->clearSelection();
                else if (me->button() == Qt::LeftButton)
                    dispatch(m_form, &Tfrmvexa::lv1Click, m_form->lv1);
            }
        }
        // Handled list clicks also return false, so the view still processes them normally.
        return false;
    }

private:
    struct Entry {
        QWidget *target;
        QObject *sender;
        Handler handler;
    };
    Tfrmvexa *m_form;
    QList<Entry> m_double;
    // QPointer turns null once the viewport is destroyed, which makes the guard in eventFilter
    // hold during teardown.
    QPointer<QWidget> m_listViewport;
};

// Start value of both edtweb and edtjiucuo.
const QString kExampleSite = QStringLiteral("http://www.meitu-gallery.example/");

// Text of the recommended-sites memo: the lines joined with newlines, the second being a rule of
// 85 equal signs.
QString recommendedSites()
{
    return QStringList{QStringLiteral("推荐网址："),
                       QString(85, u'='),
                       QStringLiteral("【设计类】"),
                       QStringLiteral("素材中国：http://www.sucai-china.example/"),
                       QString(),
                       QStringLiteral("【美女图】"),
                       QStringLiteral("http://www.meitu-gallery.example/"),
                       QStringLiteral("http://www.photo-album.example/"),
                       QStringLiteral("http://www.pic-station.example/"),
                       QString(),
                       QStringLiteral("后期更新……")}
        .join(u'\n');
}

// Builds the top panel: six speed buttons of fixed size in one row, then a panel that takes the
// rest of the width. That panel holds the progress caption, the count label placed relative to it,
// and the gauge to its right.
void buildToolbar(Tfrmvexa &w, Layout &L)
{
    w.pnl2 = L.panel(QStringLiteral("pnl2"));
    auto *row = new QHBoxLayout(w.pnl2);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The table of member pointers lets one loop create each button, give it its name, caption and
    // icon, and store it in the form's own field.
    const struct {
        QToolButton *Tfrmvexa::*member;
        const char *name, *caption, *icon;
    } buttons[] = {
        {&Tfrmvexa::btnindex, "btnindex", "官方网站", "home"},    {&Tfrmvexa::btn17, "btn17", " 保存位置 ", "folder"},
        {&Tfrmvexa::btn20, "btn20", " 普通采集 ", "collect"},   {&Tfrmvexa::btn15, "btn15", " 批量主图 ", "batch"},
        {&Tfrmvexa::btn14, "btn14", "批量描述", "describe"},     {&Tfrmvexa::btn19, "btn19", " 网站图片 ", "website"},
    };
    for (const auto &b : buttons) {
        QToolButton *t = L.speedButton(QString::fromUtf8(b.name), QString::fromUtf8(b.caption),
                                       QStringLiteral(":/icons/%1.png").arg(QString::fromLatin1(b.icon)));
        t->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        // Every button is 78 by 70 scaled pixels; the constructor also fixes pnl2 at 70 scaled
        // pixels high, so the buttons fill the panel's full height.
        t->setFixedSize(L.px(78), L.px(70));
        w.*b.member = t;
        row->addWidget(t);
    }

    w.pnlzhutu = L.panel(QStringLiteral("pnlzhutu"));
    row->addWidget(w.pnlzhutu, 1);
    // adjustSize has to come before placeInGap and before the gauge is placed, because both of
    // them read lbl10's geometry afterwards.
    w.lbl10 = L.label(QStringLiteral("lbl10"), QStringLiteral("解析到第          张，当前进度"), w.pnlzhutu);
    L.place(w.lbl10, 24, 27, 0, 17);
    w.lbl10->adjustSize();
    w.lblzhang = L.label(QStringLiteral("lblzhang"), QStringLiteral("0"), w.pnlzhutu);
    QFont bold = L.font(15);
    bold.setBold(true);
    w.lblzhang->setFont(bold);
    w.lblzhang->setAlignment(Qt::AlignCenter);
    L.placeInGap(w.lbl10, w.lblzhang, QStringLiteral("解析到第 "), 10);
    w.g1 = new TGauge(w.pnlzhutu);
    w.g1->setObjectName(QStringLiteral("g1"));
    // The gauge begins 8 scaled pixels to the right of lbl10's right edge, so its x follows the
    // caption's measured width.
    w.g1->setGeometry(w.lbl10->geometry().right() + L.px(8), L.px(28), L.px(160), L.px(15));
}

// Lays out the general page. In the settings group each label is sized to its text and the next
// widget is placed from that label's right edge, so the steps must keep their order: moving one
// label shifts everything after it.
void buildGeneralPage(Tfrmvexa &w, Layout &L)
{
    QWidget *p = w.tstongyong;
    w.edturl = L.edit(QStringLiteral("edturl"), QStringLiteral("http://"), p);
    L.place(w.edturl, 12, 12, 780, 28);
    w.btn1 = L.button(QStringLiteral("btn1"), QStringLiteral("①打开"), p);
    L.place(w.btn1, 806, 10, 110, 32);

    w.grp1 = new QGroupBox(QStringLiteral("解析设置"), p);
    w.grp1->setObjectName(QStringLiteral("grp1"));
    L.place(w.grp1, 12, 50, 780, 82);
    QWidget *g = w.grp1;
    w.lbl3 = L.label(QStringLiteral("lbl3"), QStringLiteral("滚屏范围               px"), g);
    L.place(w.lbl3, 12, 38, 0, 20);
    w.lbl3->adjustSize();
    w.edt5 = L.edit(QStringLiteral("edt5"), QStringLiteral("500"), g);
    L.placeInGap(w.lbl3, w.edt5, QStringLiteral("滚屏范围 "), 15);

    w.lbl4 = L.label(QStringLiteral("lbl4"), QStringLiteral("滚屏速度"), g);
    L.place(w.lbl4, 0, 38, 0, 20);
    w.lbl4->adjustSize();
    // lbl4 is placed at y 38 first and then moved to 14 scaled pixels past lbl3, which only works
    // because lbl3 has already been sized.
    w.lbl4->move(w.lbl3->geometry().right() + L.px(14), w.lbl4->y());
    w.cbb1 = new QComboBox(g);
    w.cbb1->setObjectName(QStringLiteral("cbb1"));
    // The speed choices are 200, 300 and 500; index 0 makes 200 the default.
    w.cbb1->addItems({QStringLiteral("200"), QStringLiteral("300"), QStringLiteral("500")});
    w.cbb1->setCurrentIndex(0);
    w.cbb1->setGeometry(w.lbl4->geometry().right() + L.px(6), L.px(34), L.px(66), L.px(26));

    w.lbl2 = L.label(QStringLiteral("lbl2"), QStringLiteral("设置提取大于            KB，的图片"), g);
    w.lbl2->setFont(L.font(15));
    L.place(w.lbl2, 0, 37, 0, 22);
    w.lbl2->adjustSize();
    w.lbl2->move(w.cbb1->geometry().right() + L.px(14), w.lbl2->y());
    w.edtdaxiao = L.edit(QStringLiteral("edtdaxiao"), QStringLiteral("50"), g);
    L.placeInGap(w.lbl2, w.edtdaxiao, QStringLiteral("设置提取大于 "), 12);

    w.btngunping = L.button(QStringLiteral("btngunping"), QStringLiteral("自动滚屏"), g);
    // The scroll and stop buttons go at y 30, not through place, and are chained from lbl2's right
    // edge just like the other widgets in the group.
    w.btngunping->setGeometry(w.lbl2->geometry().right() + L.px(12), L.px(30), L.px(84), L.px(32));
    w.btn7 = L.button(QStringLiteral("btn7"), QStringLiteral("停止"), g);
    w.btn7->setGeometry(w.btngunping->geometry().right() + L.px(8), L.px(30), L.px(64), L.px(32));

    w.btn3 = L.button(QStringLiteral("btn3"), QStringLiteral("②解析"), p);
    L.place(w.btn3, 806, 58, 110, 74);
    w.lbl7 = L.label(QStringLiteral("lbl7"),
                     QStringLiteral("提示信息：输入网址后点击打开，待页面显示后点击自动滚屏，待滑到页面底部时，解析即可！"), p);
    L.place(w.lbl7, 14, 148, 776, 24);
    w.btn4 = L.button(QStringLiteral("btn4"), QStringLiteral("③保存"), p);
    L.place(w.btn4, 806, 142, 110, 34);
}

// tszhutu and tsxiangqing: a 35-pixel row with a speed button and a label, the memo below.
QPlainTextEdit *buildBatchPage(Layout &L, QWidget *page, QToolButton *&button, const QString &buttonName,
                               const QString &caption, const QString &icon, QLabel *&label,
                               const QString &labelName, const QString &text, const QString &memoName,
                               const QStringList &sampleLines)
{
    auto *col = new QVBoxLayout(page);
    // The page's column holds a fixed 35-pixel row above the memo, and the memo's stretch of 1
    // gives it all the remaining height.
    col->setContentsMargins(L.px(4), L.px(2), L.px(4), L.px(4));
    col->setSpacing(L.px(2));
    auto *row = new QHBoxLayout;
    row->setSpacing(L.px(8));
    button = L.speedButton(buttonName, caption, icon);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIconSize(QSize(L.px(20), L.px(20)));
    button->setFixedSize(L.px(120), L.px(33));
    label = L.label(labelName, text, page);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(button);
    row->addWidget(label, 1);
    auto *rowWidget = new QWidget(page);
    rowWidget->setFixedHeight(L.px(35));
    rowWidget->setLayout(row);
    // With zero margins the 33-pixel button fits inside the 35-pixel row.
    row->setContentsMargins(0, 0, 0, 0);
    col->addWidget(rowWidget);
    QPlainTextEdit *memo = L.memo(memoName, page);
    // The sample addresses appear one per line, the same format the page's label asks the user to
    // follow.
    memo->setPlainText(sampleLines.join(u'\n'));
    col->addWidget(memo, 1);
    return memo;
}

// Lays out the website-pictures page. The four format boxes start 10 scaled pixels past the label
// and sit 80 scaled pixels apart; only JPG starts checked, which agrees with the hidden list's
// start value ".jpg,".
void buildWebsitePage(Tfrmvexa &w, Layout &L)
{
    QWidget *p = w.tswangzhantu;
    w.lbl6 = L.label(QStringLiteral("lbl6"),
                     QStringLiteral("适合抓取网页所有图片（海报图、美女图），输入网址后直接点击解析即可,双击清空！   "), p);
    L.place(w.lbl6, 14, 12, 880, 22);
    w.lbl16 = L.label(QStringLiteral("lbl16"), QStringLiteral("选择要采集的图片格式："), p);
    L.place(w.lbl16, 14, 50, 0, 22);
    w.lbl16->adjustSize();
    const struct {
        QCheckBox *Tfrmvexa::*member;
        const char *name, *caption;
    } boxes[] = {{&Tfrmvexa::chk3, "chk3", "JPG"},
                 {&Tfrmvexa::chk4, "chk4", "JPEG"},
                 {&Tfrmvexa::chk5, "chk5", "GIF"},
                 {&Tfrmvexa::chk6, "chk6", "PNG"}};
    int x = w.lbl16->geometry().right() + L.px(10);
    for (const auto &b : boxes) {
        auto *c = new QCheckBox(QString::fromUtf8(b.caption), p);
        c->setObjectName(QString::fromUtf8(b.name));
        c->setGeometry(x, L.px(50), L.px(72), L.px(22));
        x += L.px(80);
        w.*b.member = c;
    }
    w.chk3->setChecked(true);
    w.edtgeshi = L.edit(QStringLiteral("edtgeshi"), QStringLiteral(".jpg,"), p);
    // edtgeshi stays hidden. The format boxes' handlers edit its comma-separated text through
    // KeepFormat, and btn8Click splits that text on commas.
    w.edtgeshi->setVisible(false);

    w.edtweb = L.edit(QStringLiteral("edtweb"), kExampleSite, p);
    L.place(w.edtweb, 14, 88, 640, 28);
    w.btn8 = L.button(QStringLiteral("btn8"), QStringLiteral("开始"), p);
    L.place(w.btn8, 668, 86, 110, 32);
    w.btn9 = L.button(QStringLiteral("btn9"), QStringLiteral("保存"), p);
    L.place(w.btn9, 790, 86, 110, 32);
    w.lbl12 = L.label(QStringLiteral("lbl12"), QStringLiteral("网站名称："), p);
    L.place(w.lbl12, 14, 140, 0, 22);
    w.lbl12->adjustSize();
    w.lblwebname = L.label(QStringLiteral("lblwebname"), QStringLiteral("当前未操作"), p);
    // lblwebname gets the same y and height as lbl12 and starts 4 scaled pixels past it; btn8Click
    // writes the fetched page's title into it.
    w.lblwebname->setGeometry(w.lbl12->geometry().right() + L.px(4), w.lbl12->y(), L.px(760), w.lbl12->height());
}

// Builds the lower tab widget inside pnl1 with five pages: announcements, picture editing with the
// result list, thumbnail previews, address correction and recommended sites. It opens on the
// announcements page.
void buildLowerPages(Tfrmvexa &w, Layout &L)
{
    w.pgc2 = new QTabWidget(w.pnl1);
    w.pgc2->setObjectName(QStringLiteral("pgc2"));
    auto *frame = new QVBoxLayout(w.pnl1);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(w.pgc2);

    // Each page is created without a parent; addTab reparents it to the tab widget, which then
    // owns it.
    auto page = [&](QWidget *&member, const QString &name, const QString &tab) {
        member = new QWidget;
        member->setObjectName(name);
        w.pgc2->addTab(member, tab);
        return member;
    };
    auto fill = [&](QWidget *parent, QWidget *child) {
        auto *l = new QVBoxLayout(parent);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(child);
    };

    // ts4: the announcement browser
    page(w.ts4, QStringLiteral("ts4"), QStringLiteral("首页公告"));
    w.wb1 = L.browser(QStringLiteral("wb1"));
    fill(w.ts4, w.wb1);

    // ts3: one-picture preview left, result list right
    page(w.ts3, QStringLiteral("ts3"), QStringLiteral("图片编辑"));
    auto *split = new QHBoxLayout(w.ts3);
    split->setContentsMargins(0, 0, 0, 0);
    split->setSpacing(L.px(4));
    auto *left = new QWidget(w.ts3);
    left->setFixedWidth(L.px(400));
    auto *leftCol = new QVBoxLayout(left);
    leftCol->setContentsMargins(0, 0, 0, 0);
    leftCol->setSpacing(0);
    w.pnl13 = L.label(QStringLiteral("pnl13"), QStringLiteral("图片预览"), left);
    w.pnl13->setAlignment(Qt::AlignCenter);
    w.pnl13->setFixedHeight(L.px(52));
    w.pnl13->setFrameShape(QFrame::StyledPanel);
    leftCol->addWidget(w.pnl13);
    w.wb3 = L.browser(QStringLiteral("wb3"));
    leftCol->addWidget(w.wb3, 1);
    split->addWidget(left);

    auto *right = new QWidget(w.ts3);
    auto *rightCol = new QVBoxLayout(right);
    rightCol->setContentsMargins(0, 0, 0, 0);
    rightCol->setSpacing(L.px(2));
    auto *header = new QHBoxLayout;
    header->setContentsMargins(L.px(6), L.px(4), L.px(6), L.px(4));
    w.lbl11 = L.label(QStringLiteral("lbl11"), QStringLiteral("图片列表："), right);
    QFont bold = L.font(17);
    bold.setBold(true);
    w.lbl11->setFont(bold);
    w.btn11 = L.button(QStringLiteral("btn11"), QStringLiteral("预览"), right);
    w.btn11->setFixedSize(L.px(75), L.px(30));
    w.lbl13 = L.label(QStringLiteral("lbl13"), QStringLiteral("点击网址查看相关图片预览图"), right);
    header->addWidget(w.lbl11);
    header->addWidget(w.btn11);
    header->addSpacing(L.px(10));
    header->addWidget(w.lbl13, 1);
    rightCol->addLayout(header);

    w.lv1 = new QTreeWidget(right);
    w.lv1->setObjectName(QStringLiteral("lv1"));
    w.lv1->setFont(L.font(15));
    w.lv1->setColumnCount(5);
    w.lv1->setHeaderLabels({QStringLiteral("编号"), QStringLiteral("  图片地址"), QStringLiteral("商品信息"),
                            QStringLiteral("网站"), QString()});
    w.lv1->setRootIsDecorated(false);
    w.lv1->setItemsExpandable(false);
    w.lv1->setUniformRowHeights(true);
    // Single selection over whole rows matches N1Click and lv1Click, which act only on the first
    // selected item.
    w.lv1->setSelectionMode(QAbstractItemView::SingleSelection);
    w.lv1->setSelectionBehavior(QAbstractItemView::SelectRows);
    w.lv1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    w.lv1->setAllColumnsShowFocus(true);
    // With a custom policy, right-clicks emit customContextMenuRequested, and bindHandlers answers
    // that signal by showing pm1.
    w.lv1->setContextMenuPolicy(Qt::CustomContextMenu);
    QHeaderView *h = w.lv1->header();
    h->setStretchLastSection(false);
    h->setSectionsMovable(false);
    // A width of 0 skips setColumnWidth: column 1, the address, stretches to fill the rest
    // instead.
    const int widths[] = {50, 0, 80, 70, 30};
    for (int c = 0; c < 5; ++c) {
        h->setSectionResizeMode(c, c == 1 ? QHeaderView::Stretch : QHeaderView::Interactive);
        if (widths[c])
            w.lv1->setColumnWidth(c, L.px(widths[c]));
    }
    // The design width fits "NO.01" in Tahoma; the fallback font here is wider, so the caption
    // column grows just enough to show a whole caption instead of "NO...".
    const int captionWidth = QFontMetrics(w.lv1->font()).horizontalAdvance(QStringLiteral("NO.100")) + L.px(14);
    // The larger of the design width and the measured width wins, so a narrow font still keeps at
    // least the design width.
    w.lv1->setColumnWidth(0, std::max(L.px(widths[0]), captionWidth));
    rightCol->addWidget(w.lv1, 1);
    split->addWidget(right, 1);

    // ts2: thumbnail previews
    page(w.ts2, QStringLiteral("ts2"), QStringLiteral("图片预览"));
    auto *col2 = new QVBoxLayout(w.ts2);
    col2->setContentsMargins(0, 0, 0, 0);
    col2->setSpacing(0);
    auto *head2 = new QWidget(w.ts2);
    head2->setFixedHeight(L.px(41));
    w.lbl1 = L.label(QStringLiteral("lbl1"), QStringLiteral("设置预览图高度              px"), head2);
    L.place(w.lbl1, 12, 10, 0, 22);
    w.lbl1->adjustSize();
    w.edt3 = L.edit(QStringLiteral("edt3"), QStringLiteral("200"), head2);
    w.edt3->setFont(L.font(15));
    L.placeInGap(w.lbl1, w.edt3, QStringLiteral("设置预览图高度 "), 14);
    w.btn12 = L.button(QStringLiteral("btn12"), QStringLiteral("看原尺寸"), head2);
    w.btn12->setCursor(Qt::PointingHandCursor);
    w.btn12->setGeometry(w.lbl1->geometry().right() + L.px(16), L.px(5), L.px(90), L.px(31));
    w.btn10 = L.button(QStringLiteral("btn10"), QStringLiteral("预览"), head2);
    w.btn10->setCursor(Qt::PointingHandCursor);
    w.btn10->setGeometry(w.btn12->geometry().right() + L.px(10), L.px(5), L.px(90), L.px(31));
    col2->addWidget(head2);
    w.wb2 = L.browser(QStringLiteral("wb2"));
    col2->addWidget(w.wb2, 1);

    // tsjiucuo: address correction
    page(w.tsjiucuo, QStringLiteral("tsjiucuo"), QStringLiteral("地址纠错"));
    auto *col3 = new QVBoxLayout(w.tsjiucuo);
    col3->setContentsMargins(0, 0, 0, 0);
    col3->setSpacing(0);
    auto *head3 = new QWidget(w.tsjiucuo);
    // The address-correction header is fixed at 50 scaled pixels, so the memo mmoweb below it
    // takes all the remaining height.
    head3->setFixedHeight(L.px(50));
    auto *row3 = new QHBoxLayout(head3);
    row3->setContentsMargins(L.px(8), L.px(6), L.px(8), L.px(6));
    w.lbl15 = L.label(QStringLiteral("lbl15"),
                      QStringLiteral("仅限网站图片纠错『借助浏览器审核元素观察图片地址结构』修改网址格式："), head3);
    w.edtjiucuo = L.edit(QStringLiteral("edtjiucuo"), kExampleSite, head3);
    w.btn16 = L.button(QStringLiteral("btn16"), QStringLiteral("提交"), head3);
    w.btn16->setFixedSize(L.px(80), L.px(32));
    row3->addWidget(w.lbl15);
    row3->addWidget(w.edtjiucuo, 1);
    row3->addWidget(w.btn16);
    col3->addWidget(head3);
    w.mmoweb = L.memo(QStringLiteral("mmoweb"), w.tsjiucuo);
    col3->addWidget(w.mmoweb, 1);

    // tstuijian: recommended sites
    page(w.tstuijian, QStringLiteral("tstuijian"), QStringLiteral("网址推荐"));
    w.mmo2 = L.memo(QStringLiteral("mmo2"), w.tstuijian);
    w.mmo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    w.mmo2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    w.mmo2->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    w.mmo2->setPlainText(recommendedSites());
    fill(w.tstuijian, w.mmo2);

    // The window opens on the announcements tab.
    w.pgc2->setCurrentWidget(w.ts4);
}

void buildStatusBar(Tfrmvexa &w, Layout &L)
{
    w.pnl7 = L.panel(QStringLiteral("pnl7"));
    w.pnl7->setFixedHeight(L.px(28));
    auto *row = new QHBoxLayout(w.pnl7);
    row->setContentsMargins(L.px(8), 0, L.px(8), 0);
    row->setSpacing(0);
    w.lbl9 = L.label(QStringLiteral("lbl9"), QStringLiteral("当前路径："), w.pnl7);
    w.lbldir = L.label(QStringLiteral("lbldir"), QStringLiteral("……"), w.pnl7);
    row->addWidget(w.lbl9);
    row->addWidget(w.lbldir, 1);
}

// Connects every widget to its handler through dispatch. btn9 shares btn4's save handler, and
// btn11 shares btn10's thumbnail preview.
void bindHandlers(Tfrmvexa *w)
{
    using T = Tfrmvexa;
    const struct {
        QAbstractButton *sender;
        Handler handler;
    } clicks[] = {
        {w->btnindex, &T::btnindexClick}, {w->btn17, &T::btn17Click}, {w->btn20, &T::btn20Click},
        {w->btn15, &T::btn15Click},       {w->btn14, &T::btn14Click}, {w->btn19, &T::btn19Click},
        {w->btn1, &T::btn1Click},         {w->btngunping, &T::btngunpingClick},
        {w->btn7, &T::btn7Click},         {w->btn3, &T::btn3Click},   {w->btn4, &T::btn4Click},
        {w->btn9, &T::btn4Click},         {w->btn5, &T::btn5Click},   {w->btn6, &T::btn6Click},
        {w->chk3, &T::chk3Click},         {w->chk4, &T::chk4Click},   {w->chk5, &T::chk5Click},
        {w->chk6, &T::chk6Click},         {w->btn8, &T::btn8Click},   {w->btn11, &T::btn10Click},
        {w->btn10, &T::btn10Click},       {w->btn12, &T::btn12Click}, {w->btn16, &T::btn16Click},
    };
    for (const auto &c : clicks)
        bind(w, c.sender, &QAbstractButton::clicked, c.handler);

    // itemClicked fires only for clicks on a row; clicks on the empty part of the list reach
    // lv1Click through the MouseFilter.
    bind(w, w->lv1, &QTreeWidget::itemClicked, &T::lv1Click);
    QObject::connect(w->lv1, &QWidget::customContextMenuRequested, w,
                     [w](const QPoint &pos) { w->pm1->popup(w->lv1->viewport()->mapToGlobal(pos)); });
    bind(w, w->N1, &QAction::triggered, &T::N1Click);
    bind(w, w->tmr1, &QTimer::timeout, &T::tmr1Timer);
    QObject::connect(w->wb1, &TWebBrowser::NewWindow2, w, [w](bool &cancel) {
        // cancel is captured by reference, so a value the handler sets goes back to the emitter of
        // NewWindow2.
        Application::Guard([&] { w->wb1NewWindow2(w->wb1, cancel); });
    });

    auto *filter = new MouseFilter(w);
    filter->onDoubleClick(w->edturl, w->edturl, &T::edturlDblClick);
    filter->onDoubleClick(w->edtweb, w->edtweb, &T::edtwebDblClick);
    filter->onDoubleClick(w->edtjiucuo, w->edtjiucuo, &T::edtjiucuoDblClick);
    // The memos receive mouse events on their viewports, so those are what the filter watches,
    // while the memo itself is passed as sender.
    filter->onDoubleClick(w->mmo1->viewport(), w->mmo1, &T::mmo1DblClick);
    filter->onDoubleClick(w->mmomiaoshu->viewport(), w->mmomiaoshu, &T::mmomiaoshuDblClick);
    filter->onListClick(w->lv1->viewport());
}

} // namespace

// Builds the central column from top to bottom: toolbar, the upper pages with their tab bar
// hidden, the lower tab panel, which takes the spare height, and then the status bar. The menu,
// timer, fixed size and handler bindings follow, and FormCreate runs only after all of these
// exist.
Tfrmvexa::Tfrmvexa(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmvexa"));
    Layout L(this);
    setFont(L.font(13));
    setWindowTitle(QStringLiteral("Zumbrel（淘宝、天猫、京东、1688、网页图片采集器）  作者：Zumbrel 工作室 "
                                  "联系：studio@zumbrel.example"));
    // The window carries its own taskbar button: a top-level main window does so on every desktop.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    // The program ends through FormClose (or the update check), even while an operation that
    // the close interrupted still runs; not by Qt's rule for the last window closed.
    QApplication::setQuitOnLastWindowClosed(false);

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlclient"));
    setCentralWidget(central);
    auto *col = new QVBoxLayout(central);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    buildToolbar(*this, L);
    pnl2->setFixedHeight(L.px(70));
    col->addWidget(pnl2);

    pgc1 = new QTabWidget(central);
    pgc1->setObjectName(QStringLiteral("pgc1"));
    // With the tab bar hidden, the upper page changes only through calls to setCurrentWidget.
    pgc1->tabBar()->hide();
    auto upper = [&](QWidget *&member, const QString &name, const QString &caption) {
        member = new QWidget;
        member->setObjectName(name);
        pgc1->addTab(member, caption);
    };
    upper(tstongyong, QStringLiteral("tstongyong"), QStringLiteral("通用采集"));
    upper(tszhutu, QStringLiteral("tszhutu"), QStringLiteral("主图采集"));
    upper(tswangzhantu, QStringLiteral("tswangzhantu"), QStringLiteral("网站图片"));
    upper(tsxiangqing, QStringLiteral("tsxiangqing"), QStringLiteral("批量详情页"));
    // The page builders fill pages that upper has already created; tstongyong, tszhutu,
    // tswangzhantu and tsxiangqing must exist before these calls.
    buildGeneralPage(*this, L);
    mmo1 = buildBatchPage(L, tszhutu, btn5, QStringLiteral("btn5"), QStringLiteral("开始采主图"),
                          QStringLiteral(":/icons/start.png"), lbl8, QStringLiteral("lbl8"),
                          QStringLiteral("本功能支持：淘宝、天猫、阿里、京东的主图采集操作，上方输入网址，一行一个(双击清空)！"),
                          QStringLiteral("mmo1"),
                          {QStringLiteral("https://detail.1688.com/offer/612345678901.html"),
                           QStringLiteral("https://item.taobao.com/item.htm?id=623456789012"),
                           QStringLiteral("https://detail.tmall.com/item.htm?id=634567890123"),
                           QStringLiteral("https://item.jd.com/100012345678.html")});
    buildWebsitePage(*this, L);
    mmomiaoshu = buildBatchPage(
        L, tsxiangqing, btn6, QStringLiteral("btn6"), QStringLiteral("开始采描述"),
        QStringLiteral(":/icons/start.png"), lblmiaoshubiaoti, QStringLiteral("lblmiaoshubiaoti"),
        QStringLiteral("批量描述页面主图、颜色图及描述图采集（淘宝、天猫，京东、阿里），一行一个地址哦！"),
        QStringLiteral("mmomiaoshu"),
        {QStringLiteral("https://item.taobao.com/item.htm?id=645678901234"),
         QStringLiteral("https://detail.tmall.com/item.htm?id=656789012345"),
         QStringLiteral("https://item.jd.com/100023456789.html"),
         QStringLiteral("https://detail.1688.com/offer/667890123456.html")});
    pgc1->setCurrentWidget(tstongyong);
    pgc1->setFixedHeight(L.px(205));
    col->addWidget(pgc1);

    // pnl1 must exist before buildLowerPages, which parents pgc2 to it and gives it a layout.
    pnl1 = L.panel(QStringLiteral("pnl1"));
    buildLowerPages(*this, L);
    col->addWidget(pnl1, 1);

    buildStatusBar(*this, L);
    col->addWidget(pnl7);

    pm1 = new QMenu(this);
    pm1->setObjectName(QStringLiteral("pm1"));
    N1 = pm1->addAction(QStringLiteral("删除该数据"));
    N1->setObjectName(QStringLiteral("N1"));

    tmr1 = new QTimer(this);
    tmr1->setObjectName(QStringLiteral("tmr1"));
    // The interval is one second; the timer is not started here.
    tmr1->setInterval(1000);

    setFixedSize(L.px(934), L.px(796));
    // Centring comes after setFixedSize, so the position is worked out from the final size.
    L.centre();

    // bindHandlers reads every widget field, pm1, N1 and tmr1 included, so it has to run after all
    // of them are created.
    bindHandlers(this);
    Application::Guard([this] { FormCreate(this); });
}

Tfrmvexa::~Tfrmvexa()
{
    if (frmvexa == this)
        frmvexa = nullptr;
}

// Closing runs the close handler at once, also inside a long operation's message handling;
// the window hides and the program ends when the message loop gets control back.
void Tfrmvexa::closeEvent(QCloseEvent *event)
{
    // The event is accepted whatever FormClose does inside the guard, so the window always closes.
    Application::Guard([this] { FormClose(this); });
    event->accept();
}
