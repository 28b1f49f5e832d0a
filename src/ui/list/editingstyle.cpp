/*
 * Gives the editing forms' plain Qt widgets a shared look, with colours and fonts taken from
 * ListStyle. The functions change a widget they are handed or build a new one under the given
 * parent, so Qt's parent ownership handles clean-up. Tinted buttons get an event filter that
 * replaces their painting, while link buttons and labels only have their palette or font changed.
 * Cards read the style again at each paint, whereas labels and buttons keep the colours they had
 * when they were set up.
 */
#include "ui/list/editingstyle.h"

#include "ui/list/liststyle.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QVBoxLayout>

namespace brisvel::ui::editingstyle {

namespace {

// Painted by hand rather than by a style sheet: a form holds dozens of these and opens often.
class Card final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        const ListStyle style = ListStyle::fromApplication();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(style.card);
        painter.drawRoundedRect(QRectF(rect()), style.radius, style.radius);
    }
};

// A button that draws itself as a light tinted rounded rectangle.
class TintFilter final : public QObject {
public:
    TintFilter(const QColor& tint, QObject* parent) : QObject(parent), m_tint(tint) {}

protected:
    // Returning true for a paint event keeps QPushButton from drawing itself over this picture;
    // other events pass through, so clicks, focus and keys work as usual. The cast below relies on
    // tintButton installing this filter on nothing but a QPushButton.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) {
            return false;
        }
        auto* button = static_cast<QPushButton*>(watched);
        QPainter painter(button);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = m_tint;
        fill.setAlphaF(button->isDown() ? 0.32F : 0.16F);
        painter.setPen(button->hasFocus() ? QPen(m_tint, 2) : QPen(Qt::NoPen));
        painter.setBrush(fill);
        // The 2-wide focus pen reaches 1 to each side of its path, so the rectangle is inset by 1
        // to keep the ring from being clipped at the widget's edge.
        painter.drawRoundedRect(QRectF(button->rect()).adjusted(1, 1, -1, -1), 8, 8);
        painter.setPen(button->isEnabled()
                           ? button->palette().color(QPalette::ButtonText)
                           : button->palette().color(QPalette::Disabled, QPalette::ButtonText));
        painter.setFont(button->font());
        if (!button->text().isEmpty()) {
            // The 12 taken off the width matches the 6 cleared on each side: a button 100 wide
            // elides its text at 88.
            painter.drawText(
                button->rect().adjusted(6, 0, -6, 0), Qt::AlignCenter,
                button->fontMetrics().elidedText(button->text(), Qt::ElideRight, button->width() - 12));
        }
        return true;
    }

private:
    QColor m_tint;
};

} // namespace

void tintButton(QPushButton* button, const QColor& tint, const QColor& text, int minimumHeight) {
    // Push buttons in a QDialog are auto-default otherwise, and Return in a text field could then
    // click one of them.
    button->setAutoDefault(false);
    button->setMinimumHeight(minimumHeight);
    button->setCursor(Qt::PointingHandCursor);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, text);
    button->setPalette(palette);
    // The button owns its filter, so both go away together.
    button->installEventFilter(new TintFilter(tint, button));
}

void linkButton(QPushButton* button, const QColor& tint, bool bold) {
    button->setAutoDefault(false);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, tint);
    button->setPalette(palette);
    if (bold) {
        QFont font = button->font();
        font.setWeight(QFont::DemiBold);
        button->setFont(font);
    }
}

void secondaryLabel(QLabel* label) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ListStyle::fromApplication().secondary);
    label->setPalette(palette);
}

// The frame comes with its layout installed, so callers add rows through frame->layout() and must
// not set another.
QWidget* card(QWidget* parent) {
    const ListStyle style = ListStyle::fromApplication();
    auto* frame = new Card(parent);
    frame->setObjectName(QStringLiteral("editingCard"));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(style.padding, 10, style.padding, 10);
    layout->setSpacing(8);
    return frame;
}

QLabel* sectionHeader(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text.toUpper(), parent);
    label->setFont(ListStyle::fromApplication().footnote);
    label->setContentsMargins(ListStyle::fromApplication().padding, 6, 0, 0);
    secondaryLabel(label);
    return label;
}

} // namespace brisvel::ui::editingstyle
