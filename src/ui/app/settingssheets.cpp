/*
 * Builds the settings dialog and the calendar event dialog from the sheet the list asks for. Each
 * factory answers null for a sheet that is not its own, and chain() uses that null to pass the
 * sheet on. factory() is such a chain, with the event detail asked first.
 */
#include "ui/app/settingssheets.h"

namespace brisvel::ui {

SheetPresenter::Factory SettingsSheets::factory(Dependencies dependencies) {
    // The event dependencies are copied and the settings ones moved; they are separate members, so
    // the order in which the arguments are evaluated does not matter.
    return chain(eventFactory(dependencies.event),
                 [settings = std::move(dependencies.settings)](const core::ListSheet& sheet,
                                                               const SheetPresenter::Context&,
                                                               QWidget* parent) -> QDialog* {
                     if (std::holds_alternative<core::SettingsSheet>(sheet)) {
                         return new SettingsView(settings, parent);
                     }
                     return nullptr;
                 });
}

SheetPresenter::Factory SettingsSheets::eventFactory(CalendarEventDetailView::Dependencies dependencies) {
    return [deps = std::move(dependencies)](const core::ListSheet& sheet, const SheetPresenter::Context&,
                                            QWidget* parent) -> QDialog* {
        if (const auto* event = std::get_if<core::SyncedCalendarEvent>(&sheet)) {
            return new CalendarEventDetailView(*event, deps, parent);
        }
        return nullptr;
    };
}

SheetPresenter::Factory SettingsSheets::chain(SheetPresenter::Factory first, SheetPresenter::Factory second) {
    return [first = std::move(first), second = std::move(second)](const core::ListSheet& sheet,
                                                                  const SheetPresenter::Context& context,
                                                                  QWidget* parent) -> QDialog* {
        // An empty `first` counts as one that builds nothing. With `second` empty too, the result
        // is null.
        QDialog* dialog = first ? first(sheet, context, parent) : nullptr;
        return dialog != nullptr || !second ? dialog : second(sheet, context, parent);
    };
}

} // namespace brisvel::ui
