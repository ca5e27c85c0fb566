#pragma once
// The shape of one transaxle part, described once and drawn in every view: the
// section (side) view of the assembly pictures, the end view, and the three-quarter
// view used for the views and the tray pictures.
//
// Every part is coaxial with the assembly's axis. Lengths are design pixels of the
// section view (the scale of the 800 x 600 work area): `a` runs along the axis
// (positive to the right, 0 at the part's centre), `r` is a radius from the axis.
#include <QColor>
#include <QString>
#include <vector>

namespace art::parts {

// What a part is; each kind knows how it is built from rings, pinions and springs.
enum class Kind {
    Piston,          // stepped cup with seal lips at both diameters
    Seal,            // rubber lip seal ring
    SpringPack,      // coil springs between two retainer rings
    SnapRing,        // open ring
    FrictionPlates,  // `count` lined plates (brown) with inner teeth
    SteelPlates,     // `count` steel plates with outer lugs
    ClutchPack,      // `count` plates, steel and lined in turn
    PressurePlate,   // thick apply or backing plate
    DiaphragmSpring, // dished spring with fingers
    Drum,            // clutch drum: shell, end wall, hub
    Housing,         // clutch housing: heavier drum
    Carrier,         // planetary carrier: two side plates and `count` pinions
    SunGear,         // toothed gear on a hub
    SunShaft,        // sun gear on a long shaft
    SunDrum,         // sun gear with its drum
    RingGear,        // ring with inner teeth
    PlanetarySet,    // carrier, ring gear and sun gear together
    Band,            // brake band: lined open ring with apply lugs
    OneWayClutch,    // inner and outer race with sprags between
    ChainDrive,      // drive sprocket, driven sprocket above it, chain
    Differential,    // case, pinion shaft, pinions, side gears, park gear
    SideGears,       // the pair of differential side gears
    BevelPinions,    // the two differential pinions on their shaft's ends
    CrossShaft,      // the differential pinion shaft, across the axis
    ParkGear,        // coarse-toothed park gear
    Pump,            // converter pump: bladed half-torus opening to the left
    Turbine,         // converter turbine: bladed half-torus opening to the right
    Stator,          // converter stator: bladed wheel
    LockUpPlate,     // lock-up pressure plate: lined rim and damper springs
    Shaft,           // splined shaft
    Case,            // transaxle case: large thin-walled shell with a bell end
    ClutchAssembly,  // a complete clutch: drum, piston, plates
};

// One part as the assembly's description gives it.
struct PartShape {
    Kind kind = Kind::PressurePlate;
    double outer = 100;     // outer diameter
    double inner = 40;      // bore diameter
    double thickness = 10;  // length along the axis
    double nudge = 0;       // shift along the axis from the target's centre
    QString shortName;      // label under the tray picture and in the views
    int count = 0;          // plates, pinions or springs; 0: the kind's default
    bool flip = false;      // mirror along the axis (closed end on the right)
    int phase = 0;          // plate sets: 1 puts the plates into the gaps of a phase-0 set
};

// Surface look of a solid.
enum class Finish { Metal, Lined, Rubber, Cast };

// A solid of revolution: the ring between rIn and rOut over a0..a1, its centre
// `offsetY` above (negative) or below the axis.
struct Body {
    double a0 = 0, a1 = 0, rIn = 0, rOut = 0;
    QColor colour;
    Finish finish = Finish::Metal;
    double offsetY = 0;
    int outerTeeth = 0;       // gear teeth or lugs on the outer diameter
    int innerTeeth = 0;       // splines in the bore
    bool gap = false;         // open ring (snap ring, band), the gap at the top
    int blades = 0;           // converter blades on the face
    int fingers = 0;          // diaphragm spring fingers
    bool translucent = false; // a case wall the views let the parts inside show through
    enum class Profile { Ring, BowlOpenLeft, BowlOpenRight, ConeUp, ConeDown } profile = Profile::Ring;
};

// Elements parallel to the axis, `count` of them equally spaced on a pitch circle.
struct Satellite {
    enum class Type { Pinion, Coil, Sprag } type = Type::Pinion;
    double a0 = 0, a1 = 0, pitch = 0, radius = 0;
    int count = 0;
    QColor colour;
};

// A bar across the axis (pinion shaft, bevel pinion, apply lug) at axial position
// `a`, from radius r0 to r1; `bothSides` repeats it below the axis.
struct Spoke {
    double a = 0, halfLength = 0, r0 = 0, r1 = 0;
    QColor colour;
    bool bothSides = true;
    bool toothed = false;
};

// A chain around the sprocket on the axis (radius r1) and the one `offsetY` above (radius r2).
struct Chain {
    double a0 = 0, a1 = 0, r1 = 0, r2 = 0, offsetY = 0;
};

struct PartModel {
    std::vector<Body> bodies;
    std::vector<Satellite> satellites;
    std::vector<Spoke> spokes;
    std::vector<Chain> chains;
    // Extent along the axis and across it (half height above and below the axis).
    double minA() const;
    double maxA() const;
    double top() const;     // most negative y
    double bottom() const;  // most positive y
};

PartModel buildModel(const PartShape &shape);

} // namespace art::parts
