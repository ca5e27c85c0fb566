// The eight structure clips: each sub-assembly put together part by part in its
// assembly order, every part travelling in along the axis with its name, then
// the finished assembly drawn apart along its axis so that every part, the
// inner ones too, is seen and named. An assembly whose finished view lets every
// part show is put together again to close; one whose outer parts hide the
// inner ones stays apart to the end, so the clip never ends on a closed shell.
// Which is which is measured, not listed (art::hiddenWhenAssembled): today the
// transaxle and the brake bands close assembled, and six end apart, their
// finished view hiding what the clip is about (the planetary drum over both
// sets, the clutch drums over their pistons and plates, the differential case
// over its gears, the converter's cover over its turbine). That is the lesson's
// choice: the player leaves the last frame on screen, and the picture a student
// keeps should show and name every part. The finished assembly is not lost: the
// build ends on it and the closing holds it before drawing it apart. A cut-away
// of the finished view would show the parts in place but not name them all,
// and the three-quarter views of the art are drawn whole, not cut.
// Seven follow the assembly trainer's exercises (the same descriptions and
// targets); the brake clip builds the reaction drum and the transaxle's three
// bands from the same part descriptions. All eight are drawn in one layout, the
// assembly art's.
#include "resources/assembly/AssemblyArt.h"
#include "resources/assembly/AssemblyDescription.h"
#include "ClipKit.h"
#include "resources/media/MovieKit.h"
#include "resources/assembly/PartViews.h"
#include "resources/media/Scenes.h"
#include "resources/Theme.h"

#include <QPainter>
#include <QtMath>
#include <array>
#include <optional>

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
const art::ClipAssembly &brakeAssembly()
{
    static const std::vector<art::parts::PartModel> models = [] {
        std::vector<art::parts::PartModel> list;
        art::parts::PartShape drum;
        drum.kind = art::parts::Kind::Drum;
        // Just inside the smallest band's lining, so that every band wraps the drum.
        drum.outer = 140;
        drum.inner = 40;
        drum.thickness = 80;
        list.push_back(art::parts::buildModel(drum));
        for (const art::parts::PartShape &shape : art::parts::frmzpassembleParts().parts)
            if (shape.kind == art::parts::Kind::Band)
                list.push_back(art::parts::buildModel(shape));
        return list;
    }();
    static const art::ClipAssembly brake = [] {
        art::ClipAssembly a;
        a.title = QStringLiteral("制动器总成");
        a.subtitle = QStringLiteral("制动器总成结构");
        a.side = art::parts::ViewSide::Right;
        a.parts.push_back({&models[0], 0});
        a.names.push_back(QStringLiteral("反作用鼓"));
        double axial = -26;
        for (const art::parts::PartShape &shape : art::parts::frmzpassembleParts().parts)
            if (shape.kind == art::parts::Kind::Band) {
                a.parts.push_back({&models[a.parts.size()], axial});
                a.names.push_back(shape.shortName);
                axial += 26;
            }
        return a;
    }();
    return brake;
}

struct ClipPlan {
    StructureClip clip;
    art::ClipAssembly assembly;
    int fittedParts = 0;   // parts put in during the build, the base not counted
    // Whether the finished view hides a part, so the clip stays apart to the end.
    // Measured by drawing, on the first frame that needs it, not whenever the list of clips is made.
    bool endsApart() const
    {
        if (!hidesAPart)
            hidesAPart = !art::hiddenWhenAssembled(assembly).empty();
        return *hidesAPart;
    }
    mutable std::optional<bool> hidesAPart = std::nullopt;
};

// The plan of each clip, made once: the list of clips is asked for often.
const ClipPlan &planOf(const StructureClip &clip)
{
    static const std::vector<ClipPlan> plans = [] {
        std::vector<ClipPlan> list;
        for (const StructureClip &c : Clips) {
            ClipPlan plan{c, c.window ? art::exerciseClipAssembly(QLatin1String(c.window)) : brakeAssembly()};
            plan.fittedParts = int(plan.assembly.parts.size()) - plan.assembly.base;
            list.push_back(std::move(plan));
        }
        return list;
    }();
    for (const ClipPlan &plan : plans)
        if (plan.clip.name == clip.name)
            return plan;
    return plans.front();
}

// The words under a build frame with `fitted` parts in: the base while the
// fixture stands alone, then "k/n  <part>", then the assembly's name.
QString buildCaption(const ClipPlan &plan, int frame, int fitted)
{
    const art::ClipAssembly &a = plan.assembly;
    if (frame < Lead && a.base > 0)
        return QStringLiteral("基础件  %1").arg(a.names.front());
    if (plan.clip.window)
        return art::assemblyClipCaption(QLatin1String(plan.clip.window), fitted);
    if (fitted >= plan.fittedParts)
        return a.title;
    return QStringLiteral("%1/%2  %3").arg(fitted + 1).arg(plan.fittedParts).arg(a.names[size_t(a.base + fitted)]);
}

// The trainer's pictures are drawn for 800 x 600: a frame image of the clip's
// own device pixels, `size`, with the painter scaled to those 800 x 600.
template <typename Paint>
QImage designImage(QSize size, Paint paint)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Paper);
    QPainter p(&image);
    p.scale(size.width() / 800.0, size.height() / 600.0);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paint(p);
    return image;
}

