#pragma once

// Header only: the support library does not link the widgets.

#include "ui/foundation/systemsettingslink.h"

namespace brisvel::testing {

// A link to the desktop's settings that counts how often a screen opened it; `available` decides
// whether the screen may offer it.
class RecordingSettingsLink final : public ui::SystemSettingsLink {
public:
    bool canOpen() const override { return available; }
    void open() override { ++opens; }

    bool available = true;
    int opens = 0;
};

} // namespace brisvel::testing
