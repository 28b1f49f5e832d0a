#pragma once

#include "core/foundation/uuid.h"
#include "platform/alarms/alarmservice.h"

#include <QFrame>

class QLabel;
class QPushButton;

namespace brisvel::ui {

// One ringing alarm in the alarm window: its ring time and title on its tint, its stop button (the
// configured one, or "Detener" when the configuration leaves stopping to the window) and its secondary
// button when it has one.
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

signals:
    void stopPressed();
    void secondaryPressed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* makeButton(const platform::AlarmButton& button, bool primary);

    core::Uuid m_id;
    platform::AlarmConfiguration m_configuration;
    QLabel* m_time = nullptr;
    QLabel* m_title = nullptr;
    QPushButton* m_stopButton = nullptr;
    QPushButton* m_secondaryButton = nullptr;
};

} // namespace brisvel::ui
