#pragma once
// Bit fields, most significant bit first, as SWF's RECT and MATRIX records hold
// them: written into a growing buffer, read from a buffer up to a byte limit.
#include <QByteArray>
#include <optional>

namespace platform {

class SwfBitWriter {
public:
    void write(quint32 value, int bits)
    {
        for (int i = bits - 1; i >= 0; --i) {
            if (used_ == 0)
                bytes_.append('\0');
            if ((value >> i) & 1u)
                bytes_[bytes_.size() - 1] = char(quint8(bytes_.back()) | (0x80u >> used_));
            used_ = (used_ + 1) % 8;
        }
    }
    QByteArray bytes() const { return bytes_; }

private:
    QByteArray bytes_;
    int used_ = 0;
};

// Reads from byte `from` on; a field that would reach byte `end` (the buffer's
// end when not given) is not read, and the reader answers nothing.
class SwfBitReader {
public:
    SwfBitReader(const QByteArray &bytes, qsizetype from, qsizetype end = -1)
        : bytes_(bytes), bit_(from * 8), end_(end < 0 ? bytes.size() : end)
    {
    }

    std::optional<quint32> read(int bits)
    {
        quint32 raw = 0;
        for (int i = 0; i < bits; ++i) {
            const qsizetype byte = bit_ / 8;
            if (byte >= end_)
                return std::nullopt;
            raw = (raw << 1) | ((quint8(bytes_[byte]) >> (7 - int(bit_ % 8))) & 1u);
            ++bit_;
        }
        return raw;
    }
    // Two's complement in `bits` bits, sign-extended.
    std::optional<qint32> readSigned(int bits)
    {
        std::optional<quint32> raw = read(bits);
        if (raw && bits > 0 && bits < 32 && (*raw & (1u << (bits - 1))))
            *raw |= ~((1u << bits) - 1);
        return raw ? std::optional<qint32>(qint32(*raw)) : std::nullopt;
    }
    // The first whole byte after the fields read: where the record's next field starts.
    qsizetype nextByte() const { return (bit_ + 7) / 8; }

private:
    const QByteArray &bytes_;
    qsizetype bit_;
    qsizetype end_;
};

} // namespace platform
