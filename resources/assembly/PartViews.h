#pragma once
// The three ways a part model is drawn. All drawing is vector work in design
// pixels, so the pictures stay crisp at any device pixel ratio.
#include "PartModel.h"

#include <QPointF>
#include <QRectF>
#include <vector>

class QPainter;

namespace art::parts {

// A part model placed on the assembly's axis, its centre `axial` pixels from the
// view's origin along the axis.
struct Placed {
    const PartModel *model = nullptr;
    double axial = 0;
};

// Which end of the axis the viewer of the end and three-quarter views stands at:
// the side the parts are fitted from, so the viewer looks into the assembly.
enum class ViewSide { Left, Right };

// Section view at scale 1: the part cut along its axis, centre of the part at
// `centre` (the axis runs horizontally through it).
void drawSection(QPainter &p, const PartModel &model, QPointF centre);

// End view: the parts seen along the axis, axis at `centre`, `scale` design pixels per unit.
void drawEnd(QPainter &p, const std::vector<Placed> &parts, QPointF centre, double scale, ViewSide side);

// Three-quarter view: the axis runs to the right, discs appear as upright ellipses.
// `origin` is where axial position 0 on the axis is drawn.
void drawThreeQuarter(QPainter &p, const std::vector<Placed> &parts, QPointF origin, double scale, ViewSide side);
// The box the three-quarter view covers at scale 1 with origin (0, 0).
QRectF threeQuarterBounds(const std::vector<Placed> &parts, ViewSide side);
// Where a line from above meets an open ring (its gap at the top) in the
// three-quarter view at scale 1 with origin (0, 0): on the ring's near face just
// beside the gap, for the top's middle is the gap, air.
QPointF threeQuarterBesideGap(const Body &ring, double axial, ViewSide side);
// The ellipse a disc of radius `r` square to the axis at axial position `a` shows
// in the three-quarter view at scale 1 with origin (0, 0): a drum's mouth.
QRectF threeQuarterDisc(double a, double r, ViewSide side);
// The parts moved apart along the axis by `spread` (0: as given, 1: each part's
// three-quarter picture clear of its neighbours' by `gap`), the whole kept about
// the same middle. Given in fitting order, the first (what the others go into)
// ends at the far end and each later one nearer the side the parts come in
// from, so that every part leaves by the way it came in.
std::vector<Placed> explodedAlongAxis(const std::vector<Placed> &parts, ViewSide side, double spread, double gap);
// The box the end view covers at scale 1 with the axis at (0, 0).
QRectF endBounds(const std::vector<Placed> &parts);

} // namespace art::parts
