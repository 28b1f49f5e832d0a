#pragma once

// Header only: the support library does not link the widgets.

#include "ui/foundation/systemsettingslink.h"

namespace brisvel::testing {

// A link into the desktop's settings in a screen test: it can open while `available`, and counts the
// times it was opened.
class FakeSystemSettingsLink final : public ui::SystemSettingsLink {
public:
    bool canOpen() const override { return available; }
    void open() override { ++opened; }

    bool available = true;
    int opened = 0;
};

} // namespace brisvel::testing
