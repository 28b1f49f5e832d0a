/*
 * Tracks the knob of a slide-to-confirm control; dragEnded settles it and calls confirm, which
 * sets a flag that blocks further drags.
 */
#include "core/editing/slidetoconfirmstate.h"

#include <algorithm>

namespace brisvel::core {

double SlideToConfirmState::travel() const {
    // The minimum of 1 keeps progress from dividing by zero before a width is set. Width 360 gives
    // 300, so a release confirms from 270.
    return std::max(1.0, m_width - m_knob - 2 * m_inset);
}

double SlideToConfirmState::progress() const {
    return m_offset / travel();
}

void SlideToConfirmState::dragChanged(double translation) {
    if (m_confirmed || !m_enabled) {
        return;
    }
    m_offset = std::clamp(translation, 0.0, travel());
}

SlideToConfirmState::Release SlideToConfirmState::dragEnded() {
    if (m_confirmed || !m_enabled) {
        return Release::none;
    }
    if (m_offset >= kThreshold * travel()) {
        m_offset = travel();
        confirm();
        return Release::confirmed;
    }
    m_offset = 0.0;
    return Release::springBack;
}

bool SlideToConfirmState::confirm() {
    if (m_confirmed || !m_enabled) {
        return false;
    }
    m_confirmed = true;
    return true;
}

} // namespace brisvel::core
