#pragma once

#include "platform/sound/soundplayback.h"

namespace brisvel::platform {

// A playback through GStreamer: a playbin per sound, playing to `sinkDescription` (a gst-launch
// description, "fakesink sync=true" in tests) or, when empty, the desktop's own output
// (autoaudiosink). GStreamer is initialised once per process, at the first warmUp or play. To be made,
// called and destroyed on one thread that runs an event loop (the bus is read on a timer).
SoundPlayback* createGStreamerSoundPlayback(const QString& sinkDescription);

} // namespace brisvel::platform
