#pragma once

#include "core/models/appsettings.h"
#include "core/settings/settingseditors.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// moc cannot parse the coroutine headers; it needs only the class declarations.
#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace brisvel::services {
class AlarmSyncService;
class CalendarEventSource;
class GroqKeyStore;
class SettingsStore;
} // namespace brisvel::services

namespace brisvel::ui {

class CelebrationTextures;
class FormPage;
class QuickAdjustGridView;
class SoundPreviewPlayer;
class SystemSettingsLink;
class ToggleSwitch;

// "Configuración": every setting of the app in twelve sections, each control bound to one field of the
// stored settings. A change is handed to the settings store at once (which normalises, saves and asks for
// a resync when it matters); there is no cancel, and "Listo" only closes. What is shown is read again
// whenever the settings, the key, the calendar access or the alarm permission change; the key is read from
// the keyring when the sheet opens. The assistant,
// calendar, sound and animation screens are pushed inside the sheet, with a back button.
class SettingsView final : public QDialog {
    Q_OBJECT

public:
    struct Dependencies {
        services::SettingsStore& settings;
        services::AlarmSyncService& alarms;
        services::CalendarEventSource& calendarEvents;
        // The animation picker's icons.
        CelebrationTextures& textures;
        // The system's settings for the alarm permission: "Abrir Configuración" is shown whenever the
        // permission is denied, and does nothing on a desktop without a settings program.
        SystemSettingsLink& systemSettings;
        services::GroqKeyStore* keys = nullptr; // null: "Sin clave"
        // The assistant settings screen; empty: its row is disabled.
        std::function<QWidget*(QWidget* parent)> assistantSettings = {};
        // A new preview player for the sound picker (its own, never the alarms' player); empty: no preview.
        std::function<std::unique_ptr<SoundPreviewPlayer>()> soundPreview = {};
        // Plays an animation chosen in the animation picker; empty: no preview.
        std::function<void(core::CompletionAnimation)> previewAnimation = {};
        // The build text's parts.
        std::optional<std::string> buildName = {};
        std::optional<std::string> version = {};
        std::optional<std::string> build = {};
    };

    explicit SettingsView(Dependencies dependencies, QWidget* parent = nullptr);
    ~SettingsView() override;

    // The settings shown are read again (also done on every change of what they show).
    void refresh();

    // Pushes a screen; `back` returns to the form.
    void openAssistant();
    void openCalendars();
    void openSound();
    void openAnimation();
    void back();
    QWidget* currentPage() const;
    // The open cell editor or new-option editor, if any.
    QDialog* openEditor() const { return m_editor; }
    void editCell(core::GridCellPosition position);
    void addSnoozeOption();

