/*
 * Lays a transparent child widget over a host and paints a celebration scene on it, frame by
 * frame. startClock() starts the timer; each tick moves the shared scene to the elapsed time and
 * requests a repaint. Event filters do the rest: one on the host keeps the overlay fitted and on
 * top, and one on the application holds back keys and wheel while the interaction blocks the app.
 */
#include "ui/celebration/celebrationoverlay.h"

#include "ui/celebration/celebrationrenderer.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace brisvel::ui {

CelebrationOverlay::CelebrationOverlay(QWidget* host, std::shared_ptr<core::CelebrationScene> scene,
                                       CelebrationTextures& textures)
    : QWidget(host), m_scene(std::move(scene)), m_textures(textures) {
    // Clicks pass through to the host until setInteraction() selects a blocking mode.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    setAttribute(Qt::WA_NoSystemBackground, true);
    setAttribute(Qt::WA_TranslucentBackground, true);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QString());
    host->installEventFilter(this);
    fitHost();
    raise();
    show();
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &CelebrationOverlay::tick);
}

CelebrationOverlay::~CelebrationOverlay() {
    qApp->removeEventFilter(this);
}

// Can be called again during a show: the application filter is removed before it may be installed,
// so leaving a blocking mode frees the keyboard at once.
void CelebrationOverlay::setInteraction(core::FireworksInteraction interaction) {
    m_interaction = interaction;
    setAttribute(Qt::WA_TransparentForMouseEvents, !blocksApp());
    // While blocking, the keyboard and wheel of the host window are held back too.
    qApp->removeEventFilter(this);
    if (blocksApp()) {
        qApp->installEventFilter(this);
    }
}

void CelebrationOverlay::startClock(double framesPerSecond) {
    m_clock.start();
    // A rate of 1 or less falls back to 60. The interval is cut to whole milliseconds, at least 1:
    // 60 gives 16 ms, 144 gives 6 ms.
    const double rate = framesPerSecond > 1 ? framesPerSecond : 60;
    m_timer.start(std::max(1, static_cast<int>(1000.0 / rate)));
    // Shows the first frame now instead of one interval later.
    tick();
}

void CelebrationOverlay::tick() {
    // The local copy keeps the scene alive throughout frame(), even if something it triggers
    // releases m_scene.
    const std::shared_ptr<core::CelebrationScene> keep = m_scene;
    // Seconds since startClock(): 250,000,000 ns become 0.25. Before the start, the time is 0.
    const double now = m_clock.isValid() ? static_cast<double>(m_clock.nsecsElapsed()) / 1e9 : 0.0;
    keep->frame(now);
    update();
}

void CelebrationOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintCelebrationScene(painter, *m_scene, m_textures);
}

void CelebrationOverlay::mousePressEvent(QMouseEvent* event) {
    // Accepting the press keeps it from travelling on to the host, in a blocking mode without taps
    // too.
    event->accept();
    if (m_interaction == core::FireworksInteraction::tapToFinish && onTap) {
        onTap();
    }
}

bool CelebrationOverlay::eventFilter(QObject* watched, QEvent* event) {
    // A child added later would be stacked above the overlay, hence the raise. Returning false
    // lets the host handle the event as usual.
    if (watched == parentWidget() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded)) {
        fitHost();
        if (event->type() == QEvent::ChildAdded) {
            raise();
        }
        return false;
    }
    if (blocksApp()) {
        switch (event->type()) {
        case QEvent::ShortcutOverride: {
            // Accepted, the key is the focus widget's and no shortcut of the window acts on it (Ctrl+N
            // would open the editor under a show that blocks the app); the key press itself is held
            // back below. Under "Tocar para terminar" a key is a tap.
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget != nullptr && widget->window() == window()) {
                event->accept();
                return true;
            }
            break;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel: {
            auto* widget = qobject_cast<QWidget*>(watched);
            // Only widgets in the overlay's own window are held back; other windows of the
            // application keep their keys and wheel.
            if (widget != nullptr && widget->window() == window()) {
                // Auto-repeat is left out, so holding a key down counts as one tap.
                if (event->type() == QEvent::KeyPress &&
                    m_interaction == core::FireworksInteraction::tapToFinish && onTap &&
                    !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
                    onTap();
                }
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return false;
}

void CelebrationOverlay::fitHost() {
    if (QWidget* host = parentWidget()) {
        // The host's rect starts at its own origin, which is what a child's geometry is measured
        // from. The scene gets the same size, so it matches the painted area.
        setGeometry(host->rect());
        if (m_scene) {
            m_scene->setSize({static_cast<double>(host->width()), static_cast<double>(host->height())});
        }
    }
}

} // namespace brisvel::ui
