#include "ui/list/editingstyle.h"

#include "ui/foundation/roundedrect.h"
#include "ui/list/liststyle.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <utility>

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
        fillRoundedRect(painter, QRectF(rect()), style.radius, style.card);
    }
};

// A button that draws itself as a light tinted rounded rectangle.
class TintFilter final : public QObject {
public:
    TintFilter(const QColor& tint, QObject* parent) : QObject(parent), m_tint(tint) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) {
            return false;
        }
        auto* button = static_cast<QPushButton*>(watched);
        QPainter painter(button);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = m_tint;
        fill.setAlphaF(button->isDown() ? 0.32F : 0.16F);
        const QRectF shape = QRectF(button->rect()).adjusted(1, 1, -1, -1);
        if (button->hasFocus()) {
            painter.setPen(QPen(m_tint, 2));
            painter.setBrush(fill);
            painter.drawRoundedRect(shape, 8, 8);
        } else {
            fillRoundedRect(painter, shape, 8, fill);
        }
        painter.setPen(button->isEnabled()
                           ? button->palette().color(QPalette::ButtonText)
                           : button->palette().color(QPalette::Disabled, QPalette::ButtonText));
        painter.setFont(button->font());
        if (!button->text().isEmpty()) {
            painter.drawText(
                button->rect().adjusted(6, 0, -6, 0), Qt::AlignCenter,
                button->fontMetrics().elidedText(button->text(), Qt::ElideRight, button->width() - 12));
        }
        return true;
    }

private:
    QColor m_tint;
};

class WrappedLabel final : public QLabel {
public:
    explicit WrappedLabel(QWidget* parent) : QLabel(parent) { setWordWrap(true); }

    int heightForWidth(int width) const override {
        // The answers hold for one text and one font; a new text or font starts over.
        if (m_text != text()) {
            m_text = text();
            m_count = 0;
        }
        for (std::size_t i = 0; i < m_count; ++i) {
            if (m_heights[i].first == width) {
                return m_heights[i].second;
            }
        }
        const int height = QLabel::heightForWidth(width);
        m_heights[m_next] = {width, height};
        m_next = (m_next + 1) % kRemembered;
        m_count = std::min(m_count + 1, kRemembered);
        return height;
    }

protected:
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
            m_count = 0;
        }
        QLabel::changeEvent(event);
    }

private:
    static constexpr std::size_t kRemembered = 4;
    mutable QString m_text;
    mutable std::array<std::pair<int, int>, kRemembered> m_heights{};
    mutable std::size_t m_count = 0;
    mutable std::size_t m_next = 0;
};

} // namespace

void tintButton(QPushButton* button, const QColor& tint, const QColor& text, int minimumHeight) {
    button->setAutoDefault(false);
    button->setMinimumHeight(minimumHeight);
    button->setCursor(Qt::PointingHandCursor);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, text);
    button->setPalette(palette);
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

QLabel* wrappedLabel(QWidget* parent) {
    return new WrappedLabel(parent);
}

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