// What frame `frame` shows: `fitted` parts in and the next `progress` of the way
// while building; in the closing, the parts apart by `spread`; and the words under it.
struct FrameState {
    bool building = false;
    bool nextInSight = true;   // the base is shown alone and named first
    int fitted = 0;
    double progress = 0;
    double spread = 0;
    QString caption;
};

// The count the clip closes on: every part drawn and named. The build counts
// only the parts fitted ("1/5 … 5/5"), the base being named alone first, so a
// base the count takes in is named with it.
QString closingCount(const ClipPlan &plan)
{
    const art::ClipAssembly &a = plan.assembly;
    const QString count = QStringLiteral("%1，共 %2 个零件").arg(a.title).arg(a.parts.size());
    return a.base > 0 ? count + QStringLiteral("（含%1）").arg(a.names.front()) : count;
}

FrameState stateAt(const ClipPlan &plan, int frame)
{
    const art::ClipAssembly &a = plan.assembly;
    const int buildEnd = Lead + plan.fittedParts * PartStep;
    FrameState s;
    if (frame < buildEnd) {
        const int step = std::max(0, frame - Lead);
        s.building = true;
        s.fitted = frame < Lead ? 0 : step / PartStep;
        s.progress = frame < Lead ? 0.0 : std::min(1.0, kit::easeOut(double(step % PartStep) / (PartStep - 4)));
        s.caption = buildCaption(plan, frame, s.fitted);
        s.nextInSight = frame >= Lead || a.base == 0;
        return s;
    }
    // The closing: apart so every part shows, then together again where that hides none.
    const int c = frame - buildEnd;
    const QString count = closingCount(plan);
    s.caption = a.title;
    if (c >= Settle && c < Settle + Explode) {
        s.spread = kit::easeOut(kit::progress(c, Settle, Explode));
        s.caption = QStringLiteral("分解开来，看清每一个零件");
    } else if (plan.endsApart() && c >= Settle + Explode) {
        s.spread = 1;
        s.caption = c < Closing - Hold ? QStringLiteral("%1的各个零件").arg(a.title) : count;
    } else if (c >= Settle + Explode && c < Settle + Explode + Apart) {
        s.spread = 1;
        s.caption = QStringLiteral("%1的各个零件").arg(a.title);
    } else if (c >= Settle + Explode + Apart && c < Closing - Hold) {
        s.spread = 1 - kit::easeOut(kit::progress(c, Settle + Explode + Apart, Rejoin));
        s.caption = QStringLiteral("装合");
    } else if (c >= Closing - Hold) {
        s.caption = count;
    }
    return s;
}

void paintStructureFrame(QPainter &p, const ClipPlan &plan, int frame)
{
    const art::ClipAssembly &a = plan.assembly;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF target(0, 0, ClipWidth, ClipHeight);
    // Drawn at the resolution the frame is rendered at, so nothing is stretched.
    const QSize pixels = p.deviceTransform().mapRect(target).toAlignedRect().size();
    const FrameState s = stateAt(plan, frame);
    p.drawImage(target, designImage(pixels, [&](QPainter &q) {
                    if (s.building)
                        art::paintClipBuildFrame(q, a, s.fitted, s.progress, s.caption, s.nextInSight);
                    else
                        art::paintClipExplodedFrame(q, a, s.spread, s.caption);
                }));
}

} // namespace

std::vector<MovieScene> structureClips()
{
    std::vector<MovieScene> scenes;
    for (const StructureClip &clip : Clips) {
        const ClipPlan *plan = &planOf(clip);
        const int frames = Lead + plan->fittedParts * PartStep + Closing;
        // The last frame, which the player leaves on screen, is a key frame (as
        // every scene's is) and so as clean as drawn. So is the first of the
        // closing's last picture (the parts back in, or the count under the parts
        // apart), which the player shows for the clip's last 20 frames:
        // predicted from the frames before, those frames carried faint traces of
        // the parts' way in until the very last. Key frames at every phase of the
        // closing cost more bytes than the media set has room for.
        const std::vector<int> keyFrames{frames - Hold};
        scenes.push_back({QLatin1String(clip.name), QSize(ClipWidth, ClipHeight), ClipRate, frames,
                          [plan](QPainter &p, int frame) { paintStructureFrame(p, *plan, frame); }, std::nullopt, 1,
                          keyFrames});
    }
    return scenes;
}

bool structureClipEndsApart(const QString &name)
{
    for (const StructureClip &clip : Clips)
        if (name == QLatin1String(clip.name))
            return planOf(clip).endsApart();
    return false;
}

std::vector<ClipTag> structureClipTags(const QString &name)
{
    std::vector<ClipTag> tags;
    for (const StructureClip &clip : Clips)
        if (name == QLatin1String(clip.name))
            // The assembly art is drawn at 800 x 600, the clip at 640 x 480.
            for (const art::ClipLabel &l : art::clipExplodedLabels(planOf(clip).assembly))
                tags.push_back({l.name, QRectF(l.tag.topLeft() * 0.8, l.tag.size() * 0.8)});
    return tags;
}

const art::ClipAssembly &brakeClipAssembly() { return brakeAssembly(); }

QString structureClipCaption(const QString &name, int frame)
{
    for (const StructureClip &clip : Clips)
        if (name == QLatin1String(clip.name))
            return stateAt(planOf(clip), frame).caption;
    return {};
}

} // namespace media
