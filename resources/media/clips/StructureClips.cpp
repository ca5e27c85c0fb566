// The eight structure clips: each sub-assembly put together part by part in its
// assembly order, every part travelling in along the axis with its name, then
// the finished assembly turning round once so it is seen whole. Seven follow the
// assembly trainer's exercises (the same descriptions and targets); the brake
// clip builds the reaction drum and the transaxle's three bands from the same
// part descriptions.
#include "AssemblyArt.h"
#include "AssemblyDescription.h"
#include "ClipKit.h"
#include "ExerciseDefinition.h"
#include "MovieKit.h"
#include "PartViews.h"
#include "Scenes.h"
#include "Theme.h"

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
constexpr int Turn = 60;        // one turn of the finished assembly
constexpr int Hold = 20;        // the finished assembly, still, at the end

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

// The brake assembly with `fitted` parts in place and the next `progress` of the way in, on 800 x 600.
void paintBrakeBuild(QPainter &p, int fitted, double progress)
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
    art::parts::drawThreeQuarter(p, shown, origin, scale, art::parts::ViewSide::Right);
    const QRectF caption(150, 500, 500, 40);
    drawPanel(p, caption);
    p.setPen(White);
    p.setFont(font(18, true));
    p.drawText(caption, Qt::AlignCenter,
               fitted < n ? QStringLiteral("%1/%2  %3").arg(fitted + 1).arg(n).arg(b.names[size_t(fitted)])
                          : QStringLiteral("制动器总成"));
}

// One build frame at the trainer's 800 x 600, scaled into the clip.
QImage buildFrame(const StructureClip &clip, int fitted, double progress)
{
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Paper);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (clip.window)
        art::paintAssemblyClipFrame(p, QLatin1String(clip.window), fitted, progress);
    else
        paintBrakeBuild(p, fitted, progress);
    return image;
}

void paintStructureFrame(QPainter &p, const StructureClip &clip, int frame)
{
    const int n = partCount(clip);
    const int buildEnd = Lead + n * PartStep;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF target(0, 0, ClipWidth, ClipHeight);
    if (frame < buildEnd) {
        const int step = std::max(0, frame - Lead);
        const int fitted = frame < Lead ? 0 : step / PartStep;
        const double progress = frame < Lead ? 0.0 : kit::easeOut(double(step % PartStep) / (PartStep - 4));
        p.drawImage(target, buildFrame(clip, fitted, std::min(progress, 1.0)));
        return;
    }
    // The finished assembly turns once about the upright axis: its picture is
    // narrowed as it turns edge-on and seen mirrored from behind.
    const QImage whole = buildFrame(clip, n, 1.0);
    const double turn = kit::progress(frame, buildEnd, Turn);
    const double squeeze = std::cos(turn * 2 * M_PI);
    const QRectF work(0, 64 * 0.8, ClipWidth, ClipHeight - 64 * 0.8 - 80);
    p.drawImage(target, whole);
    if (turn > 0 && turn < 1) {
        p.fillRect(work, Paper);
        p.save();
        p.translate(work.center());
        p.scale(std::max(0.02, std::abs(squeeze)) * (squeeze < 0 ? -1 : 1), 1.0);
        p.translate(-work.center());
        p.drawImage(work, whole, QRectF(0, 64, 800, 600 - 64 - 100));
        p.restore();
    }
    p.setFont(font(15, true));
    kit::drawShadowText(p, QRectF(0, 442, ClipWidth, 24),
                        turn < 1 ? QStringLiteral("转动一周，看总成的全貌") : QStringLiteral("共 %1 个零件").arg(n),
                        Navy);
}

} // namespace

std::vector<MovieScene> structureClips()
{
    std::vector<MovieScene> scenes;
    for (const StructureClip &clip : Clips) {
        const int frames = Lead + partCount(clip) * PartStep + Turn + Hold;
        scenes.push_back({QLatin1String(clip.name), QSize(ClipWidth, ClipHeight), ClipRate, frames,
                          [clip](QPainter &p, int frame) { paintStructureFrame(p, clip, frame); }});
    }
    return scenes;
}

} // namespace media
