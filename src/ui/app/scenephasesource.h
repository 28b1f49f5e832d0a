#pragma once

#include "core/list/scenephase.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace brisvel::ui {

// The scene phase of the app's window: active while it is shown and not minimised, background while it
// is hidden to the tray or minimised. Focus changes alone change nothing (a click elsewhere is not a
// return to the app). After a resume from suspend an active window reports `active` again.
class ScenePhaseSource final : public QObject {
    Q_OBJECT

public:
    explicit ScenePhaseSource(QWidget& window, QObject* parent = nullptr);

    core::ScenePhase phase() const { return m_phase; }

    // The machine woke up: an active window becomes active once more.
    void notifyResumed();

signals:
    // Each change of phase, and `active` again after a resume.
    void phaseChanged(brisvel::core::ScenePhase phase);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update();

    QPointer<QWidget> m_window;
    core::ScenePhase m_phase;
};

} // namespace brisvel::ui
