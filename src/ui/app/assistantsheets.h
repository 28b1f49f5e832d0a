#pragma once

#include "ui/assistant/capturedependencies.h"
#include "ui/list/sheetpresenter.h"

namespace brisvel::ui {

// The list's assistant sheets: the photo capture screen (and the voice capture screen) for the
// assistant's sources. Other sheets are handed to `next` (or left to the list: a null dialog).
struct AssistantSheets {
    static SheetPresenter::Factory factory(CaptureDependencies dependencies,
                                           SheetPresenter::Factory next = {});
};

} // namespace brisvel::ui
