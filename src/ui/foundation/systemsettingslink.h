#pragma once

namespace brisvel::ui {

// A button's way into one page of the desktop's own settings (notifications, sound). A screen offers
// the button only when `canOpen()`.
class SystemSettingsLink {
public:
    virtual ~SystemSettingsLink() = default;
    virtual bool canOpen() const = 0;
    virtual void open() = 0;
};

} // namespace brisvel::ui
