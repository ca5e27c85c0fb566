// Writes contact sheets of the assembly trainer's pictures for review: one PNG per
// exercise (its tray pictures, then every picture by number with its role) and one
// for the assembly menu (background, buttons, banner and strip).
//   contactsheet [output folder] [number …]
// With numbers, it writes those pictures alone at their design size instead
// (bitmap_<number>.png); with "part <window> <k>", that tray picture at four times
// its size (part_<window>_<k>.png); with "clip <window>", the frames of its assembly
// clip halfway through every step (clip_<window>.png). The folder defaults to the
// current one.
#include "AssemblyArt.h"
#include "resources/Bitmaps.h"
#include "catalogue/ExerciseDefinition.h"
#include "resources/Theme.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <cstdio>
#include <map>

namespace {

// Renders the trainer's pictures into PNG sheets for review, drawing offscreen. main picks a mode
// from the exact argument count and words: one part picture, one clip sheet, single pictures by
// number, or by default the menu sheet plus one sheet per catalogue exercise. writeExerciseSheet
// puts a title, then a 200-pixel band of tray pictures, then a grid of every picture number the
// exercise definition names, each captioned with its roles. writeMenuSheet puts the menu
// background beside the small menu bitmaps, with the banner and strip below it. Each writer
// reports whether its PNG saved, and main turns the combined result into the exit code.
constexpr qreal Thumb = 0.5;          // exercise pictures at half their size
constexpr int Columns = 6;
// Each grid cell holds a 22-pixel caption and, 24 pixels down, a frame of 800 x 600 times Thumb,
// which is 400 x 300. That frame fits inside the 410 x 330 pitch of the cell.
constexpr int CellWidth = 410, CellHeight = 330;

// One picture number with every role the exercise gives it, joined into one caption.
struct Entry {
    int number;
    QString role;
};

// Every number an exercise names, with what it shows.
std::vector<Entry> entriesOf(const catalogue::ExerciseDefinition &d)
{
    // Keying by number sorts the entries in ascending order and merges duplicates. For example, if
    // initialPicture and fittedPicture[0] are both 120, then 120 appears once, as "start = fitted
    // 0". The order of the add calls fixes the order of the joined roles.
    std::map<int, QString> roles;
    auto add = [&](int number, const QString &role) {
        QString &r = roles[number];
        r = r.isEmpty() ? role : r + QStringLiteral(" = ") + role;
    };
    add(d.initialPicture, QStringLiteral("start"));
    for (int k = 0; k < int(d.fittedPicture.size()); ++k)
        add(d.fittedPicture[k], QStringLiteral("fitted %1").arg(k));
    for (int v = 0; v < int(d.views.size()); ++v) {
        add(d.views[v].a, QStringLiteral("v%1 A").arg(v));
        add(d.views[v].b, QStringLiteral("v%1 B").arg(v));
        add(d.views[v].c, QStringLiteral("v%1 C").arg(v));
    }
    std::vector<Entry> entries;
    for (const auto &[number, role] : roles)
        entries.push_back({number, role});
    return entries;
}

void caption(QPainter &p, const QRectF &r, const QString &text)
{
    p.setPen(art::theme::Ink);
    p.setFont(art::theme::font(13, true));
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text);
}

