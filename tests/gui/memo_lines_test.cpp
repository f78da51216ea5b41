#include "Unitvexa.h"
#include "platform/Memo.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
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

// Whatever stood next to the cursor, text that is set, typed, composed, pasted or inserted reads
// back as itself and is formatted like any other text: a stand-in's mark stays with its stand-in,
// through undo and redo as well.
TEST(MemoLines, TextNextToAStandInReadsBackAsItself)
{
    const QString fffd(QChar::ReplacementCharacter);
    enum How { Set, Typed, Composed, Pasted, Inserted };
    struct Arrival {
        const char *name;
        How how;
        QString text, read;
    };
    // A U+FFFD after the others also shows a mark any of them took on.
    const Arrival arrivals[] = {
        {"set", Set, "ok " + fffd + "z\r\n" + fffd + "\r" + fffd, "ok " + fffd + "z\n" + fffd + "\n" + fffd},
        {"typed", Typed, fffd + "z" + fffd, fffd + "z" + fffd},
        {"composed", Composed, fffd + "z" + fffd, fffd + "z" + fffd},
        {"pasted", Pasted, fffd + "z\r\n" + fffd, fffd + "z\n" + fffd},
        {"pasted without U+FFFD", Pasted, "z\r\ny", "z\ny"},
        {"inserted", Inserted, fffd + "z\r\n" + fffd + "\r" + fffd, fffd + "z\n" + fffd + "\n" + fffd},
    };
    struct Placement {
        const char *name;
        QString before; // '#' is the character the stand-in stands for
        int anchor, position;
    };
    const Placement placements[] = {
        {"alone, cursor after it", "#", 1, 1},
        {"alone, cursor before it", "#", 0, 0},
        {"at the start, where SetText leaves the cursor", "#b", 0, 0},
        {"at the start, cursor after it", "#b", 1, 1},
        {"at the end, cursor after it", "a#", 2, 2},
        {"at the end, selected", "a#", 1, 2},
        {"at the start, the text after it selected", "#bc", 3, 1},
    };
    QPlainTextEdit ordinary;
    ordinary.setPlainText(QStringLiteral("x"));
    const QTextCharFormat plain = ordinary.document()->begin().begin().fragment().charFormat();

    for (const char16_t c : {u'\u2029', u'\uFDD0', u'\uFDD1'}) {
        for (const Placement &p : placements) {
            const QString before = QString(p.before).replace(u'#', QChar(c));
            for (const Arrival &a : arrivals) {
                // Over a selection insertPlainText takes the format at the selection's end before anything
                // of the memo's can run, so it is tried at a bare cursor only.
                if (a.how == Inserted && p.anchor != p.position)
                    continue;
                const std::string where = std::to_string(int(c)) + ", " + p.name + ", " + a.name;
                TMemo memo;
                QPlainTextEdit bare; // SetText takes any plain text edit
                for (QPlainTextEdit *edit : {static_cast<QPlainTextEdit *>(&memo), &bare}) {
                    TMemo::SetText(edit, before);
                    // Placed by hand after everything was selected: the selection may go without the cursor moving.
                    edit->selectAll();
                    QTextCursor cursor = edit->textCursor();
                    cursor.setPosition(p.anchor);
                    cursor.setPosition(p.position, QTextCursor::KeepAnchor);
                    edit->setTextCursor(cursor);
                }
                switch (a.how) {
                case Set:
                    TMemo::SetText(&memo, a.text);
                    TMemo::SetText(&bare, a.text);
                    EXPECT_EQ(TMemo::Text(&bare), a.read) << where << ", into a plain text edit";
                    break;
                case Typed:
                    // QTest::keyClicks types Latin-1 only.
                    for (const QChar ch : a.text) {
                        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
                        QApplication::sendEvent(&memo, &key);
                    }
                    break;
                case Composed: {
                    QInputMethodEvent commit;
                    commit.setCommitString(a.text);
                    QApplication::sendEvent(&memo, &commit);
                    break;
                }
                case Pasted:
                    QApplication::clipboard()->setText(a.text);
                    memo.paste();
                    break;
                case Inserted:
                    memo.insertPlainText(a.text);
                    break;
                }
                const int from = a.how == Set ? 0 : std::min(p.anchor, p.position);
                const int to = a.how == Set ? int(before.size()) : std::max(p.anchor, p.position);
                const QString expected = a.how == Set ? a.read : before.left(from) + a.read + before.mid(to);
                EXPECT_EQ(TMemo::Text(&memo), expected) << where;
                const int end = from + int(a.read.size());
                for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next()) {
                    for (auto it = block.begin(); !it.atEnd(); ++it) {
                        const QTextFragment f = it.fragment();
                        if (f.position() < end && f.position() + f.length() > from)
                            EXPECT_EQ(f.charFormat(), plain) << where << ", " << f.text().toStdString();
                    }
                }
                if (a.how == Set)
                    continue;
                while (memo.document()->isUndoAvailable())
                    memo.undo();
                EXPECT_EQ(TMemo::Text(&memo), before) << where << ", undone";
                while (memo.document()->isRedoAvailable())
                    memo.redo();
                EXPECT_EQ(TMemo::Text(&memo), expected) << where << ", redone";
                EXPECT_EQ(memo.textCursor().position(), end) << where << ", redone";
            }
        }
    }
}
