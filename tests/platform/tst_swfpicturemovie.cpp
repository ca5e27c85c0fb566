/*
 * Checks SwfPictureWriter and SwfPictureReader. The writer turns same-size frames into an SWF
 * movie that stores a PNG picture of only the part that changed since the previous frame, plus a
 * placement for it. The reader rebuilds each whole frame from that. tagOffset walks the tag list
 * so the tests can find pictures (tag 21) and placements (tag 26), then measure them or damage
 * them to see where the reader stops.
 */
#include "platform/SwfHeader.h"
#include "platform/SwfPictureMovie.h"

#include <QPainter>
#include <QtEndian>
#include <QtTest>

using namespace platform;

namespace {

constexpr QSize Stage(64, 48);

// A frame of the stage: grey, with a red square whose corner is at `at`.
QImage frameWithSquare(QPoint at, int side = 8)
{
    // RGB32 without alpha, so decoded frames can be compared pixel for pixel with what was given.
    QImage frame(Stage, QImage::Format_RGB32);
    frame.fill(QColor(90, 90, 90));
    QPainter(&frame).fillRect(QRect(at, QSize(side, side)), Qt::red);
    return frame;
}

QByteArray movieOf(const QList<QImage> &frames, int rate = 12)
{
    SwfPictureWriter writer(Stage, rate);
    for (const QImage &frame : frames)
        if (!writer.addFrame(frame))
            return {};
    return writer.finish();
}

// Where the n-th tag with `code` starts (0-based), or -1.
qsizetype tagOffset(const QByteArray &file, quint16 code, int n = 0)
{
    // The top 5 bits of byte 8 give the bit width of each of the rectangle's four fields. The
    // rectangle takes (5 + 4 * bits + 7) / 8 bytes, and rate and count add 4. For 13 bits: 8 + 8 +
    // 4 = 20, where the first tag starts.
    const int fieldBits = quint8(file[8]) >> 3;
    qsizetype offset = 8 + (5 + 4 * fieldBits + 7) / 8 + 4;
    while (offset + 2 <= file.size()) {
        const quint16 head = qFromLittleEndian<quint16>(file.constData() + offset);
        // A tag header is a little-endian 16-bit word: code in the top 10 bits, length in the low
        // 6. A length of 0x3f means a 32-bit length follows, which moves the body start 4 bytes
        // further.
        qsizetype length = head & 0x3f, body = offset + 2;
        if (length == 0x3f) {
            length = qFromLittleEndian<quint32>(file.constData() + body);
            body += 4;
        }
        // n counts down on each match of the code, so the n-th one (0-based) is returned.
        if (head >> 6 == code && n-- == 0)
            return offset;
        // Code 0 is the end tag; nothing after it is searched.
        if (head >> 6 == 0)
            break;
        offset = body + length;
    }
    return -1;
}

// A MATRIX record holding only a translation, in twips.
QByteArray translation(quint32 x, quint32 y)
{
    // 13 signed bits reach up to 4095 twips, enough for the 1200 used below.
    constexpr int Bits = 13;
    QByteArray bytes;
    int used = 0;
    // Appends the low `count` bits of value, highest bit first, starting a new zero byte whenever
    // the previous one is full; the last byte is left padded with zeros.
    auto put = [&](quint32 value, int count) {
        for (int i = count - 1; i >= 0; --i, used = (used + 1) % 8) {
            if (used == 0)
                bytes.append('\0');
            if ((value >> i) & 1u)
                bytes[bytes.size() - 1] = char(quint8(bytes.back()) | (0x80u >> used));
        }
    };
    // The two flag bits for scale and rotation are both 0, so the record carries only the
    // translation field width and x and y.
    put(0, 2);   // no scale, no rotation
    put(Bits, 5);
    put(x, Bits);
    put(y, Bits);
    return bytes;
}

} // namespace

