/*
 * Connects a plain-text note editor to focus, size changes and text that arrives from outside the
 * keyboard. Focus events feed one editing flag, which is announced when it changes. An insertion
 * settles the input method first, then works on a snapshot of the text: it reads the selection,
 * asks the core for a form spaced by the characters on both sides, and replaces the range in one
 * edit. Positions count UTF-16 units while neighbours are taken as whole graphemes, so the order
 * and the units in insert matter.
 */
#include "ui/editing/notetextview.h"

#include "core/editing/spacedinsertion.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QPointer>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTimer>

namespace brisvel::ui {

namespace {

// The last user-perceived character of the text; none when it is empty.
std::optional<std::string> lastCharacter(const QString& text) {
    if (text.isEmpty()) {
        return std::nullopt;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    // The finder stands at text.size() here, so the boundary before it starts the last grapheme:
    // for "a" plus a two-unit emoji, end is 3 and start is 1.
    const qsizetype end = finder.position();
    const qsizetype start = finder.toPreviousBoundary();
    return text.mid(start, end - start).toStdString();
}

// The first user-perceived character of the text; none when it is empty.
std::optional<std::string> firstCharacter(const QString& text) {
    if (text.isEmpty()) {
        return std::nullopt;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    return text.left(end).toStdString();
}

} // namespace

NoteTextView::NoteTextView(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("noteEdit"));
    setAccessibleName(QStringLiteral("Nota"));
    setPlaceholderText(QStringLiteral("Escribe una nota"));
    setTabChangesFocus(true);
    setFrameShape(QFrame::NoFrame);
    document()->setDocumentMargin(14);
}

void NoteTextView::setNote(const QString& text) {
    if (toPlainText() == text) {
        return;
    }
    setPlainText(text);
    // setPlainText leaves the caret at the start of the new text.
    moveCursor(QTextCursor::End);
}

void NoteTextView::showEvent(QShowEvent* event) {
    QPlainTextEdit::showEvent(event);
    if (!m_focusesOnAppear) {
        return;
    }
    // Cleared before the focus is queued, so a later show leaves the focus where it is.
    m_focusesOnAppear = false;
    // After the show has been handled; a view gone by then is neither kept nor focused.
    QTimer::singleShot(0, this, [view = QPointer<NoteTextView>(this)] {
        if (view) {
            view->setFocus(Qt::OtherFocusReason);
        }
    });
}

void NoteTextView::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    setEditing(true);
}

void NoteTextView::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    // Another window taking the keyboard, or a menu, does not end the editing.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
        setEditing(false);
    }
}

void NoteTextView::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    // m_lastSize starts as an invalid size, so the first real size counts as a change. Without
    // focus the scroll position is left alone.
    if (size() != m_lastSize) {
        m_lastSize = size();
        if (hasFocus()) {
            ensureCursorVisible();
        }
    }
}

void NoteTextView::setEditing(bool editing) {
    // Coming back from another window or a menu calls this with true while the flag is still true;
    // the guard keeps that silent.
    if (m_editing != editing) {
        m_editing = editing;
        emit editingChanged(editing);
    }
}

void NoteTextView::insert(const QString& text) {
    // A composition in progress becomes text first, so the insertion goes after it.
    const QString composing = textCursor().block().layout()->preeditAreaText();
    if (!composing.isEmpty()) {
        QInputMethodEvent commit;
        commit.setCommitString(composing);
        // sendEvent delivers at once, so the committed text is already in the document when it is
        // read below. Preedit text lives in the block's layout and is not part of toPlainText.
        QCoreApplication::sendEvent(this, &commit);
        QGuiApplication::inputMethod()->reset();
    }
    const QString current = toPlainText();
    const qsizetype length = current.size();
    QTextCursor cursor = textCursor();
    qsizetype location = cursor.selectionStart();
    qsizetype end = cursor.selectionEnd();
    if (location < 0 || end > length || location > end) {
        location = length;
        end = length;
    }
    // The neighbours are those outside the selection: in "hola mundo" with "mundo" selected,
    // location is 5 and end is 10, so the one before is a space and there is none after.
    const std::string spaced = core::spacedInsertion(
        text.toStdString(), lastCharacter(current.left(location)), firstCharacter(current.mid(end)));
    if (spaced.empty()) {
        return;
    }
    const QString inserted = QString::fromStdString(spaced);
    cursor.setPosition(static_cast<int>(location));
    // Selecting the range makes insertText replace it as a single undo step.
    cursor.setPosition(static_cast<int>(end), QTextCursor::KeepAnchor);
    cursor.insertText(inserted);
    // The offset is the size of the QString, in UTF-16 units; the byte length of the UTF-8 string
    // would overshoot after "ñ". The cursor is a copy, so the view's caret moves with
    // setTextCursor.
    cursor.setPosition(static_cast<int>(location + inserted.size()));
    setTextCursor(cursor);
    ensureCursorVisible();
}

} // namespace brisvel::ui
