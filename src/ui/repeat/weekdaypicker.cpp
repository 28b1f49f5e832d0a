/*
 * Shows a row of round weekday toggles and reports the selected set whenever it changes. The
 * selection in m_selection is the truth and the check marks only mirror it: a click goes to
 * tapped, which updates the set, sets all the buttons from it and then calls the handler. The
 * buttons paint themselves, and their order comes from the calendar.
 */
#include "ui/repeat/weekdaypicker.h"

#include "core/editing/repeatruleediting.h"
#include "ui/look/liststyle.h"

#include <QHBoxLayout>
#include <QPainter>

namespace brisvel::ui {

namespace {

using Editing = core::RepeatRuleEditing;

// One round weekday toggle: the letter in a circle, filled with the app's tint when selected.
class WeekdayButton final : public QAbstractButton {
public:
    WeekdayButton(const QString& letter, QWidget* parent) : QAbstractButton(parent) {
        setText(letter);
        setCheckable(true);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        // Buttons share the width of the row but keep a height of 38, the diameter of the painted
        // circle.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(38);
        setMinimumWidth(38);
    }
    QSize sizeHint() const override { return {38, 38}; }

protected:
    void paintEvent(QPaintEvent*) override {
        const ListStyle style = ListStyle::fromApplication();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Centres the circle in a button of any width: at width 60 it starts at 60 / 2 - 19 = 11
        // and ends at 49.
        const QRectF circle(width() / 2.0 - 19, 0, 38, 38);
        QColor fill = style.secondary;
        fill.setAlphaF(0.15F);
        painter.setPen(Qt::NoPen);
        painter.setBrush(isChecked() ? ListStyle::reminderTint() : fill);
        painter.drawEllipse(circle);
        if (hasFocus()) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
            painter.setBrush(Qt::NoBrush);
            // Half of the 2 pixel pen falls on each side of the outline, so moving it in by 1
            // keeps the ring inside the circle and stops it being clipped at the edges.
            painter.drawEllipse(circle.adjusted(1, 1, -1, -1));
        }
        QFont font = style.subheadline;
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(isChecked() ? QColor(Qt::white) : style.primary);
        painter.drawText(circle, Qt::AlignCenter, text());
    }
};

} // namespace

WeekdayPicker::WeekdayPicker(std::set<std::int64_t> selection, const core::Calendar& calendar,
                             std::function<void(const std::set<std::int64_t>&)> onChange, QWidget* parent)
    : QWidget(parent), m_selection(std::move(selection)), m_onChange(std::move(onChange)) {
    setObjectName(QStringLiteral("weekdayPicker"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(4);
    for (const std::int64_t weekday : Editing::weekdayColumns(calendar)) {
        auto* button = new WeekdayButton(QString::fromStdString(Editing::weekdayLetter(weekday)), this);
        button->setObjectName(QStringLiteral("weekday_%1").arg(weekday));
        button->setAccessibleName(
            QString::fromUtf8(core::RepeatRule::weekdayNames[static_cast<std::size_t>(weekday)].data()));
        button->setChecked(m_selection.contains(weekday));
        // The check state follows the selection, not the click.
        connect(button, &QAbstractButton::clicked, this, [this, weekday] { tapped(weekday); });
        layout->addWidget(button);
        // The weekday number is stored with its button, since the position in the row depends on
        // the calendar.
        m_buttons.emplace_back(weekday, button);
    }
}

// Looks up by weekday number, not by position; a number without a button gives null.
QAbstractButton* WeekdayPicker::button(std::int64_t weekday) const {
    for (const auto& [day, button] : m_buttons) {
        if (day == weekday) {
            return button;
        }
    }
    return nullptr;
}

// Qt has already flipped the clicked button when this runs. Setting every button from m_selection
// undoes that flip if toggleWeekday left the day as it was. setChecked does not emit clicked, so
// the loop cannot call tapped again.
void WeekdayPicker::tapped(std::int64_t weekday) {
    const bool changed = Editing::toggleWeekday(m_selection, weekday);
    for (const auto& [day, button] : m_buttons) {
        button->setChecked(m_selection.contains(day));
    }
    // The handler comes last, when the set and buttons agree, because it may lead the owner to
    // replace this picker.
    if (changed && m_onChange) {
        m_onChange(m_selection);
    }
}

} // namespace brisvel::ui