class TestSwfPictureMovie : public QObject {
    Q_OBJECT
private slots:
    // Every frame comes back exactly as it was given, however little or much of it changed.
    void framesComeBackExactly_data()
    {
        QTest::addColumn<QList<QImage>>("frames");
        QTest::newRow("one-frame") << QList<QImage>{frameWithSquare({0, 0})};
        QTest::newRow("unchanged-frames") << QList<QImage>{frameWithSquare({4, 4}), frameWithSquare({4, 4}),
                                                           frameWithSquare({4, 4})};
        QTest::newRow("square-moves") << QList<QImage>{frameWithSquare({0, 0}), frameWithSquare({10, 3}),
                                                       frameWithSquare({30, 20})};
        QTest::newRow("change-at-far-corner") << QList<QImage>{frameWithSquare({0, 0}), frameWithSquare({56, 40})};
        // A 64-pixel square covers the whole stage in red, and side 0 leaves it all grey, so every
        // pixel changes.
        QTest::newRow("whole-stage-changes") << QList<QImage>{frameWithSquare({0, 0}, 64), frameWithSquare({0, 0}, 0)};
    }
    void framesComeBackExactly()
    {
        QFETCH(QList<QImage>, frames);
        const QByteArray file = movieOf(frames, 12);
        QVERIFY(!file.isEmpty());
        // The first 64 bytes are enough for holdsPictures to recognise the movie.
        QVERIFY(SwfPictureReader::holdsPictures(file.left(64)));
        const std::optional<SwfHeader> header = parseSwfHeader(file);
        QVERIFY(header);
        // The length written in the header matches the bytes finish() returned.
        QCOMPARE(header->fileLength, quint32(file.size()));
        QCOMPARE(header->frameSize, Stage);
        QCOMPARE(header->frameRate, 12.0);
        QCOMPARE(header->frameCount, int(frames.size()));

        SwfPictureReader reader(file);
        QVERIFY(reader.isValid());
        QList<QImage> shown;
        QImage image;
        while (reader.nextFrame(image))
            shown << image;
        QCOMPARE(shown.size(), frames.size());
        for (int i = 0; i < frames.size(); ++i)
            QCOMPARE(shown[i], frames[i]);
        // Once the end is reached, nextFrame keeps returning false.
        QVERIFY(!reader.nextFrame(image));   // and stays at its end
    }

    // Only what changed is stored: a frame like the one before holds no picture.
    void storesOnlyTheChanges()
    {
        const QByteArray held = movieOf({frameWithSquare({4, 4}), frameWithSquare({4, 4})});
        // Two equal frames leave exactly one picture: the second frame adds no picture tag.
        QVERIFY(tagOffset(held, 21, 0) >= 0);
        QCOMPARE(tagOffset(held, 21, 1), qsizetype(-1));
        // Moved one pixel right: columns 4 to 12 of rows 4 to 11 changed, and only they are stored.
        const QByteArray moved = movieOf({frameWithSquare({4, 4}), frameWithSquare({5, 4})});
        const qsizetype second = tagOffset(moved, 21, 1);
        QVERIFY(second > 0);
        const quint32 length = qFromLittleEndian<quint32>(moved.constData() + second + 2);
        // The picture tag here uses the long header (2 + 4 bytes), and its body starts with a
        // 2-byte picture id; the PNG is the remaining length - 2 bytes.
        const QImage picture = QImage::fromData(moved.mid(second + 6 + 2, length - 2), "PNG");
        // The square covers columns 4–11, then 5–12, so their union is 9 columns wide; rows 4–11
        // give 8.
        QCOMPARE(picture.size(), QSize(9, 8));
    }

