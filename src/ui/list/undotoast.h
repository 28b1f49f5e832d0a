#pragma once

#include "core/foundation/uuid.h"
#include "core/list/undobannertimer.h"
#include "platform/foundation/continuousclock.h"

#include <QString>
#include <QTimer>
#include <QWidget>
#include <optional>

class QToolButton;

namespace brisvel::ui {

// The floating banner that offers to undo the last undoable change: its message (at most two lines),
// "Deshacer" (also Ctrl+Z) and a close button. It asks for its own dismissal ten seconds after a change
// comes on screen, counted on the continuous clock (a suspend counts: the banner of a change made before
// the machine slept goes at the first look after it wakes); a newer change restarts the ten seconds. For
// assistive technology it is a notification named by its message with its two buttons inside, announced
// when it appears and when its message changes.
class UndoToast final : public QWidget {
    Q_OBJECT

public:
    // The ten seconds are counted on `clock`.
    explicit UndoToast(const platform::ContinuousClock& clock, QWidget* parent = nullptr);

    // The change shown (none hides the banner and stops its timer).
    void setChange(std::optional<core::Uuid> id, const QString& message);
    const std::optional<core::Uuid>& changeID() const { return m_id; }
    const QString& message() const { return m_message; }
    QToolButton* undoButton() const { return m_undo; }
    QToolButton* closeButton() const { return m_close; }
    // Looks at the timer now: the banner does so itself when its deadline passes, and its owner when the
    // machine resumes (the Qt timer waits on a clock that stopped meanwhile).
    void checkTimer();

    QSize sizeHint() const override;
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }

signals:
    void undoRequested();
    void dismissRequested(brisvel::core::Uuid id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void announce();
    void armTimer();
    void placeButtons();
    QRectF capsule() const;
    double now() const;
    int messageWidth(int width) const;

    std::optional<core::Uuid> m_id;
    QString m_message;
    QToolButton* m_undo;
    QToolButton* m_close;
    core::UndoBannerTimer m_timer;
    QTimer m_wake;
    const platform::ContinuousClock& m_clock;
};

} // namespace brisvel::ui
