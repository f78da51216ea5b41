#include "Unitvexa.h"
#include "platform/Memo.h"

#include <QApplication>
#include <QClipboard>

#include <QPlainTextEdit>
#include <gtest/gtest.h>

// A memo's lines are exactly the lines of the text written into it.
TEST(MemoLines, KeepEveryCharacterOfALine)
{
    struct Case {
        QString text;
        QStringList lines;
    };
    const QString nbsp = QString(QChar(0x00A0));
    const QString lineSep = QString(QChar(0x2028));
    const Case cases[] = {
        {"a\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}}, // a final empty line is no line of the memo
        {"x" + nbsp + "y", {"x" + nbsp + "y"}},
        {"p" + lineSep + "q\nr", {"p" + lineSep + "q", "r"}},
        {"", {}},
    };
    for (const Case &c : cases) {
        QPlainTextEdit memo;
        memo.setPlainText(c.text);
        EXPECT_EQ(Tfrmvexa::MemoLines(&memo).items(), c.lines) << c.text.toStdString();
    }
}

// U+2029, U+FDD0 and U+FDD1 end a block of Qt's text document but no memo line, whether the
// program writes the text or the user pastes it; the memo's other lines are as written.
TEST(MemoLines, BlockEndsOfTheTextDocumentStayInsideTheirLine)
{
    for (const char16_t c : {u'\u2029', u'\uFDD0', u'\uFDD1'}) {
        const QString text =
            QStringLiteral("a") + QChar(c) + QStringLiteral("b\r\nc") + QChar(c) + QChar(c) + QStringLiteral("\xA0d\n");
        const QStringList lines{QStringLiteral("a") + QChar(c) + QStringLiteral("b"),
                                QStringLiteral("c") + QChar(c) + QChar(c) + QStringLiteral("\xA0d")};
        TMemo written;
        TMemo::SetText(&written, text);
        EXPECT_EQ(Tfrmvexa::MemoLines(&written).items(), lines) << int(c);
        EXPECT_EQ(written.document()->blockCount(), 3) << int(c);

        TMemo pasted;
        pasted.setPlainText(QStringLiteral("x\n"));
        pasted.moveCursor(QTextCursor::End);
        QApplication::clipboard()->setText(text);
        pasted.paste();
        EXPECT_EQ(Tfrmvexa::MemoLines(&pasted).items(), QStringList{"x"} + lines) << int(c);
        // What the user types after the character is what was typed; a pasted U+FFFD is itself.
        pasted.moveCursor(QTextCursor::Start);
        pasted.moveCursor(QTextCursor::Down);
        pasted.moveCursor(QTextCursor::Right);
        pasted.moveCursor(QTextCursor::Right);
        pasted.insertPlainText(QStringLiteral("yz"));
        QApplication::clipboard()->setText(QString(QChar::ReplacementCharacter));
        pasted.paste();
        EXPECT_EQ(Tfrmvexa::MemoLines(&pasted).items().value(1), QStringLiteral("a") + QChar(c) + QStringLiteral("yz") +
                                                                     QChar::ReplacementCharacter + QStringLiteral("b"))
            << int(c);
    }
}
