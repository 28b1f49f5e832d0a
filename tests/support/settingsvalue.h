#pragma once

#include "services/stores/currentsettings.h"

namespace brisvel::testing {

// The settings in force in a test: whatever its settings variable holds when asked, so that a test that
// changes the variable is seen at the next use.
class SettingsValue final : public services::CurrentSettings {
public:
    explicit SettingsValue(const core::AppSettings& value) : m_value(value) {}
    const core::AppSettings& stored() const override { return m_value; }

private:
    const core::AppSettings& m_value;
};

} // namespace brisvel::testing
