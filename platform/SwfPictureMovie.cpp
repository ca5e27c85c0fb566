/*
 * Writes and reads SWF movies whose frames are PNG pictures, each stored as the part that differs
 * from the frame before. SwfPictureWriter compares each added frame with the one before it. It
 * encodes the smallest differing rectangle as a PNG in a DefineBitsJPEG2 tag, places it with a
 * PlaceObject2 tag at a new depth, and ends every frame with ShowFrame. finish() then builds the
 * header in front of the collected tags. SwfPictureReader skips past the header and reads the file
 * one tag at a time. It holds one defined picture until its placement copies it into a persistent
 * canvas, and it hands the canvas out at each ShowFrame.
 */
#include "SwfPictureMovie.h"

#include "LittleEndian.h"
#include "SwfBits.h"
#include "SwfHeader.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>
#include <cstring>
#include <optional>

namespace platform {

namespace {

// Twenty twips to a pixel, so a 640 pixel width is stored as 12800.
constexpr int TwipsPerPixel = 20;   // SWF twips
constexpr int SwfVersion = 8;       // the first version whose DefineBitsJPEG2 may carry PNG
constexpr QImage::Format CanvasFormat = QImage::Format_RGB32;
constexpr char PngSignature[] = "\x89PNG\r\n\x1a\n";

// A tag's 16-bit header holds the code in its top ten bits and a length of 0 to 62 in its low six
// bits; 0x3f means a 32-bit length follows.
enum TagCode : quint16 { End = 0, ShowFrame = 1, DefineBitsJPEG2 = 21, PlaceObject2 = 26 };
enum PlaceFlag : quint8 { HasCharacter = 0x02, HasMatrix = 0x04 };

// Bits a signed field needs to hold every value from 0 to `largest`.
int signedBits(quint32 largest)
{
    // Counts the value's bits plus one sign bit: 0 takes 1 bit, and 20 (binary 10100) takes 6.
    int bits = 1;
    while ((largest >> (bits - 1)) != 0)
        ++bits;
    return bits;
}

// A tag in its long form (DefineBits tags must have it; the others may).
void appendTag(QByteArray &tags, quint16 code, const QByteArray &body)
{
    // A length field of 0x3f selects the long form, so the body's size follows as 32 bits even
    // when it is short.
    appendLittleEndian16(tags, quint16(code << 6 | 0x3f));
    appendLittleEndian32(tags, quint32(body.size()));
    tags.append(body);
}

// Where the first tag starts: after the signature, length, stage RECT, rate and count.
std::optional<qsizetype> firstTagOffset(const QByteArray &file)
{
    if (file.size() < 9)
        return std::nullopt;
    // The top five bits of the first RECT byte give the bit width N of each of its four fields.
    const int fieldBits = quint8(file[8]) >> 3;
    // The RECT takes 5 + 4N bits rounded up to bytes, followed by 2 bytes of rate and 2 of count.
    // With N = 15 that is 8 + 9 + 4 = 21.
    const qsizetype offset = 8 + (5 + 4 * fieldBits + 7) / 8 + 4;
    if (offset > file.size())
        return std::nullopt;
    return offset;
}

// The rectangle in which `a` and `b` differ (both RGB32 of one size); empty when equal.
QRect changedRect(const QImage &a, const QImage &b)
{
    // left starts at the width and right at -1, so the first differing row sets both.
    int top = -1, bottom = -1, left = a.width(), right = -1;
    for (int y = 0; y < a.height(); ++y) {
        const auto *ra = reinterpret_cast<const quint32 *>(a.constScanLine(y));
        const auto *rb = reinterpret_cast<const quint32 *>(b.constScanLine(y));
        if (std::memcmp(ra, rb, size_t(a.width()) * 4) == 0)
            continue;
        if (top < 0)
            top = y;
        bottom = y;
        int x0 = 0, x1 = a.width() - 1;
        // Neither scan can run off the row, because memcmp has already found a differing pixel in
        // it.
        while (ra[x0] == rb[x0])
            ++x0;
        while (ra[x1] == rb[x1])
            --x1;
        left = qMin(left, x0);
        right = qMax(right, x1);
    }
    if (top < 0)
        return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

SwfPictureWriter::SwfPictureWriter(QSize stage, int framesPerSecond)
    : stage_(stage), framesPerSecond_(qBound(1, framesPerSecond, 255))
{
}

bool SwfPictureWriter::addFrame(const QImage &frame)
{
    // Each frame's id, frames_ + 1, must fit in 16 bits, as must the header's frame count.
    if (frame.size() != stage_ || frames_ >= 0xffff)
        return false;
    // Opaque: a movie frame has no transparency, and RGB keeps the PNGs small.
    QImage image = frame.convertToFormat(CanvasFormat);
    image.setDevicePixelRatio(1);
    // The first frame has nothing to compare with, so the whole stage is stored.
    const QRect changed = previous_.isNull() ? image.rect() : changedRect(previous_, image);
    QByteArray frameTags;
    if (!changed.isEmpty()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        writer.setQuality(0);   // PNG: the smallest file (quality only trades time for size)
        // This returns before tags_, previous_ or frames_ change, so a failed frame leaves the
        // movie as it was.
        if (!writer.write(image.copy(changed)))
            return false;
        // The same id serves as the character and the depth. Each picture therefore lies above all
        // earlier ones, and no id is used twice.
        const quint16 id = quint16(frames_ + 1);
        QByteArray define;
        appendLittleEndian16(define, id);
        define.append(png);
        appendTag(frameTags, DefineBitsJPEG2, define);

        // Placed at a depth of its own above every picture before it, moved to its place.
        QByteArray place;
        // Only a character and a matrix are given: no colour transform, ratio, name or clip.
        place.append(char(HasCharacter | HasMatrix));
        appendLittleEndian16(place, id);   // depth
        appendLittleEndian16(place, id);   // character
        const quint32 x = quint32(changed.x() * TwipsPerPixel), y = quint32(changed.y() * TwipsPerPixel);
        // Both translations share one bit width, and x and y are never negative.
        const int bits = signedBits(qMax(x, y));
        SwfBitWriter matrix;
        // The two zero bits mean no scale and no rotate parts; then come the translate width and
        // the x and y values.
        matrix.write(0, 1);   // no scale
        matrix.write(0, 1);   // no rotation
        matrix.write(quint32(bits), 5);
        matrix.write(x, bits);
        matrix.write(y, bits);
        place.append(matrix.bytes());
        appendTag(frameTags, PlaceObject2, place);
    }
    // A short-form ShowFrame with length 0. A frame with no change consists of this header alone.
    appendLittleEndian16(frameTags, quint16(ShowFrame << 6));
    tags_.append(frameTags);
    previous_ = std::move(image);
    ++frames_;
    return true;
}

QByteArray SwfPictureWriter::finish() const
{
    // The stage runs from (0, 0) to (width, height) in twips. For 640 × 480 that is 12800 × 9600,
    // so each field takes 15 bits.
    const quint32 width = quint32(stage_.width() * TwipsPerPixel), height = quint32(stage_.height() * TwipsPerPixel);
    const int bits = signedBits(qMax(width, height));
    SwfBitWriter rect;
    rect.write(quint32(bits), 5);
    rect.write(0, bits);
    rect.write(width, bits);
    rect.write(0, bits);
    rect.write(height, bits);

    QByteArray file("FWS");
    file.append(char(SwfVersion));
    appendLittleEndian32(file, 0);   // the length, filled in below
    file.append(rect.bytes());
    // 25 frames a second becomes 0x1900: the integer part goes in the high byte and the fraction
    // byte stays 0.
    appendLittleEndian16(file, quint16(framesPerSecond_ << 8));   // 8.8 fixed point
    appendLittleEndian16(file, quint16(frames_));
    file.append(tags_);
    appendLittleEndian16(file, quint16(End << 6));
    // The length can only be written once the file is assembled; it counts every byte, including
    // the signature.
    qToLittleEndian(quint32(file.size()), file.data() + 4);
    return file;
}

bool SwfPictureReader::holdsPictures(const QByteArray &start)
{
    if (!parseSwfHeader(start))
        return false;
    const std::optional<qsizetype> offset = firstTagOffset(start);
    if (!offset || *offset + 2 > start.size())
        return false;
    // Only a movie whose first tag is a picture is taken; an ordinary SWF starts with other tags.
    return qFromLittleEndian<quint16>(start.constData() + *offset) >> 6 == DefineBitsJPEG2;
}

SwfPictureReader::SwfPictureReader(std::unique_ptr<QIODevice> file) : file_(std::move(file))
{
    // The header: the signature, length and stage rectangle in at most 25 bytes, then rate and count.
    QByteArray start = file_ && file_->isReadable() ? file_->peek(32) : QByteArray();
    const std::optional<SwfHeader> header = parseSwfHeader(start);
    const std::optional<qsizetype> offset = firstTagOffset(start);
    // Any failure here leaves valid_ false, so nextFrame returns false at once.
    if (!header || !offset || header->frameSize.width() > MaxStageSide || header->frameSize.height() > MaxStageSide)
        return;
    stage_ = header->frameSize;
    frameRate_ = header->frameRate;
    frameCount_ = header->frameCount;
    // After this read the device stands at the first tag.
    valid_ = file_->read(*offset).size() == *offset;
}

SwfPictureReader::SwfPictureReader(const QByteArray &bytes)
    : SwfPictureReader([&bytes] {
          auto buffer = std::make_unique<QBuffer>();
          buffer->setData(bytes);
          buffer->open(QIODevice::ReadOnly);
          return buffer;
      }())
{
}

bool SwfPictureReader::fail()
{
    // ended_ keeps every later call returning false, and releasing the images frees their memory.
    ended_ = true;
    canvas_ = QImage();
    defined_ = QImage();
    return false;
}

bool SwfPictureReader::nextFrame(QImage &image)
{
    if (!valid_ || ended_)
        return false;
    for (;;) {
        QByteArray head = file_->read(2);
        if (head.size() != 2)
            return fail();
        const quint16 code = qFromLittleEndian<quint16>(head.constData()) >> 6;
        // The low six bits give the length. The value 0x3f means the real length is in the next
        // four bytes.
        qint64 length = qFromLittleEndian<quint16>(head.constData()) & 0x3f;
        if (length == 0x3f) {
            head = file_->read(4);
            if (head.size() != 4)
                return fail();
            length = qFromLittleEndian<quint32>(head.constData());
        }
        // Bounded by what the file holds, before anything is allocated for it.
        if (length > file_->size() - file_->pos())
            return fail();
        const QByteArray body = file_->read(length);
        if (body.size() != length)
            return fail();

        switch (code) {
        case End:
            ended_ = true;
            return false;
        case ShowFrame:
            if (canvas_.isNull())
                return fail();   // a frame before any picture
            // The caller's image keeps these pixels. The next placement writes through scanLine,
            // which detaches the canvas first.
            image = canvas_;     // shared until the next picture is drawn into the canvas
            return true;
        case DefineBitsJPEG2: {
            // The first two bytes are the character id and the rest is the picture. When the body
            // is shorter than that, data is empty and the check below fails.
            const QByteArray data = QByteArray::fromRawData(body.constData() + 2, qMax<qsizetype>(0, body.size() - 2));
            if (body.size() < 2 || !data.startsWith(QByteArray::fromRawData(PngSignature, sizeof PngSignature - 1)))
                return fail();   // JPEG and GIF pictures are not ours
            QBuffer buffer;
            buffer.setData(data);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer, "png");
            // Only the PNG header is read here. A picture larger than the stage is refused before
            // its pixels are allocated.
            const QSize size = reader.size();
            if (!size.isValid() || size.width() > stage_.width() || size.height() > stage_.height())
                return fail();
            QImage picture;
            if (!reader.read(&picture))
                return fail();
            defined_ = picture.convertToFormat(CanvasFormat);
            definedId_ = qFromLittleEndian<quint16>(body.constData());
            break;
        }
        case PlaceObject2: {
            if (body.size() < 5)
                return fail();
            const quint8 flags = quint8(body[0]);
            // Byte 0 holds the flags, bytes 1–2 the depth (not used) and bytes 3–4 the character,
            // which must be the picture defined just before.
            const int id = qFromLittleEndian<quint16>(body.constData() + 3);
            if (flags != (HasCharacter | HasMatrix) || defined_.isNull() || id != definedId_)
                return fail();
            SwfBitReader matrix(body, 5);
            const std::optional<quint32> scale = matrix.read(1), rotate = matrix.read(1), bits = matrix.read(5);
            if (!scale || !rotate || !bits || *scale != 0 || *rotate != 0)
                return fail();
            const int translateBits = int(*bits);
            const std::optional<qint32> x = matrix.readSigned(translateBits), y = matrix.readSigned(translateBits);
            // Only whole-pixel offsets are accepted, the kind the writer produces.
            if (!x || !y || *x % TwipsPerPixel != 0 || *y % TwipsPerPixel != 0)
                return fail();
            const QRect place(QPoint(*x / TwipsPerPixel, *y / TwipsPerPixel), defined_.size());
            // This containment check keeps every row copied below inside the canvas.
            if (!QRect(QPoint(0, 0), stage_).contains(place))
                return fail();
            if (canvas_.isNull()) {
                canvas_ = QImage(stage_, CanvasFormat);
                // The canvas is created at the first placement and starts black wherever no
                // picture has covered it yet.
                canvas_.fill(Qt::black);
            }
            for (int row = 0; row < place.height(); ++row)
                std::memcpy(canvas_.scanLine(place.y() + row) + place.x() * 4, defined_.constScanLine(row),
                            size_t(place.width()) * 4);
            // Clearing the definition means a second placement of the same picture fails.
            defined_ = QImage();
            definedId_ = -1;
            break;
        }
        default:
            break;   // tags that draw nothing of ours
        }
    }
}

} // namespace platform
