#include "platform/Memo.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace
{
const QChar kStandIn = QChar::ReplacementCharacter;
constexpr int kStandsFor = QTextFormat::UserProperty + 1;

QTextCharFormat withoutMark(QTextCharFormat format)
{
    format.clearProperty(kStandsFor);
    return format;
}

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
    const QTextCharFormat plain = withoutMark(cursor.charFormat());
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

// Qt types, inserts and sets text in the format of the character before the cursor (the one after
// it at a line's start) unless the cursor holds a format of its own; next to a stand-in that
// format is the stand-in's mark. A cursor with a selection cannot hold a format.
void keepInsertionPlain(QPlainTextEdit *memo)
{
    const QTextCursor cursor = memo->textCursor();
    if (!cursor.hasSelection() && cursor.charFormat().hasProperty(kStandsFor))
        memo->setCurrentCharFormat(withoutMark(cursor.charFormat()));
}

void keepInsertionPlainWhileEditing(QPlainTextEdit *memo)
{
    const auto keepPlain = [memo] { keepInsertionPlain(memo); };
    QObject::connect(memo, &QPlainTextEdit::cursorPositionChanged, memo, keepPlain);
    QObject::connect(memo, &QPlainTextEdit::selectionChanged, memo, keepPlain);
}

// Text typed over a selection takes the format at the selection's end before the selection goes,
// so there it can still come in marked. It goes in again plain as part of the same edit; a mere
// format change in that edit would leave the cursor of its redo past the text.
void unmarkTyped(QTextDocument *document, int from, const QString &typed)
{
    const int to = from + int(typed.size());
    if (typed.isEmpty() || from < 0 || to >= document->characterCount())
        return;
    QTextCursor cursor(document);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    if (cursor.selectedText() != typed)
        return;
    struct Marked {
        int start, end;
        QTextCharFormat format;
    };
    QList<Marked> marked;
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() < to; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int start = std::max(from, fragment.position());
            const int end = std::min(to, fragment.position() + fragment.length());
            if (start < end && fragment.charFormat().hasProperty(kStandsFor))
                marked.append({start, end, withoutMark(fragment.charFormat())});
        }
    }
    if (marked.isEmpty())
        return;
    cursor.joinPreviousEditBlock();
    for (const Marked &m : marked) {
        cursor.setPosition(m.start);
        cursor.setPosition(m.end, QTextCursor::KeepAnchor);
        cursor.insertText(typed.mid(m.start - from, m.end - m.start), m.format);
    }
    cursor.endEditBlock();
}
} // namespace

TMemo::TMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    keepInsertionPlainWhileEditing(this);
}

TMemo::TMemo(const QString &text, QWidget *parent) : QPlainTextEdit(text, parent)
{
    keepInsertionPlainWhileEditing(this);
}

void TMemo::SetText(QPlainTextEdit *memo, const QString &text)
{
    // setPlainText gives all the new text the format the cursor would type in.
    QTextCursor current = memo->textCursor();
    if (current.hasSelection() && current.charFormat().hasProperty(kStandsFor)) {
        current.clearSelection();
        memo->setTextCursor(current);
    }
    keepInsertionPlain(memo);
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
    // Qt would paste in the format of the character next to the cursor, which may be a stand-in's.
    if (!source->hasText() || source->text().isEmpty()) {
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

void TMemo::keyPressEvent(QKeyEvent *event)
{
    const int from = textCursor().selectionStart();
    const int revision = document()->revision();
    QPlainTextEdit::keyPressEvent(event);
    if (document()->revision() != revision)
        unmarkTyped(document(), from, event->text());
}

void TMemo::inputMethodEvent(QInputMethodEvent *event)
{
    const int from = textCursor().selectionStart() + event->replacementStart();
    const int revision = document()->revision();
    QPlainTextEdit::inputMethodEvent(event);
    if (document()->revision() != revision)
        unmarkTyped(document(), from, event->commitString());
}
