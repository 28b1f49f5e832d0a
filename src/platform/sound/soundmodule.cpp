/*
 * Loads the sound library on demand and makes players and recorders from its two factory
 * functions. Both makers go through load(), which tries once under the mutex and remembers the
 * outcome, success or failure. Without the library, a player is null while a recorder is a
 * substitute that carries the reason.
 */
#include "platform/sound/soundmodule.h"

#include "platform/assistant/audiorecorderbackend.h"
#include "platform/foundation/logger.h"
#include "platform/foundation/modulefile.h"
#include "platform/sound/soundplayback.h"

#include <QLibrary>

namespace brisvel::platform {

namespace {

const char* const kMissingSoundModule = "falta el módulo de sonido en esta instalación.";
const char* const kBrokenSoundModule = "no se pudo cargar el módulo de sonido (%1).";

// What the app records with when the sound module is missing: nothing, and it says why.
class UnavailableAudioRecorder final : public AudioRecorderBackend {
public:
    explicit UnavailableAudioRecorder(QString problem) : m_problem(std::move(problem)) {}

    // Granted, so that the caller goes on to record(), whose refusal is explained by problem().
    QCoro::Task<bool> requestRecordPermission() override { co_return true; }
    bool record(const QString&, double) override { return false; }
    bool isRecording() override { return false; }
    double averagePower() override { return -160.0; }
    void stop() override {}
    QString problem() const override { return m_problem; }

private:
    QString m_problem;
};

} // namespace

SoundModule::SoundModule(QStringList folders, Logger* logger)
    : m_folders(std::move(folders)), m_logger(logger) {}

SoundModule::~SoundModule() = default;

QStringList SoundModule::standardFolders() {
    return standardModuleFolders();
}

bool SoundModule::load() {
    const std::lock_guard lock(m_mutex);
    // A failed attempt is final for this object: later calls return false without searching the
    // folders or logging again.
    if (m_tried) {
        return m_makePlayback != nullptr;
    }
    m_tried = true;
    ModuleFunction loaded =
        loadModuleFunctions(m_folders, kModuleName, {kSoundPlaybackFactoryName, kAudioRecorderFactoryName});
    m_loadError = loaded.problemText(kMissingSoundModule, kBrokenSoundModule);
    if (loaded.problem == ModuleFunction::Problem::none) {
        m_library = std::move(loaded.library);
        m_makePlayback = reinterpret_cast<SoundPlaybackFactory>(loaded.functions[0]);
        m_makeRecorder = reinterpret_cast<AudioRecorderFactory>(loaded.functions[1]);
    }
    if (!m_loadError.isEmpty() && m_logger != nullptr) {
        // Uses the field directly, since loadError() would lock the mutex already held here.
        m_logger->error(u"Sin sonido: %{public}s", {m_loadError});
    }
    return m_makePlayback != nullptr;
}

bool SoundModule::isLoaded() const {
    const std::lock_guard lock(m_mutex);
    return m_makePlayback != nullptr;
}

QString SoundModule::loadError() const {
    const std::lock_guard lock(m_mutex);
    return m_loadError;
}

std::unique_ptr<SoundPlayback> SoundModule::makePlayback(const QString& sinkDescription) {
    if (!load()) {
        return nullptr;
    }
    // Read without the lock: load() has returned, and the pointer is not written again after the
    // first attempt.
    return std::unique_ptr<SoundPlayback>(m_makePlayback(sinkDescription));
}

std::unique_ptr<AudioRecorderBackend> SoundModule::makeRecorder(const QString& sourceDescription) {
    if (!load()) {
        // load() has let go of the mutex by now, so loadError() can take it.
        return std::make_unique<UnavailableAudioRecorder>(loadError());
    }
    return std::unique_ptr<AudioRecorderBackend>(m_makeRecorder(sourceDescription));
}

} // namespace brisvel::platform
