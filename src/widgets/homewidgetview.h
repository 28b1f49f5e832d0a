#pragma once

#include "widgets/widgetview.h"

namespace brisvel::widgets {

// The home widget: the logo, with "Brisvel" and "Recordatorios" in the card form.
class HomeWidgetView final : public WidgetView {
    Q_OBJECT

public:
    explicit HomeWidgetView(WidgetFamily family, QWidget* parent = nullptr);
};

} // namespace brisvel::widgets
