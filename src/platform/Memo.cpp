#include "platform/Memo.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace
{
const QChar kStandIn = QChar::ReplacementCharacter;
constexpr int kStandsFor = QTextFormat::UserProperty + 1;

bool endsBlock(QChar c)
{
    return c == QChar::ParagraphSeparator || c == QChar(0xFDD0) || c == QChar(0xFDD1);
}

bool holdsBlockEnders(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), endsBlock);
}

void insertText(QTextCursor &cursor, const QString &text)
{
    QTextCharFormat plain = cursor.charFormat();
    plain.clearProperty(kStandsFor);
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !endsBlock(text.at(i)))
            continue;
        if (i > start)
            cursor.insertText(text.mid(start, i - start), plain);
        if (i < text.size()) {
            QTextCharFormat standIn = plain;
            standIn.setProperty(kStandsFor, int(text.at(i).unicode()));
            cursor.insertText(QString(kStandIn), standIn);
        }
        start = i + 1;
    }
}
} // namespace

void TMemo::SetText(QPlainTextEdit *memo, const QString &text)
{
    if (!holdsBlockEnders(text)) {
        memo->setPlainText(text);
        return;
    }
    memo->setPlainText(QString());
    QTextDocument *document = memo->document();
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    insertText(cursor, text);
    document->setUndoRedoEnabled(true);
    document->setModified(false);
    memo->moveCursor(QTextCursor::Start);
}

QString TMemo::Text(const QPlainTextEdit *memo)
{
    // toPlainText would turn non-breaking spaces into blanks and U+2028 into line breaks;
    // only the paragraph separator between the document's blocks is a line break of the memo.
    const QTextDocument *document = memo->document();
    QString text = document->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    if (!text.contains(kStandIn))
        return text;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QVariant standsFor = fragment.charFormat().property(kStandsFor);
            if (!standsFor.isValid())
                continue;
            for (int k = fragment.position(); k < fragment.position() + fragment.length(); ++k)
                if (text.at(k) == kStandIn)
                    text[k] = QChar(char16_t(standsFor.toInt()));
        }
    }
    return text;
}

void TMemo::insertFromMimeData(const QMimeData *source)
{
    // A pasted U+FFFD must not take on the mark of a stand-in it is pasted after.
    if (!source->hasText() || !(holdsBlockEnders(source->text()) || source->text().contains(kStandIn))) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    insertText(cursor, source->text());
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}
