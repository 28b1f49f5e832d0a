#include "ui/alarms/alarmwindow.h"

#include "core/alarms/alarmcards.h"
#include "platform/alarms/soundplayer.h"
#include "ui/alarms/alarmcard.h"
#include "ui/foundation/accessibilitynotice.h"
#include "ui/foundation/sheetgeometry.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

namespace brisvel::ui {

namespace {
constexpr int kWidth = 440;
constexpr int kMargin = 16;
constexpr int kSpacing = 12;

// The window is an alert, each card a group.
QAccessibleInterface* alarmAccessibleFactory(const QString& className, QObject* object) {
    if (object == nullptr || !object->isWidgetType()) {
        return nullptr;
    }
    if (className == QLatin1String("brisvel::ui::AlarmWindow")) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::AlertMessage);
    }
    if (className == QLatin1String("brisvel::ui::AlarmCard")) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Grouping);
    }
    return nullptr;
}

const QString kPositionKey = QStringLiteral("alarmWindow/position");
} // namespace

AlarmWindow::AlarmWindow(platform::AlarmService& service, platform::SoundPlayer& player,
                         platform::SoundLibrary sounds, IntentHandler handler, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_service(service), m_player(player), m_sounds(std::move(sounds)), m_handler(std::move(handler)) {
    static const bool factory = [] {
        QAccessible::installFactory(&alarmAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factory);
    setObjectName(QStringLiteral("alarmWindow"));
    // The app's one name (the desktop adds nothing to a title that already ends with it).
    setWindowTitle(QStringLiteral("Brisvel"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#alarmWindow { background: #17181b; }"
                                 "QScrollArea, #alarmStack { background: transparent; border: none; }"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea;
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* stack = new QWidget;
    stack->setObjectName(QStringLiteral("alarmStack"));
    m_stack = new QVBoxLayout(stack);
    m_stack->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    m_stack->setSpacing(kSpacing);
    m_stack->addStretch();
    m_scroll->setWidget(stack);
    outer->addWidget(m_scroll);

    connect(&m_service, &platform::AlarmService::alarmsUpdated, this, &AlarmWindow::refresh);
    // While the service still reads its file, its announcement of the ringing alarms is yet to come:
    // the window does not wait for it here.
    if (m_service.isLoaded()) {
        if (const auto alarms = m_service.alarms()) {
            refresh(alarms.value());
        }
    }
}

AlarmWindow::~AlarmWindow() {
    if (!m_cards.isEmpty()) {
        m_player.stop();
    }
}

void AlarmWindow::setMonotonicClock(std::function<double()> clock) {
    m_clock = std::move(clock);
    for (AlarmCard* c : std::as_const(m_cards)) {
        c->setMonotonicClock(m_clock);
    }
}

void AlarmWindow::checkArming() {
    for (AlarmCard* c : std::as_const(m_cards)) {
        c->checkArming();
    }
}

AlarmCard* AlarmWindow::card(core::Uuid id) const {
    const auto found =
        std::find_if(m_cards.begin(), m_cards.end(), [&](const AlarmCard* c) { return c->id() == id; });
    return found == m_cards.end() ? nullptr : *found;
}

// Brings the cards in line with the alarms ringing now: one per reminder or event, showing its newest
// alarm (core::alarmCards decides which and in what order). Cards go with deleteLater: the list changes
// while a card's own button is being handled.
void AlarmWindow::refresh(const QList<platform::Alarm>& alarms) {
    std::vector<core::HeldAlarm> held;
    std::unordered_map<core::Uuid, platform::AlarmConfiguration> configurations;
    for (const platform::Alarm& alarm : alarms) {
        if (alarm.state != platform::AlarmState::alerting) {
            continue;
        }
        auto configuration = m_service.configuration(alarm.id);
        if (!configuration) {
            continue;
        }
        held.push_back({alarm.id, true, configuration->fireDate, configuration->metadata.toStdString()});
        configurations.insert_or_assign(alarm.id, std::move(*configuration));
    }

    QList<AlarmCard*> ringing;
    QList<AlarmCard*> added;
    m_ringing.clear();
    for (core::AlarmCardGroup& group : core::alarmCards(held)) {
        AlarmCard* existing = card(group.shown);
        if (existing == nullptr) {
            existing = new AlarmCard(group.shown, std::move(configurations.at(group.shown)));
            const core::Uuid id = group.shown;
            connect(existing, &AlarmCard::stopPressed, this, [this, id] { press(id, false); });
            connect(existing, &AlarmCard::secondaryPressed, this, [this, id] { press(id, true); });
            if (m_clock) {
                existing->setMonotonicClock(m_clock);
            }
            AlarmCard* armedCard = existing;
            connect(existing, &AlarmCard::armed, this, [this, armedCard] { focusCard(armedCard, true); });
            added.append(existing);
        }
        m_ringing.insert_or_assign(group.shown,
                                   QList<core::Uuid>(group.ringing.begin(), group.ringing.end()));
        ringing.append(existing);
    }
    for (AlarmCard* old : std::as_const(m_cards)) {
        if (!ringing.contains(old)) {
            old->hide();
            m_stack->removeWidget(old);
            old->deleteLater();
        }
    }
    for (int i = 0; i < ringing.size(); ++i) {
        m_stack->removeWidget(ringing[i]);
        m_stack->insertWidget(i, ringing[i]);
        ringing[i]->show();
    }
    m_cards = ringing;
    updateSound();
    updateAccessibleName();

    if (m_cards.isEmpty()) {
        hide();
        return;
    }
    fitToContent();
    if (!isVisible()) {
        placeOnScreen();
    }
    if (!added.isEmpty() || !isVisible()) {
        // The focus comes to a card when its buttons answer (focusCard), not now.
        show();
        raise();
        activateWindow();
        QApplication::alert(this);
        for (AlarmCard* c : std::as_const(added)) {
            QAccessibleEvent announcement(c, QAccessible::Alert);
            notifyAccessibility(announcement);
        }
    }
}

void AlarmWindow::updateAccessibleName() {
    QStringList names;
    for (const AlarmCard* c : std::as_const(m_cards)) {
        names.append(c->accessibleName());
    }
    const QString name = names.join(QStringLiteral("; "));
    if (accessibleName() != name) {
        setAccessibleName(name);
    }
}

void AlarmWindow::focusCard(AlarmCard* target, bool keep) {
    if (target == nullptr || !m_cards.contains(target) || !target->isArmed() ||
        !target->stopButton()->isEnabled()) {
        return;
    }
    if (keep) {
        const QWidget* focused = focusWidget();
        const bool onAnsweringCard = focused != nullptr && focused->isEnabled() &&
                                     std::any_of(m_cards.begin(), m_cards.end(), [&](const AlarmCard* c) {
                                         return c->isArmed() && c->isAncestorOf(focused);
                                     });
        if (onAnsweringCard) {
            return;
        }
    }
    target->stopButton()->setFocus(Qt::OtherFocusReason);
}

void AlarmWindow::press(core::Uuid id, bool secondary) {
    AlarmCard* pressed = card(id);
    if (pressed == nullptr) {
        return;
    }
    const platform::AlarmConfiguration configuration = pressed->configuration();
    const auto group = m_ringing.find(id);
    const QList<core::Uuid> ringing = group != m_ringing.end() ? group->second : QList<core::Uuid>{id};
    const qsizetype place = m_cards.indexOf(pressed);
    pressed->setEnabled(false); // one answer per card
    std::optional<platform::AlarmIntent> intent = configuration.stopIntent;
    if (secondary) {
        intent = configuration.secondaryButtonIsCustom ? configuration.secondaryIntent : std::nullopt;
    }
    // Stopped first: the sound ends at the press, whatever the intent then does. Every ringing alarm of
    // the reminder or event goes: one answer is for all of them.
    for (const core::Uuid& alarm : ringing) {
        m_service.stop(alarm);
    }
    if (intent && m_handler) {
        m_handler(*intent);
    }
    // The focus goes on to the card now in the answered one's place (or the last), not nowhere.
    QList<AlarmCard*> others = m_cards;
    others.removeAll(pressed);
    if (!others.isEmpty()) {
        focusCard(others.at(std::min<qsizetype>(std::max<qsizetype>(place, 0), others.size() - 1)), false);
    }
}

// The latest alarm's sound loops; the next one's takes over when it stops; silence when none rings.
void AlarmWindow::updateSound() {
    if (m_cards.isEmpty()) {
        if (m_player.isPlaying()) {
            m_player.stop();
        }
        return;
    }
    const QString sound = m_sounds.alarmSound(m_cards.first()->configuration().soundFileName);
    if (sound.isEmpty()) {
        m_player.stop();
        return;
    }
    if (!m_player.isPlaying() || m_player.currentFile() != sound) {
        m_player.play(sound, platform::SoundPlayer::Repeat::loop);
    }
}

// As wide as the cards need (at least 440), as tall as the cards up to four fifths of the screen, and
// never wider than the screen: the cards scroll inside.
void AlarmWindow::fitToContent() {
    m_stack->activate();
    const QRect available = sheetgeometry::availableArea(this);
    const int room = available.isValid() ? available.width() - 2 * kMargin : kWidth;
    int width = kWidth;
    for (const AlarmCard* c : std::as_const(m_cards)) {
        width = std::max(width, c->minimumSizeHint().width() + 2 * kMargin);
    }
    width = std::min(width, room);
    int height = kMargin * 2 + kSpacing * static_cast<int>(std::max<qsizetype>(0, m_cards.size() - 1));
    for (const AlarmCard* c : std::as_const(m_cards)) {
        height += c->heightForWidth(width - 2 * kMargin) > 0 ? c->heightForWidth(width - 2 * kMargin)
                                                             : c->sizeHint().height();
    }
    const int limit = available.isValid() ? available.height() * 4 / 5 : 800;
    setMinimumWidth(std::min(width, 320));
    setFixedHeight(std::min(height, limit));
    // First shown at that width; later as wide as the user made it, and never narrower than the cards.
    if (!isVisible() || this->width() < width) {
        resize(width, this->height());
    }
}

QString AlarmWindow::placementFile() const {
    return m_placementFile.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
                                           QStringLiteral("/window.conf")
                                     : m_placementFile;
}

// Where the user last moved the window, brought inside the screen; the first time, the middle of the
// screen: never over the corner where the window the user works in has its buttons.
void AlarmWindow::placeOnScreen() {
    const QRect available = sheetgeometry::availableArea(this);
    const QSettings settings(placementFile(), QSettings::IniFormat);
    const QPoint saved = settings.value(kPositionKey).toPoint();
    // Positions are of the frame (move() and pos() include the title bar); the fit is of the client area.
    const QPoint titleBar(0, sheetgeometry::kAssumedTitleBar);
    std::optional<QRect> over;
    if (settings.contains(kPositionKey)) {
        over = QRect(saved + titleBar, size());
    }
    m_placing = true;
    const QRect geometry =
        sheetgeometry::fit(size(), available, over, {0, sheetgeometry::kAssumedTitleBar, 0, 0});
    move(geometry.topLeft() - titleBar);
    m_placing = false;
}

void AlarmWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // A move of the window on screen (by the user) is remembered; the window's own placing is not.
    if (!m_placing && isVisible()) {
        QSettings settings(placementFile(), QSettings::IniFormat);
        settings.setValue(kPositionKey, pos());
    }
}

void AlarmWindow::closeEvent(QCloseEvent* event) {
    if (!m_cards.isEmpty()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void AlarmWindow::keyPressEvent(QKeyEvent* event) {
    // Escape would close a dialog; here an alarm is answered with its buttons only.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // Return presses the card's button that has the focus, else the stop button of the card on top.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !m_cards.isEmpty()) {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        const bool onCard =
            focused != nullptr && std::any_of(m_cards.begin(), m_cards.end(),
                                              [&](AlarmCard* c) { return c->isAncestorOf(focused); });
        QPushButton* button = onCard ? focused : m_cards.first()->stopButton();
        if (button->isEnabled()) {
            button->click();
        }
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace brisvel::ui
