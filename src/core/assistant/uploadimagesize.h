#pragma once

#include <optional>

namespace brisvel::core {

struct ImageSize {
    long long width = 0;
    long long height = 0;
    bool operator==(const ImageSize&) const = default;
};

// The size a photo is drawn at before upload: scaled so that its longer side is at most
// `maxDimension`, never enlarged, each side rounded half away from zero. Absent for an empty image.
std::optional<ImageSize> uploadImageSize(double width, double height, double maxDimension);

} // namespace brisvel::core