bool writeExerciseSheet(const catalogue::ExerciseDefinition &d, const QDir &folder)
{
    const std::vector<Entry> entries = entriesOf(d);
    // Ceiling division, so a partial last row still gets a row: 13 entries give (13 + 5) / 6 = 3
    // rows.
    const int rows = (int(entries.size()) + Columns - 1) / Columns;
    const int trayHeight = 200;
    // Width is 6 * 410 + 20 = 2480. Height is 60 for the title, plus the tray band, plus 330 per
    // row.
    QImage sheet(Columns * CellWidth + 20, 60 + trayHeight + rows * CellHeight, QImage::Format_RGB32);
    sheet.fill(QColor(236, 238, 242));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(art::theme::font(22, true));
    p.setPen(art::theme::Navy);
    p.drawText(QRectF(10, 8, sheet.width() - 20, 40), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("%1  %2").arg(d.window, d.title));

    // Tray pictures at twice their size, with the number they load from, if any.
    double x = 10;
    // Tray pictures go left to right in a single row. Each one is rendered at twice its design
    // size, and x advances by its width plus 14.
    for (int k = 0; k < d.partCount(); ++k) {
        const QImage part = art::renderPartPicture(d.window, k, 2.0);
        const QSizeF size = QSizeF(part.size()) / 1.0;
        p.drawImage(QRectF(QPointF(x, 60), size), part);
        QString label = QStringLiteral("part %1").arg(k);
        // The load number is shown only when partPictureBase is positive, in which case part k is
        // labelled with base + k.
        if (d.partPictureBase > 0)
            label += QStringLiteral(" = No. %1").arg(d.partPictureBase + k);
        p.setFont(art::theme::font(11));
        p.setPen(art::theme::Ink);
        p.drawText(QRectF(x, 60 + size.height() + 2, size.width() + 30, 16), Qt::AlignLeft, label);
        x += size.width() + 14;
    }

    for (int i = 0; i < int(entries.size()); ++i) {
        const QRectF cell(10 + (i % Columns) * CellWidth, 60 + trayHeight + (i / Columns) * CellHeight, CellWidth - 10,
                          CellHeight - 10);
        const QImage picture = art::renderBitmap(entries[i].number, 1.0);
        caption(p, QRectF(cell.left(), cell.top(), cell.width(), 22),
                QStringLiteral("No. %1  %2").arg(entries[i].number).arg(entries[i].role));
        const QRectF frame(cell.left(), cell.top() + 24, 800 * Thumb, 600 * Thumb);
        // A number that renders nothing still gets its cell, filled pink, so it stands out on the
        // sheet.
        if (picture.isNull()) {
            p.fillRect(frame, QColor(255, 200, 200));
            caption(p, frame, QStringLiteral("  (no picture)"));
        } else {
            p.drawImage(frame, picture);
        }
        p.setPen(QPen(art::theme::Frame, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(frame);
    }
    p.end();
    // One file per exercise, named after its window. A failed save makes main's exit code 1.
    return sheet.save(folder.filePath(QStringLiteral("contactsheet_%1.png").arg(d.window)));
}

bool writeMenuSheet(const QDir &folder)
{
    QImage sheet(1260, 760, QImage::Format_RGB32);
    sheet.fill(QColor(236, 238, 242));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawImage(QPointF(10, 10), art::renderAssemblyMenuBackground(1.0));
    double y = 10;
    for (int number : art::assemblyBitmapNumbers()) {
        const QImage picture = art::renderBitmap(number, 1.0);
        // Widths of 800 or more are the full exercise pictures. Widths below 80 include null
        // images, whose width is 0, so those are skipped rather than drawn as blanks.
        if (picture.width() >= 800 || picture.width() < 80)
            continue;   // the exercise pictures have sheets of their own
        caption(p, QRectF(830, y, 80, 24), QStringLiteral("No. %1").arg(number));
        p.drawImage(QPointF(910, y), picture);
        y += picture.height() + 8;
    }
    // The background occupies y 10 to 610. The banner (61 high) sits at 642, and the strip (46
    // high) at 710, which ends at 756, inside the 760-pixel sheet.
    caption(p, QRectF(10, 620, 300, 20), QStringLiteral("Image2 (banner), Image3 (strip)"));
    p.drawImage(QPointF(10, 642), art::renderExerciseBanner(1.0));
    p.drawImage(QPointF(10, 710), art::renderExerciseStrip(1.0));
    p.end();
    return sheet.save(folder.filePath(QStringLiteral("contactsheet_menu.png")));
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform lets the tool run without a display. It has to be set before
    // QGuiApplication is constructed, and a value already in the environment is left as it is.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    // mkpath also creates missing parent folders. Failing to create the folder stops the run
    // before anything is drawn.
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "contactsheet: cannot create %s\n", qPrintable(folder.path()));
        return 1;
    }
    // The modes are told apart by exact argument counts. "part" needs exactly a window and an
    // index, and "clip" exactly a window.
    if (argc == 5 && QString::fromLocal8Bit(argv[2]) == QLatin1String("part")) {
        const QString window = QString::fromLocal8Bit(argv[3]);
        const int k = QString::fromLocal8Bit(argv[4]).toInt();
        const QImage picture = art::renderPartPicture(window, k, 4.0);
        return !picture.isNull() && picture.save(folder.filePath(QStringLiteral("part_%1_%2.png").arg(window).arg(k))) ? 0 : 1;
    }
    if (argc == 4 && QString::fromLocal8Bit(argv[2]) == QLatin1String("clip")) {
        const QString window = QString::fromLocal8Bit(argv[3]);
        const catalogue::ExerciseDefinition *d = catalogue::exerciseDefinition(window);
        if (!d)
            return 1;
        // One frame per index from 0 to partCount. For example, 6 parts give 7 frames, which is 2
        // rows of 4, on a 1600 x 600 sheet.
        const int frames = d->partCount() + 1;
        QImage sheet(4 * 400, ((frames + 3) / 4) * 300, QImage::Format_RGB32);
        sheet.fill(Qt::white);
        QPainter p(&sheet);
        p.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < frames; ++i) {
            p.save();
            p.translate((i % 4) * 400, (i / 4) * 300);
            // Scaling by 0.5 fits an 800 x 600 design frame into its 400 x 300 slot. save and
            // restore keep each frame's translation from adding onto the next.
            p.scale(0.5, 0.5);
            art::paintAssemblyClipFrame(p, window, i, 0.5);
            p.restore();
        }
        p.end();
        return sheet.save(folder.filePath(QStringLiteral("clip_%1.png").arg(window))) ? 0 : 1;
    }
    if (argc > 2) {
        bool ok = true;
        for (int i = 2; i < argc; ++i) {
            // toInt gives 0 for text that is not a number, so such an argument asks for picture 0.
            const int number = QString::fromLocal8Bit(argv[i]).toInt();
            const QImage picture = art::renderBitmap(number, 1.0);
            // Putting ok last keeps && from skipping later saves after one fails, so every
            // requested number is still written.
            ok = !picture.isNull() && picture.save(folder.filePath(QStringLiteral("bitmap_%1.png").arg(number))) && ok;
        }
        return ok ? 0 : 1;
    }
    bool ok = writeMenuSheet(folder);
    for (const catalogue::ExerciseDefinition *d : catalogue::allExercises())
        ok = writeExerciseSheet(*d, folder) && ok;
    if (!ok) {
        std::fprintf(stderr, "contactsheet: could not write every sheet into %s\n", qPrintable(folder.path()));
        return 1;
    }
    std::printf("contact sheets written to %s\n", qPrintable(folder.absolutePath()));
    return 0;
}
