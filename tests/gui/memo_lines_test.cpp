#include "Unitvexa.h"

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
