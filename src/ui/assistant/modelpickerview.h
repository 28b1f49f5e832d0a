#pragma once

#include "core/models/assistantmodelrole.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace brisvel::services {
class SettingsStore;
}

namespace brisvel::ui {

// Chooses the model of one assistant role: the recommended ids, the current id when it is in neither
// list ("Elegido"), the account's ids, or an id typed by hand. A choice is stored at once and the page
// stays open, redrawn from the stored settings.
class ModelPickerView : public QWidget {
    Q_OBJECT

public:
    ModelPickerView(core::AssistantModelRole role, services::SettingsStore& settings,
                    QWidget* parent = nullptr);

    core::AssistantModelRole role() const { return m_role; }
    // Stores the id, trimmed, as the role's model; a blank id changes nothing.
    void choose(const QString& id);
    // "Usar": chooses the typed id and empties the field.
    void useCustomModel();

    QLineEdit* customField() const { return m_custom; }
    QPushButton* useButton() const { return m_use; }
    // The section titles shown, in order ("Recomendados", "Elegido", "En tu cuenta", "Otro modelo").
    QStringList sectionTitles() const;
    // The model rows' buttons, in order.
    QList<QPushButton*> modelRows() const;

private:
    void rebuild();

    core::AssistantModelRole m_role;
    services::SettingsStore& m_settings;
    QWidget* m_sections;
    QVBoxLayout* m_sectionsLayout;
    QLineEdit* m_custom;
    QPushButton* m_use;
    QLabel* m_customFooter;
};

} // namespace brisvel::ui
