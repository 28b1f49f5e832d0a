/*
 * Computes the size of a photo before upload, or nothing when a side would be empty.
 */
#include "core/assistant/uploadimagesize.h"

#include <algorithm>
#include <cmath>

namespace brisvel::core {

std::optional<ImageSize> uploadImageSize(double width, double height, double maxDimension) {
    // The negated comparisons also reject NaN, which a plain <= 0 test would let through.
    if (!(width > 0) || !(height > 0) || !(maxDimension > 0)) {
        return std::nullopt;
    }
    const double factor = std::min(maxDimension / std::max(width, height), 1.0);
    const auto target = ImageSize{std::llround(width * factor), std::llround(height * factor)};
    // A very thin image can round away: 5000 x 1 with a limit of 1000 gives a height of 0.2, so 0.
    if (target.width < 1 || target.height < 1) {
        return std::nullopt;
    }
    return target;
}

} // namespace brisvel::core
