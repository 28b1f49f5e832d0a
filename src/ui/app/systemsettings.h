#pragma once

#include "ui/foundation/systemsettingslink.h"

namespace brisvel::ui {

// Opens the desktop's settings of notifications (GNOME, KDE Plasma, Xfce, whichever is installed).
// Nothing happens when none is found.
void openNotificationSettings();

// Whether one of those settings programs is installed, so that opening them can show something.
bool canOpenNotificationSettings();

// Opens the desktop's sound settings, where the microphone is chosen (GNOME, KDE Plasma, or the
// PulseAudio volume control). Nothing happens when none is found.
void openSoundSettings();

// The desktop's notification settings, as a screen's link.
class NotificationSettingsLink final : public SystemSettingsLink {
public:
    bool canOpen() const override { return canOpenNotificationSettings(); }
    void open() override { openNotificationSettings(); }
};

// The desktop's sound settings (the microphone), as a screen's link. Always offered: the PulseAudio
// volume control is the last of its candidates.
class SoundSettingsLink final : public SystemSettingsLink {
public:
    bool canOpen() const override { return true; }
    void open() override { openSoundSettings(); }
};

} // namespace brisvel::ui
