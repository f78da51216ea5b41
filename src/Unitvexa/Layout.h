#pragma once

#include <QFont>
#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QWidget;
class TWebBrowser;

// Builds the windows' components at their design sizes. The design is at 120 pixels per inch;
// every size given here is scaled to the screen's resolution.
class Layout {
public:
    explicit Layout(QWidget *window);

    static double Scale();
    int px(int designPixels) const;
    // The window font (Tahoma, CJK text from a CJK sans) with characters of the given design height.
    QFont font(int designPixelHeight) const;

    QWidget *panel(const QString &name) const;
    QLabel *label(const QString &name, const QString &text, QWidget *parent) const;
    QLineEdit *edit(const QString &name, const QString &text, QWidget *parent) const;
    QPushButton *button(const QString &name, const QString &caption, QWidget *parent) const;
    QToolButton *speedButton(const QString &name, const QString &caption, const QString &iconPath) const;
    // A memo: both scroll bars as needed, lines not wrapped.
    QPlainTextEdit *memo(const QString &name, QWidget *parent) const;
    TWebBrowser *browser(const QString &name) const;

    // Places a widget at design coordinates; a zero width keeps the current one.
    void place(QWidget *w, int x, int y, int width, int height) const;
    // Puts a box over the run of blanks that follows prefix in a label's text.
    void placeInGap(QLabel *label, QWidget *box, const QString &prefix, int blanks) const;
    // Centres the window on the screen it will open on.
    void centre() const;

private:
    QWidget *m_window;
};
