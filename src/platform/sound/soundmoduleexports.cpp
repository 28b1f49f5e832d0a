// The sound module's only exported functions (see SoundModule).
#include "platform/sound/gstreameraudiorecorderbackend.h"
#include "platform/sound/gstreamersoundplayback.h"
#include "platform/sound/soundmodule.h"

// Hands out new GStreamer players and recorders, owned by the caller, under unmangled C names;
// these must match the name constants in soundmodule.h, or the lookup in SoundModule::load()
// fails.
extern "C" __attribute__((visibility("default"))) brisvel::platform::SoundPlayback*
brisvel_create_sound_playback(const QString& sinkDescription) {
    return brisvel::platform::createGStreamerSoundPlayback(sinkDescription);
}

extern "C" __attribute__((visibility("default"))) brisvel::platform::AudioRecorderBackend*
brisvel_create_audio_recorder(const QString& sourceDescription) {
    return new brisvel::platform::GStreamerAudioRecorderBackend(sourceDescription);
}
