#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QToolButton;

namespace brisvel::ui {

// The floating capsule the list keeps at its bottom edge, 62 points high, 22 points in from the sides.
class CapsuleBar : public QWidget {
    Q_OBJECT

public:
    explicit CapsuleBar(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The capsule inside the widget's margins.
    QRectF capsule() const;
};

// The normal form of the bar: four buttons sharing its width (search, photo, voice, manual), each a
// symbol alone with its words as the accessibility name. Ctrl+F searches, Ctrl+N writes a new reminder.
class AddReminderBar final : public CapsuleBar {
    Q_OBJECT

public:
    explicit AddReminderBar(QWidget* parent = nullptr);

    QAbstractButton* button(int position) const;

signals:
    void searchRequested();
    void photoRequested();
    void voiceRequested();
    void manualRequested();

private:
    QList<QAbstractButton*> m_buttons;
};

// The search form of the bar: a magnifying glass, the field "Buscar" (no autocorrection; return does
// nothing), and a close button (also Escape) that asks the list to end the search. Takes the keyboard
// focus when it comes on screen.
class SearchBar final : public CapsuleBar {
    Q_OBJECT

public:
    explicit SearchBar(QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    QAbstractButton* closeButton() const;
    void setText(const QString& text);

signals:
    void textChanged(const QString& text);
    void closeRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_field;
    QToolButton* m_close;
};

} // namespace brisvel::ui