    // A damaged file shows the frames before the damage and then ends; nothing more.
    void endsWhereTheFileStopsMakingSense_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<int>("framesShown");
        QTest::newRow("cut-in-second-picture") << "cut" << 1;
        QTest::newRow("picture-not-png") << "not-png" << 1;
        QTest::newRow("picture-outside-stage") << "outside" << 1;
        QTest::newRow("placement-of-another-picture") << "wrong-id" << 1;
        QTest::newRow("frame-before-any-picture") << "show-first" << 0;
        QTest::newRow("tag-length-past-end") << "long-tag" << 1;
    }
    void endsWhereTheFileStopsMakingSense()
    {
        QFETCH(QString, damage);
        QFETCH(int, framesShown);
        QByteArray file = movieOf({frameWithSquare({0, 0}), frameWithSquare({20, 20}), frameWithSquare({40, 30})});
        const qsizetype secondPicture = tagOffset(file, 21, 1);
        const qsizetype secondPlace = tagOffset(file, 26, 1);
        QVERIFY(secondPicture > 0 && secondPlace > 0);
        if (damage == QLatin1String("cut")) {
            // The file ends 40 bytes into the second picture tag, part way through its data.
            file.truncate(secondPicture + 40);
        } else if (damage == QLatin1String("not-png")) {
            // Offset 1 into the PNG data is the first letter of "PNG" in its signature, so the
            // data no longer reads as PNG.
            file[secondPicture + 6 + 2 + 1] = 'J';   // the signature's "PNG"
        } else if (damage == QLatin1String("outside")) {
            // The second placement moved to x = 60 px (1200 twips): the square's picture passes the edge.
            QByteArray body = file.mid(secondPlace + 6, 5);
            body.append(translation(1200, 0));
            file.replace(secondPlace + 2, 4 + qFromLittleEndian<quint32>(file.constData() + secondPlace + 2),
                         QByteArray(4, '\0') + body);
            qToLittleEndian(quint32(body.size()), file.data() + secondPlace + 2);
        } else if (damage == QLatin1String("wrong-id")) {
            // Body byte 3 is the low byte of the placement's picture id; adding 1 names a picture
            // that was never defined.
            file[secondPlace + 6 + 3] = char(quint8(file[secondPlace + 6 + 3]) + 1);
        } else if (damage == QLatin1String("show-first")) {
            // 0x0040 is a header with code 1 (ShowFrame) and length 0, so a frame is shown before
            // any picture exists and nothing can be displayed.
            file.insert(tagOffset(file, 21, 0), QByteArray("\x40\x00", 2));   // ShowFrame before the first picture
        } else if (damage == QLatin1String("long-tag")) {
            // A length of 2^30 runs far past the file's end.
            qToLittleEndian(quint32(1u << 30), file.data() + secondPicture + 2);
        }
        SwfPictureReader reader(file);
        QVERIFY(reader.isValid());
        int shown = 0;
        QImage image;
        while (reader.nextFrame(image))
            ++shown;
        QCOMPARE(shown, framesShown);
        QVERIFY(!reader.nextFrame(image));
    }

    void recognisesOnlyPictureMovies_data()
    {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<bool>("pictures");
        QTest::newRow("picture-movie") << movieOf({frameWithSquare({0, 0})}).left(64) << true;
        // An flv1 movie starts with its video stream's definition (tag 60).
        QByteArray video = movieOf({frameWithSquare({0, 0})}).left(64);
        const qsizetype first = tagOffset(video, 21);
        // 60 << 6 | 10 replaces the first tag's header with a video stream definition of 10 bytes;
        // only the code changes what holdsPictures decides.
        qToLittleEndian(quint16(60 << 6 | 10), video.data() + first);
        QTest::newRow("video-movie") << video << false;
        QTest::newRow("not-swf") << QByteArray("RIFF....AVI LIST") << false;
        // Twelve bytes stop inside the header, before any tag can be seen.
        QTest::newRow("header-only") << movieOf({frameWithSquare({0, 0})}).left(12) << false;
    }
    void recognisesOnlyPictureMovies()
    {
        QFETCH(QByteArray, start);
        QFETCH(bool, pictures);
        QCOMPARE(SwfPictureReader::holdsPictures(start), pictures);
    }

    void refusesFramesOfAnotherSize()
    {
        SwfPictureWriter writer(Stage, 12);
        // A frame one pixel wider than the stage is refused and not counted.
        QVERIFY(!writer.addFrame(QImage(Stage + QSize(1, 0), QImage::Format_RGB32)));
        QCOMPARE(writer.frameCount(), 0);
        // Three bytes cannot hold a header, so the reader is invalid and gives no frames.
        SwfPictureReader reader(QByteArray("FWS"));
        QVERIFY(!reader.isValid());
        QImage image;
        QVERIFY(!reader.nextFrame(image));
    }
};

QTEST_MAIN(TestSwfPictureMovie)
#include "tst_swfpicturemovie.moc"
