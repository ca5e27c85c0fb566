/*
 * Turns a part's shape description into a drawable model of rings (bodies), repeated elements
 * around a pitch circle (satellites), radial spokes and chains. Everything is laid out about the
 * part's centre, with a as the position along the axis and y growing downward, so "top" values are
 * negative. buildModel indexes the Builders table by the shape's kind, passes half the outer and
 * inner diameters and the thickness, and mirrors the result along the axis when the shape is
 * flipped. The builders share helpers for rings, plates, clutch packs, carriers and drums. minA,
 * maxA, top and bottom then measure the finished model's extent along and across the axis.
 */
#include "PartModel.h"

#include "resources/Theme.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace art::parts {

namespace theme = art::theme;

namespace {

// Cast aluminium of cases and converter shells: lighter than machined steel.
const QColor Aluminium{184, 190, 198};
// The parts that stand out from their carriers and plates wear metal shades too,
// never a hue: orange and red are the lessons' colours for driven and held
// members, and a student who has just seen the gear clips reads them so.
const QColor PinionSteel{214, 218, 226};   // polished gear steel: planet and differential pinions
const QColor StatorCast{112, 116, 124};    // the stator's cast wheel, darker than the wheels either side
const QColor SpringSteel{62, 66, 74};      // oil-blackened spring wire

// Puts the two axial ends in order, so callers may pass them either way round. sideGears, for
// instance, passes t / 2 before 0.18 t for its right-hand gear.
Body ring(double a0, double a1, double rIn, double rOut, QColor colour, Finish finish = Finish::Metal)
{
    Body b;
    b.a0 = std::min(a0, a1);
    b.a1 = std::max(a0, a1);
    b.rIn = rIn;
    b.rOut = rOut;
    b.colour = colour;
    b.finish = finish;
    return b;
}

// Plates of a set, spread over the part's thickness; `phase` 1 puts each plate into
// the gap after the corresponding plate of a phase-0 set of the same thickness.
void addPlates(PartModel &m, const PartShape &s, int count, bool lined, int phase)
{
    // Each plate gets half of its 2 * pitch slot, leaving room for a second set. For example, with
    // 3 plates over t = 12, pitch is 2: phase 0 plates start at -6, -2 and 2, phase 1 plates at
    // -4, 0 and 4, and each is 1.8 long.
    const double R = s.outer / 2, ri = s.inner / 2, t = s.thickness;
    const double pitch = t / (2.0 * count);
    for (int i = 0; i < count; ++i) {
        const double a0 = -t / 2 + (2 * i + phase) * pitch;
        if (lined) {
            // Lined plates are toothed on the inside and stop 4 short of the outer radius. Steel
            // plates are toothed on the outside and start 4 beyond the bore. The two kinds
            // therefore grip different members.
            Body b = ring(a0, a0 + pitch * 0.9, ri, R - 4, theme::Friction, Finish::Lined);
            b.innerTeeth = 24;
            m.bodies.push_back(b);
        } else {
            Body b = ring(a0, a0 + pitch * 0.9, ri + 4, R, theme::SteelPart);
            b.outerTeeth = 12;
            m.bodies.push_back(b);
        }
    }
}

void addClutchPack(PartModel &m, double a0, double a1, double rIn, double rOut, int count)
{
    // The pack alternates, starting with steel: even slots are steel with 12 outer teeth, odd
    // slots are lined with 24 inner teeth. So 5 plates give steel, lined, steel, lined, steel, and
    // each plate fills 85 % of its slot.
    const double pitch = (a1 - a0) / count;
    for (int i = 0; i < count; ++i) {
        const double p0 = a0 + i * pitch;
        const bool lined = i % 2 == 1;
        Body b = lined ? ring(p0, p0 + pitch * 0.85, rIn, rOut - 4, theme::Friction, Finish::Lined)
                       : ring(p0, p0 + pitch * 0.85, rIn + 4, rOut, theme::SteelPart);
        (lined ? b.innerTeeth : b.outerTeeth) = lined ? 24 : 12;
        m.bodies.push_back(b);
    }
}

void addCarrier(PartModel &m, double t, double R, double ri, int pinions)
{
    // Side plates are at least 2 thick. For example, t = 30 gives plates of 4.2, and the pinions
    // span the 21.6 between them.
    const double plate = std::max(2.0, t * 0.14);
    m.bodies.push_back(ring(-t / 2, -t / 2 + plate, ri, R * 0.86, theme::SteelPart));
    m.bodies.push_back(ring(t / 2 - plate, t / 2, ri, R * 0.86, theme::SteelPart));
    m.bodies.push_back(ring(-t / 2, t / 2, ri, ri + std::max(3.0, R * 0.08), theme::SteelDark));
    Satellite pin;
    pin.type = Satellite::Type::Pinion;
    pin.a0 = -t / 2 + plate;
    pin.a1 = t / 2 - plate;
    // The pinions reach out to 0.56 R + 0.2 R = 0.76 R, inside the side plates' 0.86 R.
    pin.pitch = R * 0.56;
    pin.radius = R * 0.2;
    pin.count = pinions;
    pin.colour = PinionSteel;
    m.satellites.push_back(pin);
}

// Mirrors the model along the axis.
void mirror(PartModel &m)
{
    // Negating both ends and swapping them keeps a0 at or below a1. For example, [-6, -2] becomes
    // [2, 6]. Radii and offsetY do not change.
    for (Body &b : m.bodies) {
        std::swap(b.a0, b.a1);
        b.a0 = -b.a0;
        b.a1 = -b.a1;
        using P = Body::Profile;
        if (b.profile == P::BowlOpenLeft)
            b.profile = P::BowlOpenRight;
        else if (b.profile == P::BowlOpenRight)
            b.profile = P::BowlOpenLeft;
    }
    for (Satellite &s : m.satellites) {
        std::swap(s.a0, s.a1);
        s.a0 = -s.a0;
        s.a1 = -s.a1;
    }
    for (Spoke &s : m.spokes)
        s.a = -s.a;
    for (Chain &c : m.chains) {
        std::swap(c.a0, c.a1);
        c.a0 = -c.a0;
        c.a1 = -c.a1;
    }
}

// A drum closed on the left: shell, end wall and hub.
void addDrum(PartModel &m, double t, double R, double ri, double wall, QColor colour, Finish finish)
{
    // The shell has 30 inner teeth along the whole length. The end wall, wall + 1 thick, joins it
    // to a hub that runs from the bore to ri + wall + 2.
    Body shell = ring(-t / 2, t / 2, R - wall, R, colour, finish);
    shell.innerTeeth = 30;
    m.bodies.push_back(shell);
    m.bodies.push_back(ring(-t / 2, -t / 2 + wall + 1, ri + wall + 2, R - wall, colour, finish));
    // The hub reaches max(0.35 t, 2 * wall) from the left end. For example, t = 40 with wall 3
    // gives 14.
    m.bodies.push_back(ring(-t / 2, -t / 2 + std::max(t * 0.35, wall * 2), ri, ri + wall + 2, colour, finish));
}

// A part's bodies, satellites, spokes and chains from its description, drawn
// about the part's centre: R is half the outer diameter, ri half the bore, t the
// length along the axis.
using Builder = void (*)(PartModel &m, const PartShape &s, double R, double ri, double t);

// The description's count, or the kind's usual number when it gives none.
int countOr(const PartShape &s, int fallback) { return s.count > 0 ? s.count : fallback; }

void piston(PartModel &m, const PartShape &s, double R, double ri, double t)
{
    // The rim is at least 4 thick. For example, R = 60 and ri = 20 give 4.8.
    const double rim = std::max(4.0, (R - ri) * 0.12);
    m.bodies.push_back(ring(-t / 2, t / 2, R - rim, R, theme::SteelPart));
    m.bodies.push_back(ring(-t / 2, -t / 2 + std::max(2.5, t * 0.35), ri + rim, R - rim, theme::SteelPart));
    m.bodies.push_back(ring(-t / 2, t / 2, ri, ri + rim, theme::SteelPart));
    // Lip seals on both diameters, on the side the oil pushes on.
    m.bodies.push_back(ring(-t / 2 + 1, -t / 2 + 4, R - 1, R + 1.5, theme::Rubber, Finish::Rubber));
    m.bodies.push_back(ring(-t / 2 + 1, -t / 2 + 4, ri - 1.5, ri + 1, theme::Rubber, Finish::Rubber));
}

void seal(PartModel &m, const PartShape &s, double R, double ri, double t)
{
    m.bodies.push_back(ring(-t / 2, t / 2, ri, R, theme::Rubber, Finish::Rubber));
}

void springPack(PartModel &m, const PartShape &s, double R, double ri, double t)
{
    const double plate = std::max(1.5, t * 0.12);
    m.bodies.push_back(ring(-t / 2, -t / 2 + plate, ri, R, theme::SteelPart));
    m.bodies.push_back(ring(t / 2 - plate, t / 2, ri, R, theme::SteelPart));
    Satellite coil;
    coil.type = Satellite::Type::Coil;
    coil.a0 = -t / 2 + plate;
    coil.a1 = t / 2 - plate;
    // The coils sit midway between bore and rim. For example, R = 50 and ri = 30 put them on a
    // pitch of 40 with radius 4, so 12 coils by default.
    coil.pitch = (R + ri) / 2;
    coil.radius = std::max(2.5, (R - ri) * 0.2);
    coil.count = countOr(s, 12);
    coil.colour = SpringSteel;
    m.satellites.push_back(coil);
}

void snapRing(PartModel &m, const PartShape &s, double R, double ri, double t)
{
    Body b = ring(-t / 2, t / 2, ri, R, theme::SteelDark);
    // gap marks the ring as split, a flag this builder shares with the band.
    b.gap = true;
    m.bodies.push_back(b);
}

void frictionPlates(PartModel &m, const PartShape &s, double R, double ri, double t)
{
    addPlates(m, s, countOr(s, 3), true, s.phase);
}

void steelPlates(PartModel &m, const PartShape &s, double R, double ri, double t)
{
    addPlates(m, s, countOr(s, 3), false, s.phase);
}

void clutchPack(PartModel &m, const PartShape &s, double R, double ri, double t)
{
    addClutchPack(m, -t / 2, t / 2, ri, R, countOr(s, 5));
}

void pressurePlate(PartModel &m, const PartShape &s, double R, double ri, double t)
{
    Body b = ring(-t / 2, t / 2, ri, R, theme::SteelPart);
    b.outerTeeth = 16;
    m.bodies.push_back(b);
}

void diaphragmSpring(PartModel &m, const PartShape &s, double R, double ri, double t)
{
    Body b = ring(-t / 2, t / 2, ri, R, theme::SteelDark);
    b.profile = Body::Profile::ConeUp;
    // A coned body carrying countOr fingers, 18 when the description gives no count.
    b.fingers = countOr(s, 18);
    m.bodies.push_back(b);
}

void drum(PartModel &m, const PartShape &s, double R, double ri, double t)
{
    addDrum(m, t, R, ri, std::max(3.0, R * 0.05), theme::SteelPart, Finish::Metal);
}

void housing(PartModel &m, const PartShape &s, double R, double ri, double t)
{
    addDrum(m, t, R, ri, std::max(5.0, R * 0.08), Aluminium, Finish::Cast);
}

void carrier(PartModel &m, const PartShape &s, double R, double ri, double t)
{
    addCarrier(m, t, R, ri, countOr(s, 4));
}

void sunGear(PartModel &m, const PartShape &s, double R, double ri, double t)
{
    Body gear = ring(-t / 2, t / 2, ri, R, theme::SteelPart);
    gear.outerTeeth = countOr(s, 18);
    gear.innerTeeth = 12;
    m.bodies.push_back(gear);
}

void sunShaft(PartModel &m, const PartShape &s, double R, double ri, double t)
{
    // The gear takes at most 28 along the axis: t = 100 gives 18, t = 200 is capped at 28. The
    // shaft continues from the gear's end to the right end, and splines cover the last 60 % of a
    // gear length.
    const double gearLength = std::min(t * 0.18, 28.0);
    Body gear = ring(-t / 2, -t / 2 + gearLength, ri, R, theme::SteelPart);
    gear.outerTeeth = countOr(s, 16);
    m.bodies.push_back(gear);
    Body shaft = ring(-t / 2 + gearLength, t / 2, 0, std::max(4.0, R * 0.32), theme::SteelPart);
    m.bodies.push_back(shaft);
    Body splines = ring(t / 2 - gearLength * 0.6, t / 2, 0, std::max(5.0, R * 0.4), theme::SteelDark);
    splines.outerTeeth = 14;
    m.bodies.push_back(splines);
}

void sunDrum(PartModel &m, const PartShape &s, double R, double ri, double t)
{
    const double wall = std::max(3.0, R * 0.05);
    // Shell and right-hand end wall, with a toothed sun hub that starts 20 % of the length in from
    // the left end.
    m.bodies.push_back(ring(-t / 2, t / 2, R - wall, R, theme::SteelPart));
    m.bodies.push_back(ring(t / 2 - wall - 1, t / 2, ri + 10, R - wall, theme::SteelPart));
    Body sun = ring(-t / 2 + t * 0.2, t / 2, ri, ri + 10, theme::SteelDark);
    sun.outerTeeth = 16;
    m.bodies.push_back(sun);
}

void ringGear(PartModel &m, const PartShape &s, double R, double ri, double t)
{
    // The ring is at least 5 thick, or 0.1 R when that is larger, with 40 inner teeth by default.
    Body b = ring(-t / 2, t / 2, R - std::max(5.0, R * 0.1), R, theme::SteelPart);
    b.innerTeeth = countOr(s, 40);
    m.bodies.push_back(b);
}

void planetarySet(PartModel &m, const PartShape &s, double R, double ri, double t)
{
    // The carrier is built at 0.8 t and 0.85 R, so its plates, which reach 0.85 * 0.86 R = 0.731
    // R, stay inside the ring gear starting at 0.86 R. The sun sticks out 4 past each end.
    addCarrier(m, t * 0.8, R * 0.85, ri, countOr(s, 4));
    Body ringGear = ring(-t / 2, t / 2, R * 0.86, R, theme::SteelPart);
    ringGear.innerTeeth = 40;
    m.bodies.push_back(ringGear);
    Body sun = ring(-t / 2 - 4, t / 2 + 4, ri * 0.6, ri + 2, theme::SteelDark);
    sun.outerTeeth = 14;
    m.bodies.push_back(sun);
}

void band(PartModel &m, const PartShape &s, double R, double ri, double t)
{
    // A 3-thick steel band outside a 2.5-thick lining. Both carry gap.
    Body band = ring(-t / 2, t / 2, R - 3, R, theme::SteelDark);
    band.gap = true;
    m.bodies.push_back(band);
    Body lining = ring(-t / 2, t / 2, R - 5.5, R - 3, theme::Friction, Finish::Lined);
    lining.gap = true;
    m.bodies.push_back(lining);
    // The apply lugs stand up at the band's gap, at the top.
    Spoke lug;
    // The lug is marked as not on both sides, so bottom() ignores it and it counts only toward
    // top().
    lug.halfLength = t / 2;
    lug.r0 = R - 1;
    lug.r1 = R + std::max(5.0, R * 0.1);
    lug.colour = theme::SteelDark;
    lug.bothSides = false;
    m.spokes.push_back(lug);
}

void oneWayClutch(PartModel &m, const PartShape &s, double R, double ri, double t)
{
    // The races are at least 3 thick. The sprags fill 40 % of the space left between the races.
    const double race = std::max(3.0, (R - ri) * 0.2);
    m.bodies.push_back(ring(-t / 2, t / 2, R - race, R, theme::SteelPart));
    Body inner = ring(-t / 2, t / 2, ri, ri + race, theme::SteelPart);
    inner.innerTeeth = 16;
    m.bodies.push_back(inner);
    Satellite sprag;
    sprag.type = Satellite::Type::Sprag;
    sprag.a0 = -t / 2 + 1;
    sprag.a1 = t / 2 - 1;
    sprag.pitch = (R + ri) / 2;
    sprag.radius = std::max(2.0, (R - ri - 2 * race) * 0.4);
    sprag.count = countOr(s, 18);
    sprag.colour = theme::SteelDark;
    m.satellites.push_back(sprag);
}

void chainDrive(PartModel &m, const PartShape &s, double R, double ri, double t)
{
    // The driven sprocket sits above the drive sprocket on the axis; the part's
    // outer diameter is the height of the whole drive.
    const double r = s.outer / 4 - 1;
    const double offset = -(s.outer / 2 - 2);
    Body drive = ring(-t / 2, t / 2, ri, r, theme::SteelPart);
    drive.outerTeeth = 22;
    m.bodies.push_back(drive);
    Body driven = drive;
    driven.offsetY = offset;
    m.bodies.push_back(driven);
    Chain chain;
    chain.a0 = -t / 2 - 1;
    chain.a1 = t / 2 + 1;
    chain.r1 = r + 1;
    chain.r2 = r + 1;
    chain.offsetY = offset;
    m.chains.push_back(chain);
}

void differential(PartModel &m, const PartShape &s, double R, double ri, double t)
{
    const double wall = std::max(3.0, R * 0.05);
    // The cast case reaches only to 0.7 R. The parking teeth, on the right-hand 20 % of the
    // length, carry the outline out to R.
    m.bodies.push_back(ring(-t / 2, t / 2, R * 0.7 - wall, R * 0.7, Aluminium, Finish::Cast));
    m.bodies.push_back(ring(-t / 2, -t / 2 + wall, ri, R * 0.7, Aluminium, Finish::Cast));
    m.bodies.push_back(ring(t / 2 - wall, t / 2, ri, R * 0.7, Aluminium, Finish::Cast));
    Body park = ring(t / 2 - t * 0.2, t / 2, R * 0.7, R, theme::SteelDark);
    park.outerTeeth = 20;
    m.bodies.push_back(park);
    for (double side : {-1.0, 1.0}) {
        // Side gears sit from 0.12 t to 0.3 t on each side of the middle, with room for the pinion
        // spokes between them.
        Body sideGear = ring(side * t * 0.12, side * t * 0.3, ri, R * 0.34, theme::SteelPart);
        sideGear.outerTeeth = 14;
        m.bodies.push_back(sideGear);
    }
    Spoke shaft{0, std::max(2.0, R * 0.05), 0, R * 0.7, theme::SteelDark, true, false};
    m.spokes.push_back(shaft);
    Spoke pinion{0, R * 0.12, R * 0.36, R * 0.56, PinionSteel, true, true};
    m.spokes.push_back(pinion);
}

void sideGears(PartModel &m, const PartShape &s, double R, double ri, double t)
{
    for (double side : {-1.0, 1.0}) {
        // The left gear runs from -t / 2 to -0.18 t and the right gear mirrors it. ring orders
        // each pair of ends, and the cone profile is chosen by side.
        Body gear = ring(side * t / 2, side * t * 0.18, ri, R, theme::SteelPart);
        gear.outerTeeth = countOr(s, 14);
        gear.innerTeeth = 12;
        gear.profile = side < 0 ? Body::Profile::ConeDown : Body::Profile::ConeUp;
        m.bodies.push_back(gear);
    }
}

void bevelPinions(PartModel &m, const PartShape &s, double R, double ri, double t)
{
    // A pinion spoke on each side of the axis around a thin central hub 3 long.
    m.spokes.push_back(Spoke{0, t / 2, ri, R, PinionSteel, true, true});
    m.bodies.push_back(ring(-1.5, 1.5, 0, ri, theme::SteelDark));
}

void crossShaft(PartModel &m, const PartShape &s, double R, double ri, double t)
{
    m.spokes.push_back(Spoke{0, t / 2, 0, R, theme::SteelPart, true, false});
}

void parkGear(PartModel &m, const PartShape &s, double R, double ri, double t)
{
    Body gear = ring(-t / 2, t / 2, ri, R, theme::SteelDark);
    gear.outerTeeth = countOr(s, 14);
    m.bodies.push_back(gear);
}

void converterWheel(PartModel &m, const PartShape &s, double R, double ri, double t)
{
    // Pump and Turbine share this builder. The pump is cast aluminium opening left with a hub
    // reaching 10 past the right face. The turbine is steel opening right with a hub along its own
    // length.
    const bool pump = s.kind == Kind::Pump;
    Body shell = ring(-t / 2, t / 2, ri + 4, R, pump ? Aluminium : theme::SteelPart, pump ? Finish::Cast : Finish::Metal);
    shell.profile = pump ? Body::Profile::BowlOpenLeft : Body::Profile::BowlOpenRight;
    shell.blades = countOr(s, 26);
    m.bodies.push_back(shell);
    Body hub = pump ? ring(0, t / 2 + 10, ri, ri + 4, theme::SteelDark)
                    : ring(-t / 2, t / 2, ri, ri + 4, theme::SteelDark);
    hub.innerTeeth = 16;
    m.bodies.push_back(hub);
}

void stator(PartModel &m, const PartShape &s, double R, double ri, double t)
{
    // The cast wheel starts 5 out from the bore, where a steel hub ring fills the gap.
    Body wheel = ring(-t / 2, t / 2, ri + 5, R, StatorCast, Finish::Cast);
    wheel.blades = countOr(s, 14);
    m.bodies.push_back(wheel);
    m.bodies.push_back(ring(-t / 2, t / 2, ri, ri + 5, theme::SteelPart));
}

void lockUpPlate(PartModel &m, const PartShape &s, double R, double ri, double t)
{
    m.bodies.push_back(ring(-t / 2 + 1.5, t / 2, ri, R, theme::SteelPart));
    // The lining covers the outer 22 % of the radius on the left face. The damper springs stand
    // off the right face by at least 4.
    m.bodies.push_back(ring(-t / 2, -t / 2 + 1.5, R * 0.78, R, theme::Friction, Finish::Lined));
    Satellite damper;
    damper.type = Satellite::Type::Coil;
    damper.a0 = t / 2;
    damper.a1 = t / 2 + std::max(4.0, t * 0.8);
    damper.pitch = R * 0.5;
    damper.radius = std::max(3.0, R * 0.07);
    damper.count = countOr(s, 8);
    damper.colour = SpringSteel;
    m.satellites.push_back(damper);
}

void shaft(PartModel &m, const PartShape &s, double R, double ri, double t)
{
    // A solid shaft, or a sleeve when it has a bore; splines at both ends.
    m.bodies.push_back(ring(-t / 2, t / 2, ri, R * 0.8, theme::SteelPart));
    for (double end : {-1.0, 1.0}) {
        Body splines = ring(end * t / 2, end * (t / 2 - std::min(14.0, t * 0.12)), ri, R, theme::SteelDark);
        splines.outerTeeth = 12;
        m.bodies.push_back(splines);
    }
}

void transaxleCase(PartModel &m, const PartShape &s, double R, double ri, double t)
{
    const double wall = std::max(4.0, R * 0.05);
    m.bodies.push_back(ring(-t / 2, t / 2, R - wall, R, Aluminium, Finish::Cast));
    // Open flange on the left, bearing web on the right, a rib between.
    m.bodies.push_back(ring(-t / 2, -t / 2 + wall * 2, R * 0.84, R, Aluminium, Finish::Cast));
    // The right-hand web closes the case down to the bore. The rib sits 30 % of the length in from
    // the left.
    m.bodies.push_back(ring(t / 2 - wall * 1.5, t / 2, ri, R - wall, Aluminium, Finish::Cast));
    m.bodies.push_back(ring(-t / 2 + t * 0.3, -t / 2 + t * 0.3 + wall, R - wall * 2.5, R - wall, Aluminium, Finish::Cast));
    // Only bodies are made translucent, and the model comes in empty, so this covers exactly the
    // case's four rings. The bosses added next are spokes and stay opaque.
    for (Body &b : m.bodies)
        b.translucent = true;
    // Mounting bosses on the outside.
    for (double at : {-0.3, 0.1, 0.4})
        m.spokes.push_back(Spoke{t * at, std::max(3.0, t * 0.025), R - 1, R + std::max(4.0, R * 0.06), Aluminium.darker(115), true, false});
}

void clutchAssembly(PartModel &m, const PartShape &s, double R, double ri, double t)
{
    const double wall = std::max(3.0, R * 0.05);
    addDrum(m, t, R, ri, wall, theme::SteelPart, Finish::Metal);
    // The piston sits just inside the drum's end wall. The plate pack fills from 0.15 t past the
    // piston to 2 short of the right end, between 0.55 R and the shell.
    const double piston = std::max(3.0, t * 0.15);
    const double a = -t / 2 + wall + 1.5;
    m.bodies.push_back(ring(a, a + piston, ri + wall + 3, R - wall - 0.5, theme::SteelDark));
    addClutchPack(m, a + piston + t * 0.15, t / 2 - 2, R * 0.55, R - wall - 0.5, countOr(s, 5));
}

// The builders, one per kind, in the order of Kind.
struct KindBuilder {
    Kind kind;
    Builder build;
};
// buildModel indexes this table by the numeric value of the kind, so entry i must be the builder
// for Kind(i). A new kind needs an entry at its position and a larger array size.
constexpr std::array<KindBuilder, 32> Builders{{
    {Kind::Piston, piston},
    {Kind::Seal, seal},
    {Kind::SpringPack, springPack},
    {Kind::SnapRing, snapRing},
    {Kind::FrictionPlates, frictionPlates},
    {Kind::SteelPlates, steelPlates},
    {Kind::ClutchPack, clutchPack},
    {Kind::PressurePlate, pressurePlate},
    {Kind::DiaphragmSpring, diaphragmSpring},
    {Kind::Drum, drum},
    {Kind::Housing, housing},
    {Kind::Carrier, carrier},
    {Kind::SunGear, sunGear},
    {Kind::SunShaft, sunShaft},
    {Kind::SunDrum, sunDrum},
    {Kind::RingGear, ringGear},
    {Kind::PlanetarySet, planetarySet},
    {Kind::Band, band},
    {Kind::OneWayClutch, oneWayClutch},
    {Kind::ChainDrive, chainDrive},
    {Kind::Differential, differential},
    {Kind::SideGears, sideGears},
    {Kind::BevelPinions, bevelPinions},
    {Kind::CrossShaft, crossShaft},
    {Kind::ParkGear, parkGear},
    {Kind::Pump, converterWheel},
    {Kind::Turbine, converterWheel},
    {Kind::Stator, stator},
    {Kind::LockUpPlate, lockUpPlate},
    {Kind::Shaft, shaft},
    {Kind::Case, transaxleCase},
    {Kind::ClutchAssembly, clutchAssembly},
}};

constexpr bool inKindOrder()
{
    for (std::size_t i = 0; i < Builders.size(); ++i)
        if (Builders[i].kind != Kind(i))
            return false;
    return true;
}
// Compile-time check that entry i is Kind(i). It catches reordering or a missed kind whenever the
// array still has 32 entries.
static_assert(inKindOrder(), "one builder per kind, in the order of Kind");

} // namespace

