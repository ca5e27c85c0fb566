// mediagen: makes the program's movies, clips and sounds at build time.
//   mediagen swf <movie> <out.swf>     uncompressed SWF holding flv1 video
//   mediagen avi <movie> <out.avi>     mpeg4 video in AVI
//   mediagen wav <sound> <out.wav>     16-bit PCM mono
//   mediagen sheet <folder>            PNGs of every picture, sampled movie frames and a
//                                      frame strip of each lesson clip and lesson movie,
//                                      for review
//   mediagen frame <movie> <index> <out.png>   one frame at its design size
//   mediagen poster <clip> <clip.avi> <out.jpg>   the made clip's first frame, which a
//                                      lesson screen shows until the clip itself is open
#include "resources/app/AppArt.h"
#include "resources/Bitmaps.h"
#include "LessonMovies.h"
#include "MediaEncoder.h"
#include "Scenes.h"
#include "resources/Theme.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QTextStream>

namespace {

int fail(const QString &message)
{
    QTextStream(stderr) << "mediagen: " << message << Qt::endl;
    return 1;
}

const media::MovieScene *findMovie(const std::vector<media::MovieScene> &all, const QString &name)
{
    for (const auto &m : all)
        if (m.name == name)
            return &m;
    return nullptr;
}

// Every bitmap by number on one page, labelled, at twice the design size.
QImage contactSheet(const std::vector<int> &numbers)
{
    constexpr int cell = 280, rowHeight = 110, columns = 4;
    const int rows = int((numbers.size() + columns - 1) / columns);
    QImage sheet(columns * cell, qMax(1, rows) * rowHeight, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(200, 206, 214));
    QPainter p(&sheet);
    p.setFont(art::theme::font(14));
    for (size_t i = 0; i < numbers.size(); ++i) {
        const QPoint at(int(i % columns) * cell + 10, int(i / columns) * rowHeight + 8);
        p.setPen(Qt::black);
        p.drawText(at + QPoint(0, 14), QString::number(numbers[i]));
        p.drawImage(at + QPoint(0, 24), art::renderBitmap(numbers[i], 2.0));
    }
    return sheet;
}

// Eight frames of a clip or movie, evenly spread from its first to its last, in a row at a quarter size.
QImage clipStrip(const media::MovieScene &clip)
{
    constexpr int frames = 8;
    const QSize cell = clip.size / 4;
    QImage strip(cell.width() * frames, cell.height() + 18, QImage::Format_RGB32);
    strip.fill(QColor(200, 206, 214));
    QPainter p(&strip);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setFont(art::theme::font(11));
    for (int i = 0; i < frames; ++i) {
        const int index = (clip.frameCount - 1) * i / (frames - 1);
        p.drawImage(QRect(QPoint(i * cell.width(), 18), cell), media::renderFrame(clip, index));
        p.drawText(QRect(i * cell.width(), 0, cell.width(), 18), Qt::AlignCenter,
                   QStringLiteral("%1 s").arg(double(index) / clip.framesPerSecond, 0, 'f', 1));
    }
    return strip;
}

int writeSheet(const QString &folder)
{
    QDir().mkpath(folder);
    contactSheet(art::bitmapNumbers()).save(folder + QStringLiteral("/contact-sheet.png"));
    for (int n : art::appBitmapNumbers())
        art::renderBitmap(n, 2.0).save(folder + QStringLiteral("/bitmap-%1.png").arg(n));
    art::renderSplashPicture(2.0).save(folder + QStringLiteral("/splash.png"));
    art::renderMainMenuBackground(1.0).save(folder + QStringLiteral("/mainmenu.png"));
    art::renderAboutBanner(2.0).save(folder + QStringLiteral("/about-banner.png"));
    for (const auto &m : {media::logoMovie(), media::introMovie()})
        for (int i = 0; i < m.frameCount; i += m.framesPerSecond)
            media::renderFrame(m, i).save(folder + QStringLiteral("/%1-%2.png").arg(m.name).arg(i, 3, 10, QLatin1Char('0')));
    for (const auto &clip : media::lessonClips())
        clipStrip(clip).save(folder + QStringLiteral("/strip-%1.png").arg(clip.name));
    for (const auto &movie : media::lessonMovies())
        clipStrip(movie).save(folder + QStringLiteral("/strip-%1.png").arg(movie.name));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Runs at build time on machines without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (!art::theme::ensureFont())
        return fail(QStringLiteral("the font %1 is not installed").arg(art::theme::fontFamily()));
    if (args.size() == 3 && args[1] == QLatin1String("sheet"))
        return writeSheet(args[2]);
    if (args.size() == 5 && args[1] == QLatin1String("frame")) {
        const auto movies = media::allMovies();
        const media::MovieScene *m = findMovie(movies, args[2]);
        if (!m)
            return fail(QStringLiteral("no movie named %1").arg(args[2]));
        const int index = args[3].toInt();
        if (index < 0 || index >= m->frameCount)
            return fail(QStringLiteral("%1 has frames 0 to %2").arg(m->name).arg(m->frameCount - 1));
        return media::renderFrame(*m, index).save(args[4]) ? 0 : fail(QStringLiteral("cannot write %1").arg(args[4]));
    }
    if (args.size() == 5 && args[1] == QLatin1String("poster")) {
        const auto clips = media::lessonClips();
        const media::MovieScene *clip = findMovie(clips, args[2]);
        if (!clip)
            return fail(QStringLiteral("no clip named %1").arg(args[2]));
        QString error;
        return media::writePoster(*clip, args[3], args[4], &error) ? 0 : fail(error);
    }
    if (args.size() != 4)
        return fail(QStringLiteral("usage: mediagen swf|avi|wav <name> <output> | mediagen poster <clip> <clip.avi> <out.jpg> | mediagen sheet <folder> | mediagen frame <name> <index> <out.png>"));

    const QString kind = args[1], name = args[2], out = args[3];
    QString error;
    if (kind == QLatin1String("wav")) {
        for (const auto &s : media::allSounds())
            if (s.name == name)
                return media::writeWave(s, out, &error) ? 0 : fail(error);
        return fail(QStringLiteral("no sound named %1").arg(name));
    }
    if (kind == QLatin1String("swf") || kind == QLatin1String("avi")) {
        const auto movies = media::allMovies();
        const media::MovieScene *m = findMovie(movies, name);
        if (!m)
            return fail(QStringLiteral("no movie named %1").arg(name));
        const auto container = kind == QLatin1String("swf") ? media::Container::Swf : media::Container::Avi;
        return media::encodeMovie(*m, container, out, &error) ? 0 : fail(error);
    }
    return fail(QStringLiteral("unknown kind %1").arg(kind));
}
