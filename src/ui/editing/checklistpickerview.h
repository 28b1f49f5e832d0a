#pragma once

#include "core/foundation/calendarcontext.h"
#include "core/foundation/uuid.h"

#include <QDialog>
#include <functional>
#include <optional>

class QListView;
class QStackedWidget;

namespace brisvel::services {
class ReminderStore;
}

namespace brisvel::ui {

// The sheet in which the user picks the reminder whose checklist the edited one joins: every open
// reminder with a checklist, due earliest first, except the edited one. It only reports the choice; the
// editor acts on it and closes it. With no candidate: "Sin listas con casillas".
class ChecklistPickerView final : public QDialog {
    Q_OBJECT

public:
    // `onSelect` hears the chosen reminder; `time` dates the candidates.
    ChecklistPickerView(services::ReminderStore& store, std::optional<core::Uuid> editedReminderID,
                        const core::CalendarContext& time, std::function<void(core::Uuid)> onSelect,
                        QWidget* parent = nullptr);

    QListView* list() const { return m_list; }
    int rowCount() const;
    QString rowTitle(int row) const;
    bool showsEmptyState() const;
    // Picks the candidate in that row, as a click does.
    void selectRow(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();

    services::ReminderStore& m_store;
    std::optional<core::Uuid> m_edited;
    const core::CalendarContext& m_time;
    std::function<void(core::Uuid)> m_onSelect;
    QStackedWidget* m_stack = nullptr;
    class CandidateModel;
    QListView* m_list = nullptr;
    CandidateModel* m_model = nullptr;
};

} // namespace brisvel::ui