    // For tests.
    FormPage* form() const { return m_form; }
    QPushButton* doneButton() const { return m_done; }
    QPushButton* assistantRow() const { return m_assistantRow; }
    QPushButton* calendarRow() const { return m_calendarRow; }
    QPushButton* soundRow() const { return m_soundRow; }
    QPushButton* animationRow() const { return m_animationRow; }
    // The "Animación" row's icon: the chosen animation's picture, its symbol name in "symbolName".
    QLabel* animationIcon() const { return m_animationIcon; }
    ToggleSwitch* silentModeToggle() const { return m_silentMode; }
    QComboBox* stopActionPicker() const { return m_stopAction; }
    QComboBox* secondaryActionPicker() const { return m_secondaryAction; }
    ToggleSwitch* followUpToggle() const { return m_followUp; }
    QComboBox* followUpIntervalPicker() const { return m_followUpInterval; }
    QComboBox* followUpCountPicker() const { return m_followUpCount; }
    QComboBox* defaultSnoozePicker() const { return m_defaultSnooze; }
    QList<QPushButton*> snoozeRemoveButtons() const;
    QPushButton* addSnoozeButton() const { return m_addSnooze; }
    QPushButton* restoreSnoozeButton() const { return m_restoreSnooze; }
    QuickAdjustGridView* gridView() const { return m_grid; }
    QPushButton* restoreGridButton() const { return m_restoreGrid; }
    QComboBox* overdueBasePicker() const { return m_overdueBase; }
    QComboBox* swipeDirectionPicker() const { return m_swipeDirection; }
    QComboBox* fireworksPicker() const { return m_fireworks; }
    ToggleSwitch* checklistToggle() const { return m_checklist; }
    QPushButton* alarmPermissionButton() const { return m_permissionRequest; }
    QPushButton* alarmSettingsButton() const { return m_permissionSettings; }
    // The texts shown on the form now, in order, for tests.
    QStringList shownTexts() const;

protected:
    // The keyring is read when the sheet is first shown (never before): the assistant row waits for it.
    void showEvent(QShowEvent* event) override;

private:
    static QCoro::Task<> readKey(QPointer<SettingsView> view, services::GroqKeyStore* keys);
    void buildForm();
    void buildAssistantSection(FormPage* page);
    void buildEventsSection(FormPage* page);
    void buildSoundSection(FormPage* page);
    void buildAlarmButtonsSection(FormPage* page);
    void buildFollowUpSection(FormPage* page);
    void buildSnoozeSection(FormPage* page);
    void buildQuickAdjustSection(FormPage* page);
    void buildListSection(FormPage* page);
    void buildCompletionSection(FormPage* page);
    void buildChecklistSection(FormPage* page);
    void buildPermissionSection(FormPage* page);
    void buildAboutSection(FormPage* page);
    // Writes the option picked in `picker` (from `options()` as they stand at the pick) into the settings
    // through `assign`.
    template <class Options, class Assign>
    void writeOnPick(QComboBox* picker, Options options, Assign assign);
    // Writes the state of `toggle` into the settings through `assign` when it is clicked.
    template <class Assign> void writeOnToggle(ToggleSwitch* toggle, Assign assign);
    void write(const core::AppSettings& next);
    void push(QWidget* page, const QString& title);
    void refreshSnoozeRows();
    void refreshCompletion(const core::AppSettings& s);
    void refreshPermission();

    Dependencies m_deps;
    QStackedWidget* m_pages = nullptr;
    FormPage* m_form = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_done = nullptr;
    QLabel* m_heading = nullptr;
    QPointer<QWidget> m_pushed;
    QPointer<QDialog> m_editor;
    bool m_readingKey = false;

    QPushButton* m_assistantRow = nullptr;
    QLabel* m_assistantValue = nullptr;
    QPushButton* m_calendarRow = nullptr;
    QLabel* m_calendarValue = nullptr;
    QPushButton* m_soundRow = nullptr;
    QLabel* m_soundValue = nullptr;
    ToggleSwitch* m_silentMode = nullptr;
    QLabel* m_soundFooter = nullptr;
    QComboBox* m_stopAction = nullptr;
    QComboBox* m_secondaryAction = nullptr;
    QLabel* m_buttonsFooter = nullptr;
    ToggleSwitch* m_followUp = nullptr;
    QWidget* m_followUpIntervalRow = nullptr;
    QWidget* m_followUpCountRow = nullptr;
    QComboBox* m_followUpInterval = nullptr;
    QComboBox* m_followUpCount = nullptr;
    QLabel* m_followUpFooter = nullptr;
    QComboBox* m_defaultSnooze = nullptr;
    QVBoxLayout* m_snoozeRows = nullptr;
    QWidget* m_snoozeRowsBox = nullptr;
    QPushButton* m_addSnooze = nullptr;
    QPushButton* m_restoreSnooze = nullptr;
    QuickAdjustGridView* m_grid = nullptr;
    QPushButton* m_restoreGrid = nullptr;
    QComboBox* m_overdueBase = nullptr;
    QLabel* m_gridFooter = nullptr;
    QComboBox* m_swipeDirection = nullptr;
    QPushButton* m_animationRow = nullptr;
    QLabel* m_animationValue = nullptr;
    QLabel* m_animationIcon = nullptr;
    QWidget* m_fireworksRow = nullptr;
    QComboBox* m_fireworks = nullptr;
    QLabel* m_completionFooter = nullptr;
    ToggleSwitch* m_checklist = nullptr;
    QLabel* m_checklistFooter = nullptr;
    QPushButton* m_permissionRequest = nullptr;
    QLabel* m_permissionState = nullptr;
    QPushButton* m_permissionSettings = nullptr;
    QLabel* m_permissionError = nullptr;
};

} // namespace brisvel::ui
