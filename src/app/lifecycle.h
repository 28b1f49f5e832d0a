#pragma once

#include "platform/app/terminationsignals.h"
#include "ui/app/firstframereporter.h"

#include <memory>

class QApplication;

namespace brisvel::platform {
class UrlIntake;
}

namespace brisvel::app {

class DesktopPlatform;
class ScreensRoot;
class ServicesRoot;

// The app's life around its event loop, wired once the screens exist: what is pending is written before
// the process ends or the machine sleeps, a termination signal quits, links of later starts are followed,
// and what waits for the first frame starts then. Owns the termination signals' handler and, only when
// measuring start-up, the first-frame reporters; the objects it wires must outlive it.
class Lifecycle {
public:
    Lifecycle(QApplication& application, DesktopPlatform& platform, ServicesRoot& services,
              ScreensRoot& screens, platform::UrlIntake& intake);
    Lifecycle(const Lifecycle&) = delete;
    Lifecycle& operator=(const Lifecycle&) = delete;

private:
    platform::TerminationSignals m_termination;
    // Only when measuring start-up: a line at the window's first frame, and one at the first frame that
    // shows rows (a row painted inside the list's viewport, not merely held by the model).
    std::unique_ptr<ui::FirstFrameReporter> m_firstFrame;
    std::unique_ptr<ui::FirstFrameReporter> m_firstRows;
    std::unique_ptr<ui::FirstFrameReporter> m_wholeList;
};

} // namespace brisvel::app
