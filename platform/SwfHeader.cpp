/*
 * Reads an uncompressed SWF header: the version and declared length, then the RECT frame size
 * through SwfBitReader, then the frame rate and count starting at the next whole byte.
 */
#include "SwfHeader.h"
#include "SwfBits.h"

#include <QtEndian>

namespace platform {

namespace {

constexpr int TwipsPerPixel = 20;   // SWF twips, not the screen layout's

} // namespace

std::optional<SwfHeader> parseSwfHeader(const QByteArray &bytes)
{
    // Only a file beginning "FWS" is read; compressed ones are refused.
    if (bytes.size() < 8 || !bytes.startsWith("FWS"))
        return std::nullopt;
    SwfHeader header;
    header.version = quint8(bytes[3]);
    header.fileLength = qFromLittleEndian<quint32>(bytes.constData() + 4);

    SwfBitReader bits(bytes, 8);
    const std::optional<quint32> fieldBits = bits.read(5);
    if (!fieldBits || *fieldBits == 0)
        return std::nullopt;
    const int n = int(*fieldBits);
    const std::optional<qint32> xMin = bits.readSigned(n), xMax = bits.readSigned(n), yMin = bits.readSigned(n),
                                yMax = bits.readSigned(n);
    if (!xMin || !xMax || !yMin || !yMax)
        return std::nullopt;
    if (*xMax <= *xMin || *yMax <= *yMin)
        return std::nullopt;
    // For example, xMin 0 and xMax 16000 twips give a width of 800; a remainder below 20 twips is
    // dropped.
    header.frameSize = QSize((*xMax - *xMin) / TwipsPerPixel, (*yMax - *yMin) / TwipsPerPixel);

    const qsizetype pos = bits.nextByte();
    // The rate and count take four bytes after the rectangle.
    if (bytes.size() < pos + 4)
        return std::nullopt;
    const quint16 rate = qFromLittleEndian<quint16>(bytes.constData() + pos);
    // The rate is 8.8 fixed point: 0x1800 (6144) gives 24.0 frames per second.
    header.frameRate = rate / 256.0;
    header.frameCount = qFromLittleEndian<quint16>(bytes.constData() + pos + 2);
    return header;
}

} // namespace platform
