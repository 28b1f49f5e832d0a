#pragma once

#include <QAbstractButton>
#include <QColor>

namespace brisvel::ui {

// An on/off switch: a rounded track with a round knob, green when on. Checkable; Space toggles it when
// it has the focus, like any button, and its text is its accessible name.
class ToggleSwitch final : public QAbstractButton {
    Q_OBJECT

public:
    explicit ToggleSwitch(const QString& accessibleName, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QColor m_onColor;
    bool m_showsFocus = false; // the focus came from the keyboard
};

} // namespace brisvel::ui
