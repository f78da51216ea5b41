/*
 * Creates the window's widgets with their object names set, and sizes them from a design drawn at
 * 120 pixels per inch. px scales each design length by Scale, and font, speedButton, place and
 * placeInGap all go through px. centre moves the finished window. Widgets take the parent passed
 * in; panel takes the window itself, and speedButton and browser take none.
 */
#include "Unitvexa/Layout.h"

#include "platform/Browser.h"
#include "platform/Memo.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

Layout::Layout(QWidget *window) : m_window(window) {}

double Layout::Scale()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    // The screen's logical DPI over the design's 120. At 96 DPI this gives 0.8, which is also the
    // value when there is no primary screen.
    return dpi / 120.0;
}

int Layout::px(int designPixels) const
{
    // Rounded to the nearest pixel: 30 design pixels at a scale of 0.8 give 24.
    return qRound(designPixels * Scale());
}

QFont Layout::font(int designPixelHeight) const
{
    // Tahoma where the desktop has it; Chinese text falls back to a CJK sans.
    QFont f(QStringLiteral("Tahoma"));
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans CJK"),
                   QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Sans Serif")});
    // A design height that scales to 0 is raised to 1 pixel.
    f.setPixelSize(std::max(1, px(designPixelHeight)));
    return f;
}

QWidget *Layout::panel(const QString &name) const
{
    // Parented at once so that the window font applies while sizes are measured.
    auto *w = new QWidget(m_window);
    w->setObjectName(name);
    return w;
}

QLabel *Layout::label(const QString &name, const QString &text, QWidget *parent) const
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    return l;
}

QLineEdit *Layout::edit(const QString &name, const QString &text, QWidget *parent) const
{
    auto *e = new QLineEdit(text, parent);
    e->setObjectName(name);
    return e;
}

QPushButton *Layout::button(const QString &name, const QString &caption, QWidget *parent) const
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QToolButton *Layout::speedButton(const QString &name, const QString &caption, const QString &iconPath) const
{
    // Made without a parent, so it has none until the caller adds it somewhere.
    auto *b = new QToolButton;
    b->setObjectName(name);
    b->setText(caption);
    b->setIcon(QIcon(iconPath));
    b->setIconSize(QSize(px(24), px(24)));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QPlainTextEdit *Layout::memo(const QString &name, QWidget *parent) const
{
    auto *m = new TMemo(parent);
    m->setObjectName(name);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return m;
}

TWebBrowser *Layout::browser(const QString &name) const
{
    auto *b = new TWebBrowser;
    b->setObjectName(name);
    return b;
}

void Layout::place(QWidget *w, int x, int y, int width, int height) const
{
    // x, y and height are always scaled; only a zero width is left unscaled, keeping the widget's
    // current width.
    w->setGeometry(px(x), px(y), width ? px(width) : w->width(), px(height));
}

void Layout::placeInGap(QLabel *label, QWidget *box, const QString &prefix, int blanks) const
{
    // prefix ends with the first blank of the run; the box keeps one blank clear at either end.
    const QFontMetrics fm(label->font());
    const int start = fm.horizontalAdvance(prefix);
    // With blanks set to 10, the box is 8 blanks wide and starts at the end of prefix. Since
    // prefix already holds the first blank, one blank stays clear on the left and one on the
    // right.
    const int gap = fm.horizontalAdvance(QString(blanks - 2, u' '));
    // The box is at least 22 design pixels tall and centred on the label's middle, even when it is
    // taller than the label.
    const int height = std::max(label->height(), px(22));
    box->setGeometry(label->x() + start, label->y() + (label->height() - height) / 2, gap, height);
    box->raise();
}

void Layout::centre() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Uses the window's size as it stands now, so it must be called after the window is sized.
    m_window->move(area.center() - QPoint(m_window->width() / 2, m_window->height() / 2));
}
