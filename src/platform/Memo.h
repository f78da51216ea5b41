#pragma once

#include <QPlainTextEdit>

// A memo (TMemo): its lines end only at CR, LF or CR LF. Qt's text document also ends a block
// at U+2029, U+FDD0 and U+FDD1, so these go into the document as a U+FFFD that carries the
// character it stands for, and come back out as that character. That mark stays with the
// stand-in: text set, typed, composed, pasted or inserted beside it goes in plain.
class TMemo : public QPlainTextEdit
{
  public:
    explicit TMemo(QWidget *parent = nullptr);
    explicit TMemo(const QString &text, QWidget *parent = nullptr);

    // Replaces the memo's text, as setPlainText does.
    static void SetText(QPlainTextEdit *memo, const QString &text);
    // The memo's text, its lines joined by LF, every stand-in read back as its character.
    static QString Text(const QPlainTextEdit *memo);

  protected:
    // Pasted or dropped text keeps those characters inside its lines too.
    void insertFromMimeData(const QMimeData *source) override;
    // Typed or composed text that replaces a selection comes in plain too.
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
};
