#pragma once

#include "ui/list/sheetpresenter.h"
#include "ui/settings/calendareventdetailview.h"
#include "ui/settings/settingsview.h"

namespace brisvel::ui {

// The list's sheets of the settings and of a calendar event: "Configuración" and the event detail. Other
// sheets are left to the next factory.
struct SettingsSheets {
    struct Dependencies {
        SettingsView::Dependencies settings;
        CalendarEventDetailView::Dependencies event;
    };

    static SheetPresenter::Factory factory(Dependencies dependencies);
    // The event detail alone, for a list that opens no settings (the list's own tests).
    static SheetPresenter::Factory eventFactory(CalendarEventDetailView::Dependencies dependencies);
    // Asks `first`, then `second` when `first` builds nothing.
    static SheetPresenter::Factory chain(SheetPresenter::Factory first, SheetPresenter::Factory second);
};

} // namespace brisvel::ui
