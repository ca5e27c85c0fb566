#include "SwfHeader.h"

#include <QtEndian>

namespace platform {

namespace {

// Reads bit fields most significant bit first, as the SWF RECT record stores them.
class BitReader {
public:
    BitReader(const QByteArray &bytes, qsizetype byteOffset) : bytes_(bytes), bit_(byteOffset * 8) {}

    bool read(int count, quint32 &value)
    {
        value = 0;
        for (int i = 0; i < count; ++i) {
            const qsizetype byte = bit_ / 8;
            if (byte >= bytes_.size())
                return false;
            const int shift = 7 - int(bit_ % 8);
            value = (value << 1) | ((quint8(bytes_[byte]) >> shift) & 1u);
            ++bit_;
        }
        return true;
    }
    bool readSigned(int count, qint32 &value)
    {
        quint32 raw = 0;
        if (!read(count, raw))
            return false;
        if (count > 0 && count < 32 && (raw & (1u << (count - 1))))
            raw |= ~((1u << count) - 1);   // sign-extend
        value = qint32(raw);
        return true;
    }
    qsizetype nextByte() const { return (bit_ + 7) / 8; }

private:
    const QByteArray &bytes_;
    qsizetype bit_;
};

constexpr int TwipsPerPixel = 20;   // SWF twips, not the screen layout's

} // namespace

std::optional<SwfHeader> parseSwfHeader(const QByteArray &bytes)
{
    if (bytes.size() < 8 || !bytes.startsWith("FWS"))
        return std::nullopt;
    SwfHeader header;
    header.version = quint8(bytes[3]);
    header.fileLength = qFromLittleEndian<quint32>(bytes.constData() + 4);

    BitReader bits(bytes, 8);
    quint32 fieldBits = 0;
    if (!bits.read(5, fieldBits) || fieldBits == 0)
        return std::nullopt;
    qint32 xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    if (!bits.readSigned(int(fieldBits), xMin) || !bits.readSigned(int(fieldBits), xMax)
        || !bits.readSigned(int(fieldBits), yMin) || !bits.readSigned(int(fieldBits), yMax))
        return std::nullopt;
    if (xMax <= xMin || yMax <= yMin)
        return std::nullopt;
    header.frameSize = QSize((xMax - xMin) / TwipsPerPixel, (yMax - yMin) / TwipsPerPixel);

    const qsizetype pos = bits.nextByte();
    if (bytes.size() < pos + 4)
        return std::nullopt;
    const quint16 rate = qFromLittleEndian<quint16>(bytes.constData() + pos);
    header.frameRate = rate / 256.0;
    header.frameCount = qFromLittleEndian<quint16>(bytes.constData() + pos + 2);
    return header;
}

} // namespace platform
