#pragma once

namespace brisvel::core {

// The knob of a slide-to-confirm control: it follows the drag within the track, confirms when released
// at or beyond 90 % of the way (or by the accessibility action), and confirms at most once. A disabled
// control neither moves nor confirms.
class SlideToConfirmState {
public:
    static constexpr double kKnob = 52.0;
    static constexpr double kInset = 4.0;
    static constexpr double kThreshold = 0.9;

    enum class Release { none, confirmed, springBack };

    explicit SlideToConfirmState(double knob = kKnob, double inset = kInset) : m_knob(knob), m_inset(inset) {}

    double knob() const { return m_knob; }
    double inset() const { return m_inset; }
    double height() const { return m_knob + 2 * m_inset; }
    // The width the control is given.
    void setWidth(double width) { m_width = width; }
    // width − knob − 2 × inset, at least 1.
    double travel() const;
    double offset() const { return m_offset; }
    // offset / travel: 0 at rest, 1 at the end.
    double progress() const;
    bool isConfirmed() const { return m_confirmed; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    // The knob follows the drag's horizontal translation, clamped to 0...travel.
    void dragChanged(double translation);
    // At or beyond 90 %: the knob goes to the end and the control confirms; else it springs back to 0.
    Release dragEnded();
    // Confirms once; true only the first time.
    bool confirm();

private:
    double m_knob;
    double m_inset;
    double m_width = 0.0;
    double m_offset = 0.0;
    bool m_confirmed = false;
    bool m_enabled = true;
};

} // namespace brisvel::core
