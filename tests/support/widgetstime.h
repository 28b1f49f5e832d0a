#pragma once

// Header only: the support library does not link the widgets.

#include "widgets/staticwidgetprovider.h"

#include <QDateTime>

namespace brisvel::testing {

// The widgets' content at a fixed moment (9:00 UTC on 17 December 2026), so that what they show does
// not depend on when the test runs.
inline widgets::StaticWidgetProvider fixedWidgetsTime() {
    return widgets::StaticWidgetProvider([] { return QDateTime(QDate(2026, 12, 17), QTime(9, 0), Qt::UTC); });
}

} // namespace brisvel::testing
