#pragma once

#include <QPlainTextEdit>

namespace brisvel::ui {

// The note's text area: it takes the keyboard focus the first time it is shown (caret after the last
// character), keeps the caret visible when its size changes, reports whether the note is being
// edited, and inserts dictated text at the caret. Positions are the document's UTF-16 positions.
class NoteTextView : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit NoteTextView(QWidget* parent = nullptr);

    // Replaces the text unless it already is this one (so the caret stays); the caret goes to the end.
    void setNote(const QString& text);
    // Inserts a dictated text in place of the selection (or at the caret, or at the end when there is
    // no valid caret), spaced by its neighbours; the caret ends right after it. A composition of the
    // input method is committed first. A blank text changes nothing.
    void insert(const QString& text);

    bool isEditing() const { return m_editing; }

signals:
    void editingChanged(bool editing);

protected:
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setEditing(bool editing);

    bool m_focusesOnAppear = true;
    bool m_editing = false;
    QSize m_lastSize;
};

} // namespace brisvel::ui
