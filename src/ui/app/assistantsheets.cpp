/*
 * Makes a closure that picks the dialog from the type of value the sheet variant holds, and owns
 * what it needs to do so after the call returns.
 */
#include "ui/app/assistantsheets.h"

#include "ui/assistant/photocaptureview.h"
#include "ui/assistant/voicecaptureview.h"

namespace brisvel::ui {

SheetPresenter::Factory AssistantSheets::factory(CaptureDependencies dependencies,
                                                 SheetPresenter::Factory next) {
    return [deps = std::move(dependencies), next = std::move(next)](const core::ListSheet& sheet,
                                                                    const SheetPresenter::Context& context,
                                                                    QWidget* parent) -> QDialog* {
        if (const auto* source = std::get_if<core::AssistantSource>(&sheet)) {
            if (*source == core::AssistantSource::photo) {
                return new PhotoCaptureView(deps, parent);
            }
            // Every source but photo ends here, so a newly added one would open voice capture.
            return new VoiceCaptureView(deps, parent);
        }
        // Calling an empty std::function throws, hence the test.
        return next ? next(sheet, context, parent) : nullptr;
    };
}

} // namespace brisvel::ui
