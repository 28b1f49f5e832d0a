/*
 * Holds only the abstract player's destructor; subclasses do the playing.
 */
#include "platform/alarms/soundplayer.h"

namespace brisvel::platform {

SoundPlayer::~SoundPlayer() = default;

} // namespace brisvel::platform
