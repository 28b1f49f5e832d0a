#pragma once

#include "core/foundation/calendarcontext.h"
#include "core/foundation/date.h"
#include "core/models/repeatrule.h"
#include "ui/repeat/monthlyrepeatfields.h"
#include "ui/repeat/weekdaypicker.h"

#include <QAbstractButton>
#include <QWidget>
#include <functional>
#include <optional>
#include <set>

class QComboBox;
class QScrollArea;
class QVBoxLayout;

namespace brisvel::ui {

// The form that edits a reminder's optional repeat rule: the frequency ("Nunca" ... "Anual"), then
// while a rule is there its interval, the fields of its frequency and its summary, and "Próximas
// fechas" (the due date and the next four occurrences). Every change is handed to `onChange` at once.
class RepeatRuleEditorView final : public QWidget {
    Q_OBJECT

public:
    using ChangeHandler = std::function<void(const std::optional<core::RepeatRule>&)>;

    RepeatRuleEditorView(std::optional<core::RepeatRule> rule, core::Date dueDate,
                         const core::CalendarContext& time, ChangeHandler onChange,
                         QWidget* parent = nullptr);

    const std::optional<core::RepeatRule>& rule() const { return m_rule; }
    // Takes the draft's rule and due date again (the editor's page is reused).
    void reset(std::optional<core::RepeatRule> rule, core::Date dueDate);

    // Programmatic picks, as the user's (tests and screenshots).
    void choose(core::RepeatRule::Frequency frequency);
    void chooseNever();

private:
    void rebuild();
    void write(const std::optional<core::RepeatRule>& rule, bool rebuildForm = true);
    QWidget* ruleSection(QWidget* parent, const core::Calendar& calendar);
    QWidget* upcomingSection(QWidget* parent, const core::Calendar& calendar);
    QWidget* timeRow(QWidget* parent, const core::Calendar& calendar);
    // A row of `title` and a combo box of the options, named `name`, whose pick writes `field` of the rule.
    QWidget* fieldRow(const QString& name, const QString& title,
                      const std::vector<std::pair<std::int64_t, std::string>>& options,
                      std::int64_t core::RepeatRule::*field, QWidget* parent);

    std::optional<core::RepeatRule> m_rule;
    core::Date m_dueDate;
    const core::CalendarContext& m_time;
    ChangeHandler m_onChange;
    QScrollArea* m_scroll = nullptr;
};

} // namespace brisvel::ui
