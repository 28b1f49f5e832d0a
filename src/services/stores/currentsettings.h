#pragma once

#include "core/models/appsettings.h"

namespace brisvel::services {

// The settings in force, read again at each use: the settings store in the app (SettingsStore), a
// value of their own in tests.
class CurrentSettings {
public:
    virtual ~CurrentSettings() = default;
    virtual const core::AppSettings& stored() const = 0;
};

} // namespace brisvel::services