PartModel buildModel(const PartShape &s)
{
    PartModel m;
    // A kind outside the table's 32 entries has no builder.
    Builders[std::size_t(s.kind)].build(m, s, s.outer / 2, s.inner / 2, s.thickness);
    // Mirroring after building lets every builder draw one orientation only.
    if (s.flip)
        mirror(m);
    return m;
}

double PartModel::minA() const
{
    // Starts from a large value so that any element lowers it. A model with no elements returns
    // 1e9, and maxA returns -1e9.
    double v = 1e9;
    for (const Body &b : bodies)
        v = std::min(v, b.a0);
    for (const Satellite &s : satellites)
        v = std::min(v, s.a0);
    for (const Spoke &s : spokes)
        v = std::min(v, s.a - s.halfLength);
    for (const Chain &c : chains)
        v = std::min(v, c.a0);
    return v;
}

double PartModel::maxA() const
{
    double v = -1e9;
    for (const Body &b : bodies)
        v = std::max(v, b.a1);
    for (const Satellite &s : satellites)
        v = std::max(v, s.a1);
    for (const Spoke &s : spokes)
        v = std::max(v, s.a + s.halfLength);
    for (const Chain &c : chains)
        v = std::max(v, c.a1);
    return v;
}

double PartModel::top() const
{
    // Starts at 0, so the axis line always lies within top to bottom, even for parts that sit
    // entirely on one side. Satellites and spokes count as extending from the axis.
    double v = 0;
    for (const Body &b : bodies)
        v = std::min(v, b.offsetY - b.rOut);
    for (const Satellite &s : satellites)
        v = std::min(v, -(s.pitch + s.radius));
    for (const Spoke &s : spokes)
        v = std::min(v, -s.r1);
    for (const Chain &c : chains)
        v = std::min(v, c.offsetY - c.r2);
    return v;
}

double PartModel::bottom() const
{
    double v = 0;
    for (const Body &b : bodies)
        v = std::max(v, b.offsetY + b.rOut);
    for (const Satellite &s : satellites)
        v = std::max(v, s.pitch + s.radius);
    // Spokes that stand on one side only lie above the axis, so they add nothing below it.
    for (const Spoke &s : spokes)
        v = std::max(v, s.bothSides ? s.r1 : 0.0);
    // Chains count from the axis down to r1, while top() uses offsetY - r2, for the sprocket
    // raised above the axis.
    for (const Chain &c : chains)
        v = std::max(v, c.r1);
    return v;
}

} // namespace art::parts
