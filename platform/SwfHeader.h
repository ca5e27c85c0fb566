#pragma once
// The header of an uncompressed SWF file ("FWS"). FFmpeg's SWF demuxer reports
// neither a duration nor a frame count, so the player reads them here.
#include <QByteArray>
#include <QSize>
#include <optional>

namespace platform {

struct SwfHeader {
    int version = 0;
    quint32 fileLength = 0;   // bytes, as the header states
    QSize frameSize;          // pixels (the header's stage rectangle is in twips)
    double frameRate = 0;     // frames a second (8.8 fixed point in the file)
    int frameCount = 0;
};

// Reads the header from the first bytes of a file (the first 32 are enough for any
// stage rectangle). Empty for anything that is not a complete uncompressed SWF header.
std::optional<SwfHeader> parseSwfHeader(const QByteArray &bytes);

} // namespace platform
