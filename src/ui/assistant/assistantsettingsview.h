#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace brisvel::services {
class AssistantService;
class GroqKeyStore;
class SettingsStore;
} // namespace brisvel::services

namespace brisvel::ui {

class ActivitySpinner;
class ModelPickerView;
class ToggleSwitch;

// The "Asistente" screen: stores, replaces or deletes the service's API key, picks the model of each
// role (on a model picker pushed onto the screen's own pages), reloads the account's model list, and
// sets the dictation language and the correction of dictated notes. Every change is stored at once.
// While the keyring answers, the key section says so and its buttons wait.
class AssistantSettingsView : public QWidget {
    Q_OBJECT

public:
    struct Dependencies {
        services::SettingsStore& settings;
        services::GroqKeyStore& keys;
        // Reloads the account's model list.
        services::AssistantService& assistant;
    };

    explicit AssistantSettingsView(Dependencies dependencies, QWidget* parent = nullptr);

    // Shows a back button before the title (the screen was pushed); it emits `backRequested`.
    void setBackTitle(const QString& title);

    // The key section's operations.
    void saveKey();
    void cancelReplacingKey();
    void deleteKey();
    void changeKey();
    // Reloads the account's model list and stores it.
    void refreshModels();
    // Pushes the model picker of a role; `showForm` goes back.
    void openPicker(int roleIndex);
    void showForm();

    bool isReplacingKey() const { return m_isReplacingKey; }
    bool isLoadingModels() const { return m_loadingModels > 0; }
    const std::optional<QString>& modelsError() const { return m_modelsError; }

    QLineEdit* keyField() const { return m_keyField; }
    QPushButton* saveKeyButton() const { return m_saveKey; }
    QPushButton* cancelButton() const { return m_cancel; }
    QLabel* storedLabel() const { return m_stored; }
    QPushButton* changeKeyButton() const { return m_changeKey; }
    QPushButton* deleteKeyButton() const { return m_deleteKey; }
    QLabel* keyErrorLabel() const { return m_keyError; }
    QLabel* keyStatusLabel() const { return m_keyStatus; }
    QPushButton* refreshButton() const { return m_refresh; }
    QLabel* modelsErrorLabel() const { return m_modelsErrorLabel; }
    QLabel* modelsFooterLabel() const { return m_modelsFooter; }
    QList<QPushButton*> roleRows() const { return m_roleRows; }
    QComboBox* languagePicker() const { return m_language; }
    ToggleSwitch* correctionSwitch() const { return m_correction; }
    ModelPickerView* picker() const { return m_picker; }

signals:
    void backRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The screen's parts, built and wired in the order they are shown (which is the tab order).
    QWidget* buildHeader();
    void buildKeySection(QWidget* form, QVBoxLayout* layout);
    void addKeyEntryRows(QWidget* keyCard);
    void addStoredKeyRows(QWidget* keyCard);
    void buildModelsSection(QWidget* form, QVBoxLayout* layout);
    void addRefreshModelsRow(QWidget* modelsCard);
    void buildDictationSection(QWidget* form, QVBoxLayout* layout);
    void refresh();
    static QCoro::Task<> loadKeyTask(QPointer<AssistantSettingsView> view, services::GroqKeyStore* keys);
    static QCoro::Task<> saveKeyTask(QPointer<AssistantSettingsView> view, services::GroqKeyStore* keys,
                                     QString key);
    static QCoro::Task<> deleteKeyTask(QPointer<AssistantSettingsView> view, services::GroqKeyStore* keys);
    static QCoro::Task<> refreshModelsTask(QPointer<AssistantSettingsView> view,
                                           services::SettingsStore* settings,
                                           services::AssistantService* assistant);

    Dependencies m_deps;
    bool m_isReplacingKey = false;
    int m_keyBusy = 0; // keyring calls running
    int m_loadingModels = 0;
    std::optional<QString> m_modelsError;

    QStackedWidget* m_pages;
    QPushButton* m_back;
    QPushButton* m_pickerBack;
    QLabel* m_title;
    QLineEdit* m_keyField;
    QPushButton* m_saveKey;
    QPushButton* m_cancel;
    QLabel* m_stored;
    QLabel* m_storedIcon;
    QPushButton* m_changeKey;
    QPushButton* m_deleteKey;
    QLabel* m_keyError;
    QLabel* m_keyStatus;
    ActivitySpinner* m_keySpinner;
    QList<QPushButton*> m_roleRows;
    QList<QLabel*> m_roleValues;
    QPushButton* m_refresh;
    ActivitySpinner* m_refreshSpinner;
    QLabel* m_modelsErrorLabel;
    QLabel* m_modelsFooter;
    QComboBox* m_language;
    ToggleSwitch* m_correction;
    ModelPickerView* m_picker = nullptr;
};

} // namespace brisvel::ui
