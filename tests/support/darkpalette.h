#pragma once

#include <QColor>
#include <QPalette>

namespace brisvel::testing {

// `base` with the dark colours a dark desktop theme gives windows, fields, buttons and their texts.
inline QPalette darkPalette(QPalette base) {
    base.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x1E));
    base.setColor(QPalette::WindowText, Qt::white);
    base.setColor(QPalette::Base, QColor(0x12, 0x12, 0x12));
    base.setColor(QPalette::Text, Qt::white);
    base.setColor(QPalette::Button, QColor(0x2A, 0x2A, 0x2A));
    base.setColor(QPalette::ButtonText, Qt::white);
    return base;
}

} // namespace brisvel::testing
