#pragma once

#include <QDateTime>
#include <functional>
#include <vector>

namespace brisvel::widgets {

// What the widgets are drawn for: only a date, since they show no data.
struct StaticWidgetEntry {
    QDateTime date;
};

// The entries to draw and when to ask again.
struct StaticWidgetTimeline {
    enum class ReloadPolicy {
        never,
    };
    std::vector<StaticWidgetEntry> entries;
    ReloadPolicy policy = ReloadPolicy::never;
};

// Gives the widgets their one entry, dated at the time of the request; nothing is ever reloaded.
class StaticWidgetProvider {
public:
    // "Now", asked at each request; the program's main() gives the machine's.
    using Clock = std::function<QDateTime()>;

    explicit StaticWidgetProvider(Clock clock);

    StaticWidgetEntry placeholder() const;
    StaticWidgetEntry snapshot() const;
    // Exactly one entry, and the policy never.
    StaticWidgetTimeline timeline() const;

private:
    Clock m_clock;
};

} // namespace brisvel::widgets
