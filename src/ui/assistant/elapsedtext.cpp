/*
 * Formats the time between a start and the clock's present, on each timer tick and whenever the
 * start changes.
 */
#include "ui/assistant/elapsedtext.h"

#include <QFontDatabase>
#include <cmath>

namespace brisvel::ui {

ElapsedText::ElapsedText(const core::Clock& clock, QWidget* parent) : QLabel(parent), m_clock(clock) {
    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    digits.setPointSizeF(font().pointSizeF());
    setFont(digits);
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &ElapsedText::tick);
    m_timer.start();
    tick();
}

void ElapsedText::setSince(std::optional<core::Date> since) {
    m_since = since;
    tick();
}

QString ElapsedText::format(std::optional<core::Date> since, core::Date now) {
    // A start 65.9 seconds ago truncates to 65 and gives "1:05"; 3725 seconds give "62:05", as
    // there is no hours field.
    const double elapsed = since ? now.secondsSince(*since) : 0.0;
    // Non-finite values become 0 and the cap bounds the rest, because converting an out-of-range
    // double to an integer is undefined.
    const double whole = std::isfinite(elapsed) ? std::max(std::trunc(elapsed), 0.0) : 0.0;
    const auto seconds = static_cast<long long>(std::min(whole, 1e15));
    return QString::asprintf("%lld:%02lld", seconds / 60, seconds % 60);
}

void ElapsedText::tick() {
    setText(format(m_since, m_clock.now()));
}

} // namespace brisvel::ui
