#pragma once
// Pictures of the assembly trainer that are not bitmaps by number: the part
// pictures stored with each exercise window, the assembly menu's background and
// the exercise windows' banner (Image2) and bottom strip (Image3).
#include "resources/assembly/PartViews.h"

#include <QImage>
#include <QPixmap>
#include <QString>
#include <vector>

class QPainter;

namespace art {

// Part k of the exercise window `window` ("frmzpxgear", …) as it lies in the tray,
// at the part's design size. Null for an unknown window or part.
QPixmap partPicture(const QString &window, int k);
QImage renderPartPicture(const QString &window, int k, qreal devicePixelRatio = 1.0);

// The assembly menu's 800 x 600 background: banner and the instructions panel.
QPixmap assemblyMenuBackground();
QImage renderAssemblyMenuBackground(qreal devicePixelRatio = 1.0);
// The words of the menu's instructions panel as text, one heading or line a line,
// for a screen reader.
QString assemblyMenuInstructions();

// The banner 总成装配 / Assembly across the top of an exercise window (800 x 61)
// and the strip along its bottom (800 x 46).
QPixmap exerciseBanner();
QPixmap exerciseStrip();
QImage renderExerciseBanner(qreal devicePixelRatio = 1.0);
QImage renderExerciseStrip(qreal devicePixelRatio = 1.0);

// An assembly as a structure clip shows it: its parts on one axis in fitting
// order, each with its name, the first `base` of them (the part the others are
// fitted into) in place from the start. The exercise clips and the brake clip
// are both drawn from one of these, in one layout.
struct ClipAssembly {
    QString title;      // on the banner, and the assembly's name in the captions
    QString subtitle;   // beside it on the banner
    parts::ViewSide side = parts::ViewSide::Right;   // the side the parts come in from
    std::vector<parts::Placed> parts;                // the models outlive the assembly
    std::vector<QString> names;
    int base = 0;
};
// The clip assembly of an exercise window: its base (if any) and parts as its
// views place them. Empty for an unknown window.
ClipAssembly exerciseClipAssembly(const QString &window);

// One build frame of a structure clip, drawn in the 800 x 600 design pixels of
// the painter: the three-quarter view with the base and `fitted` parts in place,
// the next part `progress` (0 to 1) of the way in from its side unless it is not
// yet in sight, `caption` under it.
void paintClipBuildFrame(QPainter &p, const ClipAssembly &assembly, int fitted, double progress,
                         const QString &caption, bool nextInSight = true);
// The closing of a structure clip: the finished assembly drawn apart along its
// axis by `spread` (0 assembled, 1 every part clear of its neighbours), each part
// named once it stands clear (unless not `named`), with `caption` under it.
void paintClipExplodedFrame(QPainter &p, const ClipAssembly &assembly, double spread, const QString &caption,
                            bool named = true);
// Where the exploded frame names part `k` once apart: the point its leader
// reaches, on the part's most prominent body (a shaft's gear, not its shaft), in
// design pixels. The tag's rectangle too.
struct ClipLabel {
    QString name;
    QPointF anchor;
    QRectF tag;
    QRectF body;    // the screen box of the body the anchor lies on
    QRectF part;    // and of the whole part
    QString text;   // the name as the tag sets it: a long one on two lines
};
std::vector<ClipLabel> clipExplodedLabels(const ClipAssembly &assembly);
// The large parts of the assembled three-quarter view that other parts hide from
// sight (less than a twentieth of each shows), by index: a clip that ended on
// that view would end without showing them.
std::vector<int> hiddenWhenAssembled(const ClipAssembly &assembly);

// One frame of the clip that puts an exercise's assembly together, with the
// words of assemblyClipCaption under it. False (nothing drawn) for an unknown window.
bool paintAssemblyClipFrame(QPainter &p, const QString &window, int fitted, double progress);
// The words under such a frame: "k/n  <part>" while part k is fitted, the
// assembly's name once all are in. The part goes by its progress name, as on the
// clip's exploded view; the 2/1 band is spelt with a slash, as on every
// picture, though the exercise's own progress text writes it with a backslash.
QString assemblyClipCaption(const QString &window, int fitted);

} // namespace art
