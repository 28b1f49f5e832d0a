#pragma once

#include "core/importing/importpreview.h"
#include "services/importing/importplanner.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;

namespace brisvel::services {
class ReminderStore;
}

namespace brisvel::ui {

class ImportPreviewList;
class ToggleSwitch;

// The sheet between reading a CSV file and adding its reminders: what was read, the rows skipped or
// imported without repeat, the options "Omitir duplicados" and "Pasar repetitivos vencidos a su próxima
// fecha" (both on at every opening), and the reminders that will be added. "Importar" adds exactly the
// planned reminders, in one store operation, and closes the sheet; closing it any other way adds
// nothing.
//
// The plan follows the options and the store's reminders (see ImportPlanner); "Importar" is enabled
// only while a plan for the current options and store is shown and holds at least one reminder.
// Window-modal; open it with open().
class ImportPreviewView final : public QDialog {
    Q_OBJECT

public:
    ImportPreviewView(core::ImportPreview preview, services::ReminderStore& store,
                      const core::CalendarContext& time, QWidget* parent = nullptr);
    ~ImportPreviewView() override;

    const core::ImportPreview& preview() const { return *m_preview; }
    services::ImportPlanner* planner() const { return m_planner; }
    ImportPreviewList* list() const { return m_list; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* importButton() const { return m_import; }
    ToggleSwitch* skipDuplicatesSwitch() const;
    ToggleSwitch* advancePastDueSwitch() const;

    QSize sizeHint() const override;

private:
    void updateImportButton();
    void importPlan();

    std::shared_ptr<const core::ImportPreview> m_preview;
    services::ReminderStore& m_store;
    services::ImportPlanner* m_planner = nullptr;
    ImportPreviewList* m_list = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_import = nullptr;
    QLabel* m_title = nullptr;
};

} // namespace brisvel::ui
