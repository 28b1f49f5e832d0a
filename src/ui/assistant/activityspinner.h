#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

namespace brisvel::ui {

// An indeterminate progress spinner: spokes that turn while the widget is shown.
class ActivitySpinner : public QWidget {
    Q_OBJECT

public:
    explicit ActivitySpinner(int diameter = 20, QWidget* parent = nullptr);
    // The spokes' colour; the palette's text colour when unset.
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer m_timer;
    int m_step = 0;
    QColor m_color;
};

} // namespace brisvel::ui
