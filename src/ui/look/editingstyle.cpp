/*
 * Gives the editing screens their shared look: cards, labels, headers and three kinds of button.
 * The functions either build a widget under the given parent or restyle a button or label the
 * caller already has. Tinted and prominent buttons get an event filter that takes over their
 * painting, while link buttons stay with the platform style and only change palette and font. Most
 * colours and fonts are read once, when a function runs; cards, and the disabled tint of filtered
 * buttons, look them up at each paint.
 */
#include "ui/look/editingstyle.h"

#include "ui/foundation/roundedrect.h"
#include "ui/look/liststyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace brisvel::ui::editingstyle {

namespace {

// Painted by hand rather than by a style sheet: a form holds dozens of these and opens often.
class Card final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        // Read at each paint, so a repaint is enough to pick up a changed card colour or radius.
        const ListStyle style = ListStyle::fromApplication();
        QPainter painter(this);
        fillRoundedRect(painter, QRectF(rect()), style.radius, style.card);
    }
};

// The relative luminance of a colour, as the contrast rules of the web's accessibility guidelines define it.
double luminance(const QColor& color) {
    // Undoes the gamma curve of one channel, given from 0 to 1. Black comes out as 0 and white as
    // 1, and alpha plays no part.
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

// A button that draws itself as a tinted rounded rectangle: light (the tint at a low opacity, the text
// in its own colour) or prominent (filled with the tint, for the screen's main action). Disabled, it is
// drawn in the scheme's disabled colour whatever its tint, so that it never looks like one that works.
class TintFilter final : public QObject {
public:
    // The button is passed as parent, so the filter lives exactly as long as the button it paints.
    TintFilter(const QColor& tint, bool prominent, QObject* parent)
        : QObject(parent), m_tint(tint), m_prominent(prominent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) {
            return false;
        }
        // The cast relies on the filter being installed on push buttons only, as tintButton and
        // prominentButton do.
        auto* button = static_cast<QPushButton*>(watched);
        QPainter painter(button);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool enabled = button->isEnabled();
        const QColor tint = enabled ? m_tint : ColorScheme::current().disabled;
        QColor fill = tint;
        if (m_prominent) {
            // Darkening for a press also raises the contrast with the white text, so a fill that
            // was readable stays so.
            fill = button->isDown() ? tint.darker(120) : tint;
            if (!enabled) {
                fill.setAlphaF(0.5F);
            }
        } else {
            // Pressed doubles the resting opacity, from 0.16 to 0.32; disabled falls below both.
            fill.setAlphaF(button->isDown() ? 0.32F : (enabled ? 0.16F : 0.12F));
        }
        // The focus outline is 2 wide and centred on this edge, so an inset of 1 keeps it inside
        // the widget instead of being cut off.
        const QRectF shape = QRectF(button->rect()).adjusted(1, 1, -1, -1);
        if (button->hasFocus()) {
            // On a prominent button an outline in the tint would vanish into the fill, so it takes
            // the highlight colour.
            painter.setPen(QPen(m_prominent ? button->palette().color(QPalette::Highlight) : tint, 2));
            painter.setBrush(fill);
            painter.drawRoundedRect(shape, 8, 8);
        } else {
            fillRoundedRect(painter, shape, 8, fill);
        }
        // The active group is used even when the window is inactive, so the text keeps its colour
        // when another window comes forward.
        painter.setPen(enabled ? button->palette().color(QPalette::Active, QPalette::ButtonText)
                               : button->palette().color(QPalette::Disabled, QPalette::ButtonText));
        painter.setFont(button->font());
        if (!button->text().isEmpty()) {
            // The text gets 6 of room on each side, and the elision uses the same 12 in total.
            // Only text is drawn here, so an icon set on the button would not show.
            painter.drawText(
                button->rect().adjusted(6, 0, -6, 0), Qt::AlignCenter,
                button->fontMetrics().elidedText(button->text(), Qt::ElideRight, button->width() - 12));
        }
        // Reports the paint event as handled, so the button's own painting does not run over this
        // one.
        return true;
    }

private:
    QColor m_tint;
    bool m_prominent;
};

// The text of a button in `text` while it can be used, in `disabled` when it cannot (every colour group
// set, so that the style's own drawing of a disabled button shows it too).
void setButtonText(QPushButton* button, const QColor& text, const QColor& disabled) {
    QPalette palette = button->palette();
    palette.setColor(QPalette::Active, QPalette::ButtonText, text);
    palette.setColor(QPalette::Inactive, QPalette::ButtonText, text);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
    button->setPalette(palette);
}

