#pragma once

#include "core/foundation/clock.h"

#include <QLabel>
#include <QTimer>
#include <optional>

namespace brisvel::ui {

// The time since a recording started as minutes and two-digit seconds ("1:05"), in monospaced digits,
// redrawn once a second.
class ElapsedText : public QLabel {
    Q_OBJECT

public:
    explicit ElapsedText(const core::Clock& clock, QWidget* parent = nullptr);

    void setSince(std::optional<core::Date> since);
    std::optional<core::Date> since() const { return m_since; }

    // The text at `now`: whole seconds from `since` (or none: 0), truncated, never negative.
    static QString format(std::optional<core::Date> since, core::Date now);

    // Redraws from the clock (the timer does it every second).
    void tick();

private:
    const core::Clock& m_clock;
    std::optional<core::Date> m_since;
    QTimer m_timer;
};

} // namespace brisvel::ui
