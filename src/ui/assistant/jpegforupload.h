#pragma once

#include <QByteArray>
#include <optional>

namespace brisvel::ui {

// The photo in `encoded` (any format Qt reads, EXIF orientation applied) scaled so that its longer side
// is at most `maxDimension` pixels, never enlarged, as JPEG at quality 80. Absent when the image cannot
// be read (or would need more than the decoder's memory limit) or cannot be encoded.
std::optional<QByteArray> jpegForUpload(const QByteArray& encoded, double maxDimension);

} // namespace brisvel::ui