class WrappedLabel final : public QLabel {
public:
    // Word wrap is what makes a label's height depend on its width, so layouts begin to ask for
    // heightForWidth.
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

// The order of the colours does not matter. The result runs from 1 for equal luminance to 21 for
// black on white, 1.05 / 0.05, and the added 0.05 keeps black from dividing by zero.
double contrastRatio(const QColor& a, const QColor& b) {
    const double x = luminance(a);
    const double y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// Darkens the tint in small steps until the text reads on it; a tint that already passes comes
// back unchanged. This suits light text only, as darkening brings a fill closer to dark text. Pure
// yellow under white starts at a ratio of about 1.07 and needs many steps. The limit of 40 ends
// the loop for a pair that cannot reach the contrast, and the darkest fill tried is returned.
QColor readableFill(const QColor& tint, const QColor& text) {
    QColor fill = tint;
    for (int step = 0; step < 40 && contrastRatio(fill, text) < kReadableContrast; ++step) {
        fill = fill.darker(105);
    }
    return fill;
}

void tintButton(QPushButton* button, const QColor& tint, const QColor& text, int minimumHeight) {
    // In a dialog, push buttons are auto-default and could be pressed by Enter from another field;
    // turning that off keeps Enter from running this action.
    button->setAutoDefault(false);
    button->setMinimumHeight(minimumHeight);
    button->setCursor(Qt::PointingHandCursor);
    setButtonText(button, text, ColorScheme::current().disabled);
    // Each call adds a filter, and Qt runs the latest first, so a second call on the same button
    // would paint with the new tint while the old filter stays installed.
    button->installEventFilter(new TintFilter(tint, false, button));
}

void prominentButton(QPushButton* button, const QColor& tint, int minimumHeight) {
    button->setAutoDefault(false);
    button->setMinimumHeight(minimumHeight);
    button->setCursor(Qt::PointingHandCursor);
    // White in the disabled state as well, because the fill stays a solid enough shape behind it.
    setButtonText(button, Qt::white, Qt::white);
    QFont font = button->font();
    font.setWeight(QFont::DemiBold);
    // Set before the width is measured below, since the heavier weight makes the text wider.
    button->setFont(font);
    // The whole text, with room on both sides.
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance(button->text()) + 40);
    // The minimum width above fits the text the button has now, so the text has to be set before
    // this function is called. The 40 added exceeds the 12 the filter keeps free, so that text is
    // not elided.
    button->installEventFilter(new TintFilter(readableFill(tint, Qt::white), true, button));
}

void linkButton(QPushButton* button, const QColor& tint, bool bold) {
    button->setAutoDefault(false);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // No filter is installed here: the style draws the button, and the palette alone carries the
    // tint and the disabled colour.
    setButtonText(button, tint, ColorScheme::current().disabled);
    if (bold) {
        QFont font = button->font();
        font.setWeight(QFont::DemiBold);
        button->setFont(font);
    }
}

void secondaryLabel(QLabel* label) {
    QPalette palette = label->palette();
    // Sets all colour groups at once. The colour is a copy, so a label that should follow a
    // changed scheme has to be passed here again.
    palette.setColor(QPalette::WindowText, ListStyle::fromApplication().secondary);
    label->setPalette(palette);
}

QLabel* wrappedLabel(QWidget* parent) {
    return new WrappedLabel(parent);
}

// Returns an empty card that already has a vertical layout; callers add their rows through
// layout(). The padding is fixed at creation, unlike the colours.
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

QLabel* messageTitle(const QString& text, QWidget* parent) {
    auto* title = new QLabel(text, parent);
    QFont font = ListStyle::fromApplication().headline;
    // A quarter larger than the headline, 12 points becoming 15. This needs a font sized in
    // points, as pointSizeF is -1 for one sized in pixels.
    font.setPointSizeF(font.pointSizeF() * 1.25);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    return title;
}

SheetHeader sheetHeader(const QString& leadingText, const QString& title, QWidget* parent) {
    auto* bar = new QWidget(parent);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(8, 8, 8, 4);
    auto* leading = new QPushButton(leadingText, bar);
    linkButton(leading, ListStyle::reminderTint());
    auto* label = new QLabel(title, bar);
    label->setFont(ListStyle::fromApplication().headline);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(leading);
    layout->addWidget(label, 1);
    // Balances the leading button with an equal gap at the other end. With a button 80 wide and no
    // gap, the title would sit about 40 right of the middle. The width is taken once, so a later
    // change of the button's text does not adjust it.
    layout->addSpacing(leading->sizeHint().width());
    return {bar, leading, label};
}

} // namespace brisvel::ui::editingstyle
