#pragma once

#include "platform/Browser.h"
#include "platform/Gauge.h"
#include "platform/StringList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidget>

// The main window. Components are members under their design names (also their objectName);
// the operations are the event handlers, one file each under src/Unitvexa/.
class Tfrmvexa : public QMainWindow {
    Q_OBJECT
public:
    explicit Tfrmvexa(QWidget *parent = nullptr);
    ~Tfrmvexa() override;

    // Toolbar pnl2
    QWidget *pnl2 = nullptr;
    QToolButton *btnindex = nullptr, *btn17 = nullptr, *btn20 = nullptr, *btn15 = nullptr, *btn14 = nullptr,
                *btn19 = nullptr;
    QWidget *pnlzhutu = nullptr;
    QLabel *lbl10 = nullptr, *lblzhang = nullptr;
    TGauge *g1 = nullptr;

    // Upper page control (tabs hidden)
    QTabWidget *pgc1 = nullptr;
    QWidget *tstongyong = nullptr, *tszhutu = nullptr, *tswangzhantu = nullptr, *tsxiangqing = nullptr;

    // tstongyong: general collection
    QLineEdit *edturl = nullptr;
    QPushButton *btn1 = nullptr;
    QGroupBox *grp1 = nullptr;
    QLabel *lbl3 = nullptr, *lbl4 = nullptr, *lbl2 = nullptr, *lbl7 = nullptr;
    QLineEdit *edt5 = nullptr, *edtdaxiao = nullptr;
    QComboBox *cbb1 = nullptr;
    QPushButton *btngunping = nullptr, *btn7 = nullptr, *btn3 = nullptr, *btn4 = nullptr;

    // tszhutu: batch main pictures
    QToolButton *btn5 = nullptr;
    QLabel *lbl8 = nullptr;
    QPlainTextEdit *mmo1 = nullptr;

    // tswangzhantu: website pictures
    QLabel *lbl6 = nullptr, *lbl16 = nullptr, *lbl12 = nullptr, *lblwebname = nullptr;
    QCheckBox *chk3 = nullptr, *chk4 = nullptr, *chk5 = nullptr, *chk6 = nullptr;
    QLineEdit *edtgeshi = nullptr, *edtweb = nullptr;
    QPushButton *btn8 = nullptr, *btn9 = nullptr;

    // tsxiangqing: batch product descriptions
    QToolButton *btn6 = nullptr;
    QLabel *lblmiaoshubiaoti = nullptr;
    QPlainTextEdit *mmomiaoshu = nullptr;

    // Lower page control
    QWidget *pnl1 = nullptr;
    QTabWidget *pgc2 = nullptr;
    QWidget *ts4 = nullptr, *ts3 = nullptr, *ts2 = nullptr, *tsjiucuo = nullptr, *tstuijian = nullptr;
    TWebBrowser *wb1 = nullptr, *wb2 = nullptr, *wb3 = nullptr;
    QLabel *pnl13 = nullptr, *lbl11 = nullptr, *lbl13 = nullptr, *lbl1 = nullptr, *lbl15 = nullptr;
    QPushButton *btn11 = nullptr, *btn12 = nullptr, *btn10 = nullptr, *btn16 = nullptr;
    QTreeWidget *lv1 = nullptr;
    QLineEdit *edt3 = nullptr, *edtjiucuo = nullptr;
    QPlainTextEdit *mmoweb = nullptr, *mmo2 = nullptr;

    // Status bar
    QWidget *pnl7 = nullptr;
    QLabel *lbl9 = nullptr, *lbldir = nullptr;

    // Non-visual
    QMenu *pm1 = nullptr;
    QAction *N1 = nullptr;
    QTimer *tmr1 = nullptr;

    // Event handlers (Sender is the component that raised the event).
    void FormCreate(QObject *Sender);
    void FormClose(QObject *Sender);
    void btn20Click(QObject *Sender);
    void btn15Click(QObject *Sender);
    void btn14Click(QObject *Sender);
    void btn19Click(QObject *Sender);
    void btn17Click(QObject *Sender);
    void btnindexClick(QObject *Sender);
    void edturlDblClick(QObject *Sender);
    void edtwebDblClick(QObject *Sender);
    void edtjiucuoDblClick(QObject *Sender);
    void mmo1DblClick(QObject *Sender);
    void mmomiaoshuDblClick(QObject *Sender);
    void wb1NewWindow2(QObject *ASender, bool &Cancel);

    void N1Click(QObject *Sender);
    void btn10Click(QObject *Sender);
    void btn12Click(QObject *Sender);
    void lv1Click(QObject *Sender);
    void btn1Click(QObject *Sender);
    void btn4Click(QObject *Sender);
    void btngunpingClick(QObject *Sender);
    void tmr1Timer(QObject *Sender);
    void btn7Click(QObject *Sender);
    void btn3Click(QObject *Sender);
    void btn5Click(QObject *Sender);
    void btn6Click(QObject *Sender);
    void chk3Click(QObject *Sender);
    void chk4Click(QObject *Sender);
    void chk5Click(QObject *Sender);
    void chk6Click(QObject *Sender);
    void btn8Click(QObject *Sender);
    void btn16Click(QObject *Sender);

    // The result list's row model: a caption and three sub-items (address, information, source).
    QTreeWidgetItem *AddRow(const QString &caption, const QString &address, const QString &info,
                            const QString &source);
    void ClearRows();
    int RowCount() const;
    QTreeWidgetItem *Row(int index) const; // nullptr when outside the list
    // The rows as they stand now, each followed through later changes of the list, so a loop
    // that lets the user work meanwhile still meets every row it took, and no other.
    QList<QPersistentModelIndex> RowHandles() const;
    QTreeWidgetItem *Row(const QPersistentModelIndex &handle) const; // nullptr once the row is gone
    // The working directory as lbldir holds it, and a temporary file's path in it.
    QString WorkFile(const QString &name) const;

    // The lines of a memo as a string list, as the memo's Lines property gives them.
    static TStringList MemoLines(const QPlainTextEdit *memo);

protected:
    void closeEvent(QCloseEvent *event) override;
};

extern Tfrmvexa *frmvexa;
