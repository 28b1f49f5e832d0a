#pragma once

#include "ui/foundation/systemsettingslink.h"

namespace brisvel::testing {

// A link to the desktop's settings that opens nothing: it counts the openings, and can open only when
// the test says so (as on a desktop without a settings program, by default).
class FakeSystemSettingsLink final : public ui::SystemSettingsLink {
public:
    bool canOpen() const override { return available; }
    void open() override { ++openings; }

    bool available = false;
    int openings = 0;
};

} // namespace brisvel::testing
