#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

namespace brisvel::ui {

// Icons for the symbol names alarm buttons carry ("zzz", "arrow.up.forward.app", "stop.circle", and
// "bell" for the alarm window's own header), drawn by us in one colour at any size, so they look the
// same on every desktop and icon theme. An unknown name gives a null icon.
QIcon alarmSymbol(const QString& systemImageName, const QColor& color);

} // namespace brisvel::ui
