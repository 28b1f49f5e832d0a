#pragma once

#include "platform/alarms/alarmservice.h"
#include "platform/alarms/soundlibrary.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <unordered_map>

class QScrollArea;
class QVBoxLayout;

namespace brisvel::platform {
class SoundPlayer;
} // namespace brisvel::platform

namespace brisvel::ui {

class AlarmCard;

// The window of ringing alarms. It appears above every other window as soon as an alarm of the alarm
// service starts ringing, and stays there until no alarm rings. It shows one card per reminder
// (and per calendar event), the latest on top, each with its title, tint and buttons: the alarms of one
// reminder or event are those with the same metadata, and the card shows the newest of them, so that
// a follow-up ring replaces the card of the ring before it. The sound of the latest card loops
// meanwhile.
//
// A button stops every ringing alarm of its card and then runs the intent the newest alarm's
// configuration gives it (the stop intent for the stop button, the secondary intent for a custom
// secondary button) through the handler, in-process. The window cannot be closed while alarms ring:
// they are answered with their buttons.
class AlarmWindow : public QWidget {
    Q_OBJECT

public:
    using IntentHandler = std::function<void(const platform::AlarmIntent&)>;

    AlarmWindow(platform::AlarmService& service, platform::SoundPlayer& player, platform::SoundLibrary sounds,
                IntentHandler handler, QWidget* parent = nullptr);
    ~AlarmWindow() override;

    // The cards of the ringing reminders and events, top to bottom.
    QList<AlarmCard*> cards() const { return m_cards; }
    // The card that shows the alarm (the newest ringing alarm of its reminder or event), or null.
    AlarmCard* card(core::Uuid id) const;

    // The monotonic clock of the cards' answer delay, in seconds; tests replace it.
    void setMonotonicClock(std::function<double()> clock);
    // Looks at every card's answer delay now.
    void checkArming();
    // The INI file that keeps where the user last moved the window; empty (the default): "window.conf"
    // in the app's configuration folder.
    void setPlacementFile(const QString& path) { m_placementFile = path; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void refresh(const QList<platform::Alarm>& alarms);
    void press(core::Uuid id, bool secondary);
    void updateSound();
    void fitToContent();
    // Gives the focus to the first button of `card`, when its buttons answer, unless `keep` and a button
    // of a card that answers has the focus already.
    void focusCard(AlarmCard* card, bool keep);
    void updateAccessibleName();
    void placeOnScreen();
    QString placementFile() const;

    platform::AlarmService& m_service;
    platform::SoundPlayer& m_player;
    platform::SoundLibrary m_sounds;
    IntentHandler m_handler;
    QList<AlarmCard*> m_cards;
    // The ringing alarms behind each card, by the id of the alarm the card shows.
    std::unordered_map<core::Uuid, QList<core::Uuid>> m_ringing;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_stack = nullptr;
    std::function<double()> m_clock;
    QString m_placementFile;
    bool m_placing = false;
};

} // namespace brisvel::ui
