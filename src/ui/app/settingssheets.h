#pragma once

#include "ui/list/sheetpresenter.h"
#include "ui/settings/calendareventdetailview.h"
#include "ui/settings/settingsview.h"

namespace brisvel::ui {

// The list's sheets of the settings and of a calendar event: "Configuración" (when the settings'
// dependencies are given) and the event detail. Other sheets are left to the next factory.
struct SettingsSheets {
    struct Dependencies {
        // Without calendarEvents the settings sheet is not built.
        SettingsView::Dependencies settings;
        CalendarEventDetailView::Dependencies event;
    };

    static SheetPresenter::Factory factory(Dependencies dependencies);
    // Asks `first`, then `second` when `first` builds nothing.
    static SheetPresenter::Factory chain(SheetPresenter::Factory first, SheetPresenter::Factory second);
};

} // namespace brisvel::ui
