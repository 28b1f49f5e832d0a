#pragma once

#include "platform/alarms/alarmservice.h"
#include "platform/alarms/soundlibrary.h"

#include <QList>
#include <QWidget>
#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace brisvel::platform {
class LocalAlarmService;
class SoundPlayer;
} // namespace brisvel::platform

namespace brisvel::ui {

class AlarmCard;

// The window of ringing alarms. It appears above every other window as soon as an alarm of the local
// alarm service starts ringing, and stays there until no alarm rings: one card per ringing alarm, the
// latest on top, each with its title, tint and buttons. The sound of the latest alarm loops meanwhile.
//
// A button stops its alarm and then runs the intent the configuration gives it (the stop intent for the
// stop button, the secondary intent for a custom secondary button) through the handler, in-process.
// The window cannot be closed while alarms ring: they are answered with their buttons.
class AlarmWindow : public QWidget {
    Q_OBJECT

public:
    using IntentHandler = std::function<void(const platform::AlarmIntent&)>;

    AlarmWindow(platform::LocalAlarmService& service, platform::SoundPlayer& player,
                platform::SoundLibrary sounds, IntentHandler handler, QWidget* parent = nullptr);
    ~AlarmWindow() override;

    // The cards of the ringing alarms, top to bottom.
    QList<AlarmCard*> cards() const { return m_cards; }
    AlarmCard* card(core::Uuid id) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh(const QList<platform::Alarm>& alarms);
    void press(core::Uuid id, bool secondary);
    void updateSound();
    void fitToContent();

    platform::LocalAlarmService& m_service;
    platform::SoundPlayer& m_player;
    platform::SoundLibrary m_sounds;
    IntentHandler m_handler;
    QList<AlarmCard*> m_cards;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_stack = nullptr;
};

} // namespace brisvel::ui
