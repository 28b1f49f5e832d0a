/*
 * Gives editing widgets their look: tinted and link-like buttons, dimmed labels, rounded cards and
 * section headers. Button colours come from the caller, while the other helpers read theirs from
 * ListStyle at the moment of the call. Nothing is remembered afterwards, so a widget keeps the
 * colours it was given until it is styled again.
 */
#include "ui/editing/editingstyle.h"

#include "ui/list/liststyle.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brisvel::ui::editingstyle {

void tintButton(QPushButton* button, const QColor& tint, const QColor& text, int minimumHeight) {
    QColor background = tint;
    // The 0.16 and 0.32 alphas reach the style sheet through HexArgb names; a plain name() drops
    // the alpha and would give a solid fill.
    background.setAlphaF(0.16F);
    QColor pressed = tint;
    pressed.setAlphaF(0.32F);
    // An auto-default button inside a dialog can be pressed by Enter, which this prevents.
    button->setAutoDefault(false);
    button->setMinimumHeight(minimumHeight);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 8px;"
                                         " padding: 4px 10px; }"
                                         "QPushButton:pressed { background: %3; }"
                                         "QPushButton:focus { border: 2px solid %4; }"
                                         "QPushButton:disabled { color: palette(mid); }")
                              .arg(background.name(QColor::HexArgb), text.name(), pressed.name(QColor::HexArgb),
                                   tint.name()));
}

void linkButton(QPushButton* button, const QColor& tint, bool bold) {
    button->setAutoDefault(false);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 4px 6px; %2 }"
                                         "QPushButton:disabled { color: palette(mid); }"
                                         "QPushButton:focus { text-decoration: underline; }")
                              .arg(tint.name(), bold ? QStringLiteral("font-weight: 600;") : QString()));
}

void secondaryLabel(QLabel* label) {
    // palette() gives a constant reference, so the change is made on a copy and handed back,
    // leaving the label's other colour roles as they were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ListStyle::fromApplication().secondary);
    label->setPalette(palette);
}

QWidget* card(QWidget* parent) {
    const ListStyle style = ListStyle::fromApplication();
    auto* frame = new QWidget(parent);
    // The style sheet selects by this name, so widgets placed inside the card do not inherit its
    // background and radius.
    frame->setObjectName(QStringLiteral("editingCard"));
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(QStringLiteral("#editingCard { background: %1; border-radius: %2px; }")
                             .arg(style.card.name())
                             .arg(style.radius));
    // The layout belongs to the frame and starts empty; callers reach it through layout() to add
    // their rows.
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
