#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

namespace brisvel::ui {

// One chosen image file made ready for upload, or why it was not.
struct LoadedPhoto {
    enum class Status {
        ok,
        notRegularFile, // a folder, pipe, device or missing file
        tooLarge,       // the file or its decoded pixels pass the limits
        vectorImage,    // an SVG drawing: not drawn, since its cost has no bound
        unreadable,     // not an image Qt can read, or the JPEG could not be made
    };
    QString fileName; // the name without its folder, for messages
    Status status = Status::unreadable;
    QByteArray jpeg; // ok: the bytes to send, long side at most 1600 pixels
    QImage preview;  // ok: decoded from those bytes
};

// Files larger than this are not read.
inline constexpr qint64 kMaxPhotoFileBytes = 64LL * 1024 * 1024;

// Reads, checks and converts one file; safe to run off the main thread. Only regular files are opened;
// an image whose decoded pixels would pass the decoder's memory limit (at the decoder's own bytes per
// pixel) is refused before decoding, and so is an SVG drawing.
LoadedPhoto loadPhotoFile(const QString& path);
// The files in order, stopping once `wanted` photos loaded (later files are left out).
std::vector<LoadedPhoto> loadPhotoFiles(const QStringList& paths, std::size_t wanted);
// A photo from the camera made ready for upload, as a file would be.
LoadedPhoto photoFromImage(const QImage& image);
// The Spanish message shown for a file that was skipped; empty for ok.
QString skippedMessage(const LoadedPhoto& photo);

} // namespace brisvel::ui
