/*
 * Checks parseSwfHeader against the first bytes of an uncompressed SWF file. These are the FWS
 * signature, version, 32-bit file length, the stage rectangle packed in bit fields, an 8.8
 * fixed-point frame rate and a 16-bit little-endian frame count. Each valid row starts from
 * ffmpegHeader and changes only rate or count bytes, so version 6 and length 11945 hold for all of
 * them. Invalid rows expect no value at all.
 */
#include "platform/SwfHeader.h"

#include <QtTest>

using namespace platform;

namespace {

// The first bytes of a file the ffmpeg command wrote: 202 x 150 pixels, 25 frames
// a second, 12 frames, 11945 bytes long.
QByteArray ffmpegHeader()
{
    return QByteArray::fromHex("465753 06 a92e0000 68001f90 0005dc00 0019 0c00 0a0f0000");
}

} // namespace

class TestSwfHeader : public QObject {
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QSize>("frameSize");
        QTest::addColumn<double>("frameRate");
        QTest::addColumn<int>("frameCount");

        QTest::newRow("ffmpeg-odd-size") << ffmpegHeader() << true << QSize(202, 150) << 25.0 << 12;
        QByteArray fractional = ffmpegHeader();
        // Byte 16 is the rate's fractional byte: 0x80 / 256 = 0.5, giving 25.5.
        fractional[16] = char(0x80);   // 8.8 fixed point: 25 + 128/256
        QTest::newRow("fractional-rate") << fractional << true << QSize(202, 150) << 25.5 << 12;
        QByteArray manyFrames = ffmpegHeader();
        // Byte 19 is the count's high byte: 0x01 * 256 + 0x0c = 268.
        manyFrames[19] = char(0x01);   // frame count 0x010c
        QTest::newRow("frame-count-two-bytes") << manyFrames << true << QSize(202, 150) << 25.0 << 268;
        QByteArray compressed = ffmpegHeader();
        // 'C' marks a compressed body, which this parser does not read.
        compressed[0] = 'C';
        QTest::newRow("compressed-not-supported") << compressed << false << QSize() << 0.0 << 0;
        // Eleven bytes end inside the stage rectangle; nineteen keep the count's low byte but lose
        // its high byte. Either way the header is incomplete and is refused.
        QTest::newRow("truncated-in-rect") << ffmpegHeader().left(11) << false << QSize() << 0.0 << 0;
        QTest::newRow("truncated-before-count") << ffmpegHeader().left(19) << false << QSize() << 0.0 << 0;
        // A stage with no area is refused even though the header is complete.
        QTest::newRow("empty-stage") << QByteArray::fromHex("465753 06 20000000 00 0000 0000") << false << QSize()
                                     << 0.0 << 0;
        QTest::newRow("not-swf") << QByteArray("RIFF\x10\x00\x00\x00" "AVI LIST....", 20) << false << QSize() << 0.0
                                 << 0;
        QTest::newRow("empty") << QByteArray() << false << QSize() << 0.0 << 0;
    }
    void parse()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QFETCH(QSize, frameSize);
        QFETCH(double, frameRate);
        QFETCH(int, frameCount);
        const std::optional<SwfHeader> header = parseSwfHeader(bytes);
        QCOMPARE(header.has_value(), valid);
        // Fields are only checked when a header was returned.
        if (!valid)
            return;
        QCOMPARE(header->version, 6);
        QCOMPARE(header->fileLength, quint32(11945));
        QCOMPARE(header->frameSize, frameSize);
        QCOMPARE(header->frameRate, frameRate);
        QCOMPARE(header->frameCount, frameCount);
    }
};

QTEST_GUILESS_MAIN(TestSwfHeader)
#include "tst_swfheader.moc"
