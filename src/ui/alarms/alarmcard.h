#pragma once

#include "core/foundation/uuid.h"
#include "platform/alarms/alarmservice.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QTimer>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace brisvel::ui {

// One ringing alarm in the alarm window: its ring time and title on its tint, its stop button (the
// configured one, or "Detener" when the configuration leaves stopping to the window) and its secondary
// button when it has one. For assistive technology the card is a group named by the title and the time.
//
// The buttons answer only once the card has been on screen for kArmDelay: a key pressed or a click
// meant for another window when the card appears does not answer an alarm the user has not seen.
class AlarmCard : public QFrame {
    Q_OBJECT

public:
    // The window's own stop control, for alarms whose configuration has no stop button.
    static const platform::AlarmButton kOwnStopButton;

    AlarmCard(core::Uuid id, platform::AlarmConfiguration configuration, QWidget* parent = nullptr);

    core::Uuid id() const { return m_id; }
    const platform::AlarmConfiguration& configuration() const { return m_configuration; }
    QPushButton* stopButton() const { return m_stopButton; }
    // Null when the alarm has no secondary button.
    QPushButton* secondaryButton() const { return m_secondaryButton; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* timeLabel() const { return m_time; }
    QColor tint() const;

    // Seconds the card is on screen before its buttons answer.
    static constexpr double kArmDelay = 1.0;
    // Whether the buttons answer (the card has been on screen for kArmDelay).
    bool isArmed() const { return m_armed; }
    // The monotonic clock of the delay, in seconds; tests replace it.
    void setMonotonicClock(std::function<double()> clock) { m_clock = std::move(clock); }
    // Looks at the delay now (the card does so itself when it should have passed).
    void checkArming();

signals:
    void stopPressed();
    void secondaryPressed();
    // The buttons answer from now on.
    void armed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* makeButton(const platform::AlarmButton& button, bool primary);
    double now() const;

    core::Uuid m_id;
    platform::AlarmConfiguration m_configuration;
    QLabel* m_time = nullptr;
    QLabel* m_title = nullptr;
    QPushButton* m_stopButton = nullptr;
    QPushButton* m_secondaryButton = nullptr;
    std::function<double()> m_clock;
    QElapsedTimer m_elapsed;
    std::optional<double> m_shownAt; // when the card first came on screen
    bool m_armed = false;
    QTimer m_arm;
};

} // namespace brisvel::ui
