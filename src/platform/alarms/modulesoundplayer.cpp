/*
 * Plays sounds without making the caller wait: the player keeps the visible state, while a host
 * object on a second thread works with the sound module. Calls reach the host as queued
 * invocations and run there in the order they were made; outcomes come back as signals. Each
 * request carries a generation number, and a report whose number is no longer current is dropped,
 * so a late message from a replaced sound cannot change the state.
 */
#include "platform/alarms/modulesoundplayer.h"

#include "platform/sound/soundmodule.h"
#include "platform/sound/soundplayback.h"

#include <QFileInfo>
#include <memory>

namespace brisvel::platform {

namespace detail {

// The player's side on its sound thread: makes the module's playback there, at the first need, and
// turns its callbacks into queued signals back to the player.
class PlaybackHost : public QObject {
    Q_OBJECT

public:
    PlaybackHost(SoundModule& module, QString sinkDescription)
        : m_module(module), m_sinkDescription(std::move(sinkDescription)) {}
    ~PlaybackHost() override {
        if (m_playback) {
            m_playback->release();
        }
    }

    void prepare() {
        if (SoundPlayback* playback = this->playback()) {
            playback->warmUp();
        }
    }

    void play(quint64 generation, const QString& filePath, bool loop) {
        SoundPlayback* playback = this->playback();
        if (playback == nullptr) {
            emit failed(generation, m_module.loadError());
            return;
        }
        playback->play(generation, filePath, loop);
    }

    // Does not go through `playback()`, so a stop before the first sound does not load the module.
    // The playback object is kept for the next `play`.
    void release() {
        if (m_playback) {
            m_playback->release();
        }
    }

signals:
    void failed(quint64 generation, const QString& description);
    void finished(quint64 generation);
    void restarted(quint64 generation);

private:
    SoundPlayback* playback() {
        // One attempt only: when no playback could be made, the pointer stays null and later calls
        // to `play` report the module's load error.
        if (!m_tried) {
            m_tried = true;
            m_playback = m_module.makePlayback(m_sinkDescription);
            if (m_playback) {
                SoundPlayback::Callbacks callbacks;
                callbacks.failed = [this](quint64 generation, const QString& description) {
                    emit failed(generation, description);
                };
                callbacks.finished = [this](quint64 generation) { emit finished(generation); };
                callbacks.restarted = [this](quint64 generation) { emit restarted(generation); };
                m_playback->setCallbacks(std::move(callbacks));
            }
        }
        return m_playback.get();
    }

    SoundModule& m_module;
    QString m_sinkDescription;
    bool m_tried = false;
    std::unique_ptr<SoundPlayback> m_playback;
};

} // namespace detail

// The host has no parent, since an object with one cannot change threads. The thread has none
// either, since a parent would delete it even while it runs.
ModuleSoundPlayer::ModuleSoundPlayer(SoundModule& module, QString sinkDescription, QObject* parent)
    : SoundPlayer(parent), m_thread(new QThread),
      m_host(new detail::PlaybackHost(module, std::move(sinkDescription))) {
    m_thread->setObjectName(QStringLiteral("sound"));
    m_host->moveToThread(m_thread);
    // These connections cross threads: a signal emitted on the sound thread is queued and its slot
    // runs on the player's, so the player's fields need no lock.
    connect(m_host, &detail::PlaybackHost::failed, this, &ModuleSoundPlayer::onFailed);
    connect(m_host, &detail::PlaybackHost::finished, this, &ModuleSoundPlayer::onFinished);
    connect(m_host, &detail::PlaybackHost::restarted, this, &ModuleSoundPlayer::onRestarted);
    m_thread->start();
}

ModuleSoundPlayer::~ModuleSoundPlayer() {
    // Queued after every earlier call, so the sound stops before the thread ends.
    detail::PlaybackHost* host = m_host;
    // The lambda captures the host alone and asks for the current thread instead of using
    // `m_thread`, because after a timed-out wait it may run when the player is gone.
    QMetaObject::invokeMethod(
        host,
        [host] {
            delete host;
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    // An audio output that never answers keeps the thread busy; it is left behind (a QThread destroyed
    // while running would abort the process).
    if (m_thread->wait(2000)) {
        delete m_thread;
    } else {
        qWarning("el hilo del sonido sigue ocupado; se deja atrás");
    }
}

void ModuleSoundPlayer::prepare() {
    QMetaObject::invokeMethod(m_host, &detail::PlaybackHost::prepare, Qt::QueuedConnection);
}

void ModuleSoundPlayer::play(const QString& filePath, Repeat repeat) {
    // Makes the earlier sound stale at once: if that one had 1 and this one gets 2, a
    // `finished(1)` still in the queue is ignored.
    const quint64 generation = ++m_generation;
    m_restarts = 0;
    // Playing from now until a report says otherwise, whatever the outcome: one consistent story.
    m_playing = true;
    m_file = filePath;
    if (!QFileInfo(filePath).isFile()) {
        QMetaObject::invokeMethod(m_host, &detail::PlaybackHost::release, Qt::QueuedConnection);
        const QString why = QStringLiteral("No existe el sonido %1.").arg(filePath);
        // Queued, so the caller does not get the failure from inside `play`; another `play` or a
        // `stop` before it arrives voids it.
        QMetaObject::invokeMethod(
            this, [this, generation, why] { onFailed(generation, why); }, Qt::QueuedConnection);
        return;
    }
    QMetaObject::invokeMethod(
        m_host,
        [host = m_host, generation, filePath, loop = repeat == Repeat::loop] {
            host->play(generation, filePath, loop);
        },
        Qt::QueuedConnection);
}

void ModuleSoundPlayer::stop() {
    // A new number without a new sound: reports still under way match nothing, so no `finished` or
    // `failed` follows a stop.
    ++m_generation;
    m_playing = false;
    m_file.clear();
    QMetaObject::invokeMethod(m_host, &detail::PlaybackHost::release, Qt::QueuedConnection);
}

void ModuleSoundPlayer::onFailed(quint64 generation, const QString& description) {
    if (generation != m_generation) {
        return;
    }
    // The state is settled before the signal, so a slot may call `play` again without its new
    // state being overwritten afterwards.
    m_playing = false;
    m_file.clear();
    emit failed(description);
}

void ModuleSoundPlayer::onFinished(quint64 generation) {
    if (generation != m_generation) {
        return;
    }
    m_playing = false;
    m_file.clear();
    emit finished();
}

void ModuleSoundPlayer::onRestarted(quint64 generation) {
    if (generation == m_generation) {
        ++m_restarts;
    }
}

} // namespace brisvel::platform

#include "modulesoundplayer.moc"
