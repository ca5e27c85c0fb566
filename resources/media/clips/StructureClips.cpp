// The eight structure clips: each sub-assembly put together part by part in its
// assembly order, every part travelling in along the axis with its name, then
// the finished assembly drawn apart along its axis so that every part, the
// inner ones too, is seen and named, and put together again to close. Seven follow the
// assembly trainer's exercises (the same descriptions and targets); the brake
// clip builds the reaction drum and the transaxle's three bands from the same
// part descriptions.
#include "resources/assembly/AssemblyArt.h"
#include "resources/assembly/AssemblyDescription.h"
#include "ClipKit.h"
#include "catalogue/ExerciseDefinition.h"
#include "resources/media/MovieKit.h"
#include "resources/assembly/PartViews.h"
#include "resources/media/Scenes.h"
#include "resources/Theme.h"

#include <QPainter>
#include <QtMath>
#include <array>

namespace media {

namespace {

using namespace art::theme;
using namespace clips;

// Timeline, frames at ClipRate.
constexpr int Lead = 10;        // the empty fixture before the first part
constexpr int PartStep = 18;    // each part's journey in
// The closing, frames: the finished assembly still, drawn apart, held apart with
// the parts' names, put together again, and still at the end.
constexpr int Settle = 10, Explode = 20, Apart = 60, Rejoin = 20, Hold = 20;
constexpr int Closing = Settle + Explode + Apart + Rejoin + Hold;

struct StructureClip {
    const char *name;
    const char *window;   // the exercise whose assembly is built; nullptr: the brake bands
};

constexpr std::array<StructureClip, 8> Clips{{
    {"PlanetGear_C", "frmzpxgear"},
    {"Clutch13_C", "frmzpc1c3"},
    {"Clutch4_C", "frmzpc4"},
    {"Diff_C", "frmzpcsq"},
    {"Clutch2_C", "frmzpc2"},
    {"Assemble_C", "frmzpassemble"},
    {"Brake_C", nullptr},
    {"TorqueConvert_C", "frmzpBianjuqi"},
}};

// The brake assembly: the reaction drum, then the bands of the complete transaxle's description.
struct BrakeAssembly {
    std::vector<art::parts::PartModel> models;
    std::vector<double> axial;
    std::vector<QString> names;
};

const BrakeAssembly &brakeAssembly()
{
    static const BrakeAssembly brake = [] {
        BrakeAssembly b;
        art::parts::PartShape drum;
        drum.kind = art::parts::Kind::Drum;
        drum.outer = 150;
        drum.inner = 40;
        drum.thickness = 80;
        drum.shortName = QStringLiteral("反作用鼓");
        b.models.push_back(art::parts::buildModel(drum));
        b.axial.push_back(0);
        b.names.push_back(drum.shortName);
        double a = -26;
        for (const art::parts::PartShape &shape : art::parts::frmzpassembleParts().parts) {
            if (shape.kind != art::parts::Kind::Band)
                continue;
            b.models.push_back(art::parts::buildModel(shape));
            b.axial.push_back(a);
            b.names.push_back(shape.shortName);
            a += 26;
        }
        return b;
    }();
    return brake;
}

int partCount(const StructureClip &clip)
{
    if (!clip.window)
        return int(brakeAssembly().models.size());
    const assembly::ExerciseDefinition *d = assembly::exerciseDefinition(QLatin1String(clip.window));
    return d ? d->partCount() : 0;
}

// The brake assembly with `fitted` parts in place and the next `progress` of the
// way in, or all of them drawn apart by `spread`, on 800 x 600; `caption` (if
// any) replaces the words under it.
void paintBrakeBuild(QPainter &p, int fitted, double progress, double spread = 0, const QString &caption = {})
{
    const BrakeAssembly &b = brakeAssembly();
    const int n = int(b.models.size());
    p.fillRect(QRectF(0, 0, 800, 600), Paper);
    drawBanner(p, QRectF(0, 0, 800, 64), QStringLiteral("制动器总成"), QStringLiteral("Brake"));
    std::vector<art::parts::Placed> all;
    for (int k = 0; k < n; ++k)
        all.push_back({&b.models[size_t(k)], b.axial[size_t(k)]});
    const QRectF bounds = art::parts::threeQuarterBounds(all, art::parts::ViewSide::Right);
    const QRectF area(150, 130, 500, 340);
    const double scale = std::min({area.width() / bounds.width(), area.height() / bounds.height(), 1.6});
    const QPointF origin = area.center() - bounds.center() * scale;
    std::vector<art::parts::Placed> shown(all.begin(), all.begin() + std::min(fitted, n));
    if (fitted < n)
        shown.push_back({&b.models[size_t(fitted)], b.axial[size_t(fitted)] + (1 - progress) * 160});
    if (spread > 0) {
        shown = art::parts::explodedAlongAxis(all, art::parts::ViewSide::Right, spread, 14);
        const QRectF bounds = art::parts::threeQuarterBounds(shown, art::parts::ViewSide::Right);
        const QRectF wide(40, 150, 720, 310);
        const double s = std::min({wide.width() / bounds.width(), wide.height() / bounds.height(), 1.6});
        const QPointF o = wide.center() - bounds.center() * s;
        art::parts::drawThreeQuarter(p, shown, o, s, art::parts::ViewSide::Right);
        if (spread > 0.98) {
            p.setFont(font(13, true));
            for (size_t i = 0; i < shown.size(); ++i) {
                const QRectF box = art::parts::threeQuarterBounds({shown[i]}, art::parts::ViewSide::Right);
                const QRectF at(o + box.topLeft() * s, box.size() * s);
                const bool above = i % 2 == 0;
                const QPointF anchor(at.center().x(), above ? at.top() : at.bottom());
                const double w = p.fontMetrics().horizontalAdvance(b.names[i]) + 12;
                const QRectF tag(anchor.x() - w / 2, above ? wide.top() - 40 : wide.bottom() + 8, w, 22);
                p.setPen(QPen(Steel, 1));
                p.drawLine(anchor, QPointF(anchor.x(), above ? tag.bottom() : tag.top()));
                p.setBrush(White);
                p.drawRoundedRect(tag, 4, 4);
                p.setPen(Navy);
                p.drawText(tag, Qt::AlignCenter, b.names[i]);
            }
        }
    } else {
        art::parts::drawThreeQuarter(p, shown, origin, scale, art::parts::ViewSide::Right);
    }
    const QRectF plate(150, 500, 500, 40);
    drawPanel(p, plate);
    p.setPen(White);
    p.setFont(font(18, true));
    p.drawText(plate, Qt::AlignCenter,
               !caption.isEmpty() ? caption
               : fitted < n       ? QStringLiteral("%1/%2  %3").arg(fitted + 1).arg(n).arg(b.names[size_t(fitted)])
                                  : QStringLiteral("制动器总成"));
}

// One build frame at the trainer's 800 x 600, scaled into the clip.
// The trainer's pictures are drawn for 800 x 600; a frame image of the clip's
// own device pixels, `size`, with the painter scaled to those 800 x 600.
QImage designImage(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Paper);
    return image;
}

QImage buildFrame(const StructureClip &clip, int fitted, double progress, QSize size)
{
    QImage image = designImage(size);
    QPainter p(&image);
    p.scale(size.width() / 800.0, size.height() / 600.0);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (clip.window)
        art::paintAssemblyClipFrame(p, QLatin1String(clip.window), fitted, progress);
    else
        paintBrakeBuild(p, fitted, progress);
    return image;
}

// One closing frame: the finished assembly drawn apart by `spread`, with `caption`.
QImage closingFrame(const StructureClip &clip, double spread, const QString &caption, QSize size)
{
    QImage image = designImage(size);
    QPainter p(&image);
    p.scale(size.width() / 800.0, size.height() / 600.0);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (clip.window)
        art::paintAssemblyExplodedFrame(p, QLatin1String(clip.window), spread, caption);
    else
        paintBrakeBuild(p, partCount(clip), 1.0, std::max(spread, 1e-9), caption);
    return image;
}

void paintStructureFrame(QPainter &p, const StructureClip &clip, int frame)
{
    const int n = partCount(clip);
    const int buildEnd = Lead + n * PartStep;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF target(0, 0, ClipWidth, ClipHeight);
    // Drawn at the resolution the frame is rendered at, so nothing is stretched.
    const QSize pixels = p.deviceTransform().mapRect(target).toAlignedRect().size();
    if (frame < buildEnd) {
        const int step = std::max(0, frame - Lead);
        const int fitted = frame < Lead ? 0 : step / PartStep;
        const double progress = frame < Lead ? 0.0 : kit::easeOut(double(step % PartStep) / (PartStep - 4));
        p.drawImage(target, buildFrame(clip, fitted, std::min(progress, 1.0), pixels));
        return;
    }
    // The closing: apart so every part shows, then together again.
    const int c = frame - buildEnd;
    const QString name = clip.window ? art::assemblyClipCaption(QLatin1String(clip.window), n)
                                     : QStringLiteral("制动器总成");
    double spread = 0;
    QString caption = name;
    if (c >= Settle && c < Settle + Explode) {
        spread = kit::easeOut(kit::progress(c, Settle, Explode));
        caption = QStringLiteral("分解开来，看清每一个零件");
    } else if (c >= Settle + Explode && c < Settle + Explode + Apart) {
        spread = 1;
        caption = QStringLiteral("%1的各个零件").arg(name);
    } else if (c >= Settle + Explode + Apart && c < Closing - Hold) {
        spread = 1 - kit::easeOut(kit::progress(c, Settle + Explode + Apart, Rejoin));
        caption = QStringLiteral("装合");
    } else if (c >= Closing - Hold) {
        caption = QStringLiteral("%1，共 %2 个零件").arg(name).arg(n);
    }
    p.drawImage(target, closingFrame(clip, spread, caption, pixels));
}

} // namespace

std::vector<MovieScene> structureClips()
{
    std::vector<MovieScene> scenes;
    for (const StructureClip &clip : Clips) {
        const int frames = Lead + partCount(clip) * PartStep + Closing;
        scenes.push_back({QLatin1String(clip.name), QSize(ClipWidth, ClipHeight), ClipRate, frames,
                          [clip](QPainter &p, int frame) { paintStructureFrame(p, clip, frame); }});
    }
    return scenes;
}

} // namespace media
