#pragma once
// Appending numbers to a byte buffer in little-endian order, as the wave and SWF
// formats store them.
#include <QByteArray>
#include <QtEndian>

namespace platform {

inline void appendLittleEndian16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

inline void appendLittleEndian32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

} // namespace platform
