#include "PartModel.h"

#include "Theme.h"

#include <algorithm>
#include <cmath>

namespace art::parts {

namespace theme = art::theme;

namespace {

// Cast aluminium of cases and converter shells: lighter than machined steel.
const QColor Aluminium{184, 190, 198};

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
    const double R = s.outer / 2, ri = s.inner / 2, t = s.thickness;
    const double pitch = t / (2.0 * count);
    for (int i = 0; i < count; ++i) {
        const double a0 = -t / 2 + (2 * i + phase) * pitch;
        if (lined) {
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
    const double plate = std::max(2.0, t * 0.14);
    m.bodies.push_back(ring(-t / 2, -t / 2 + plate, ri, R * 0.86, theme::SteelPart));
    m.bodies.push_back(ring(t / 2 - plate, t / 2, ri, R * 0.86, theme::SteelPart));
    m.bodies.push_back(ring(-t / 2, t / 2, ri, ri + std::max(3.0, R * 0.08), theme::SteelDark));
    Satellite pin;
    pin.type = Satellite::Type::Pinion;
    pin.a0 = -t / 2 + plate;
    pin.a1 = t / 2 - plate;
    pin.pitch = R * 0.56;
    pin.radius = R * 0.2;
    pin.count = pinions;
    pin.colour = theme::Bronze;
    m.satellites.push_back(pin);
}

// Mirrors the model along the axis.
void mirror(PartModel &m)
{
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
    Body shell = ring(-t / 2, t / 2, R - wall, R, colour, finish);
    shell.innerTeeth = 30;
    m.bodies.push_back(shell);
    m.bodies.push_back(ring(-t / 2, -t / 2 + wall + 1, ri + wall + 2, R - wall, colour, finish));
    m.bodies.push_back(ring(-t / 2, -t / 2 + std::max(t * 0.35, wall * 2), ri, ri + wall + 2, colour, finish));
}

} // namespace

PartModel buildModel(const PartShape &s)
{
    PartModel m;
    const double R = s.outer / 2, ri = s.inner / 2, t = s.thickness;
    auto count = [&](int fallback) { return s.count > 0 ? s.count : fallback; };

    switch (s.kind) {
    case Kind::Piston: {
        const double rim = std::max(4.0, (R - ri) * 0.12);
        m.bodies.push_back(ring(-t / 2, t / 2, R - rim, R, theme::SteelPart));
        m.bodies.push_back(ring(-t / 2, -t / 2 + std::max(2.5, t * 0.35), ri + rim, R - rim, theme::SteelPart));
        m.bodies.push_back(ring(-t / 2, t / 2, ri, ri + rim, theme::SteelPart));
        // Lip seals on both diameters, on the side the oil pushes on.
        m.bodies.push_back(ring(-t / 2 + 1, -t / 2 + 4, R - 1, R + 1.5, theme::Rubber, Finish::Rubber));
        m.bodies.push_back(ring(-t / 2 + 1, -t / 2 + 4, ri - 1.5, ri + 1, theme::Rubber, Finish::Rubber));
        break;
    }
    case Kind::Seal:
        m.bodies.push_back(ring(-t / 2, t / 2, ri, R, theme::Rubber, Finish::Rubber));
        break;
    case Kind::SpringPack: {
        const double plate = std::max(1.5, t * 0.12);
        m.bodies.push_back(ring(-t / 2, -t / 2 + plate, ri, R, theme::SteelPart));
        m.bodies.push_back(ring(t / 2 - plate, t / 2, ri, R, theme::SteelPart));
        Satellite coil;
        coil.type = Satellite::Type::Coil;
        coil.a0 = -t / 2 + plate;
        coil.a1 = t / 2 - plate;
        coil.pitch = (R + ri) / 2;
        coil.radius = std::max(2.5, (R - ri) * 0.2);
        coil.count = count(12);
        coil.colour = theme::Spring;
        m.satellites.push_back(coil);
        break;
    }
    case Kind::SnapRing: {
        Body b = ring(-t / 2, t / 2, ri, R, theme::SteelDark);
        b.gap = true;
        m.bodies.push_back(b);
        break;
    }
    case Kind::FrictionPlates:
        addPlates(m, s, count(3), true, s.phase);
        break;
    case Kind::SteelPlates:
        addPlates(m, s, count(3), false, s.phase);
        break;
    case Kind::ClutchPack:
        addClutchPack(m, -t / 2, t / 2, ri, R, count(5));
        break;
    case Kind::PressurePlate: {
        Body b = ring(-t / 2, t / 2, ri, R, theme::SteelPart);
        b.outerTeeth = 16;
        m.bodies.push_back(b);
        break;
    }
    case Kind::DiaphragmSpring: {
        Body b = ring(-t / 2, t / 2, ri, R, theme::SteelDark);
        b.profile = Body::Profile::ConeUp;
        b.fingers = count(18);
        m.bodies.push_back(b);
        break;
    }
    case Kind::Drum:
        addDrum(m, t, R, ri, std::max(3.0, R * 0.05), theme::SteelPart, Finish::Metal);
        break;
    case Kind::Housing:
        addDrum(m, t, R, ri, std::max(5.0, R * 0.08), Aluminium, Finish::Cast);
        break;
    case Kind::Carrier:
        addCarrier(m, t, R, ri, count(4));
        break;
    case Kind::SunGear: {
        Body gear = ring(-t / 2, t / 2, ri, R, theme::SteelPart);
        gear.outerTeeth = count(18);
        gear.innerTeeth = 12;
        m.bodies.push_back(gear);
        break;
    }
    case Kind::SunShaft: {
        const double gearLength = std::min(t * 0.18, 28.0);
        Body gear = ring(-t / 2, -t / 2 + gearLength, ri, R, theme::SteelPart);
        gear.outerTeeth = count(16);
        m.bodies.push_back(gear);
        Body shaft = ring(-t / 2 + gearLength, t / 2, 0, std::max(4.0, R * 0.32), theme::SteelPart);
        m.bodies.push_back(shaft);
        Body splines = ring(t / 2 - gearLength * 0.6, t / 2, 0, std::max(5.0, R * 0.4), theme::SteelDark);
        splines.outerTeeth = 14;
        m.bodies.push_back(splines);
        break;
    }
    case Kind::SunDrum: {
        const double wall = std::max(3.0, R * 0.05);
        m.bodies.push_back(ring(-t / 2, t / 2, R - wall, R, theme::SteelPart));
        m.bodies.push_back(ring(t / 2 - wall - 1, t / 2, ri + 10, R - wall, theme::SteelPart));
        Body sun = ring(-t / 2 + t * 0.2, t / 2, ri, ri + 10, theme::SteelDark);
        sun.outerTeeth = 16;
        m.bodies.push_back(sun);
        break;
    }
    case Kind::RingGear: {
        Body b = ring(-t / 2, t / 2, R - std::max(5.0, R * 0.1), R, theme::SteelPart);
        b.innerTeeth = count(40);
        m.bodies.push_back(b);
        break;
    }
    case Kind::PlanetarySet: {
        addCarrier(m, t * 0.8, R * 0.85, ri, count(4));
        Body ringGear = ring(-t / 2, t / 2, R * 0.86, R, theme::SteelPart);
        ringGear.innerTeeth = 40;
        m.bodies.push_back(ringGear);
        Body sun = ring(-t / 2 - 4, t / 2 + 4, ri * 0.6, ri + 2, theme::SteelDark);
        sun.outerTeeth = 14;
        m.bodies.push_back(sun);
        break;
    }
    case Kind::Band: {
        Body band = ring(-t / 2, t / 2, R - 3, R, theme::SteelDark);
        band.gap = true;
        m.bodies.push_back(band);
        Body lining = ring(-t / 2, t / 2, R - 5.5, R - 3, theme::Friction, Finish::Lined);
        lining.gap = true;
        m.bodies.push_back(lining);
        // The apply lugs stand up at the band's gap, at the top.
        Spoke lug;
        lug.halfLength = t / 2;
        lug.r0 = R - 1;
        lug.r1 = R + std::max(5.0, R * 0.1);
        lug.colour = theme::SteelDark;
        lug.bothSides = false;
        m.spokes.push_back(lug);
        break;
    }
    case Kind::OneWayClutch: {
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
        sprag.count = count(18);
        sprag.colour = theme::SteelDark;
        m.satellites.push_back(sprag);
        break;
    }
    case Kind::ChainDrive: {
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
        break;
    }
    case Kind::Differential: {
        const double wall = std::max(3.0, R * 0.05);
        m.bodies.push_back(ring(-t / 2, t / 2, R * 0.7 - wall, R * 0.7, Aluminium, Finish::Cast));
        m.bodies.push_back(ring(-t / 2, -t / 2 + wall, ri, R * 0.7, Aluminium, Finish::Cast));
        m.bodies.push_back(ring(t / 2 - wall, t / 2, ri, R * 0.7, Aluminium, Finish::Cast));
        Body park = ring(t / 2 - t * 0.2, t / 2, R * 0.7, R, theme::SteelDark);
        park.outerTeeth = 20;
        m.bodies.push_back(park);
        for (double side : {-1.0, 1.0}) {
            Body sideGear = ring(side * t * 0.12, side * t * 0.3, ri, R * 0.34, theme::SteelPart);
            sideGear.outerTeeth = 14;
            m.bodies.push_back(sideGear);
        }
        Spoke shaft{0, std::max(2.0, R * 0.05), 0, R * 0.7, theme::SteelDark, true, false};
        m.spokes.push_back(shaft);
        Spoke pinion{0, R * 0.12, R * 0.36, R * 0.56, theme::Bronze, true, true};
        m.spokes.push_back(pinion);
        break;
    }
    case Kind::SideGears:
        for (double side : {-1.0, 1.0}) {
            Body gear = ring(side * t / 2, side * t * 0.18, ri, R, theme::SteelPart);
            gear.outerTeeth = count(14);
            gear.innerTeeth = 12;
            gear.profile = side < 0 ? Body::Profile::ConeDown : Body::Profile::ConeUp;
            m.bodies.push_back(gear);
        }
        break;
    case Kind::BevelPinions:
        m.spokes.push_back(Spoke{0, t / 2, ri, R, theme::Bronze, true, true});
        m.bodies.push_back(ring(-1.5, 1.5, 0, ri, theme::SteelDark));
        break;
    case Kind::CrossShaft:
        m.spokes.push_back(Spoke{0, t / 2, 0, R, theme::SteelPart, true, false});
        break;
    case Kind::ParkGear: {
        Body gear = ring(-t / 2, t / 2, ri, R, theme::SteelDark);
        gear.outerTeeth = count(14);
        m.bodies.push_back(gear);
        break;
    }
    case Kind::Pump:
    case Kind::Turbine: {
        const bool pump = s.kind == Kind::Pump;
        Body shell = ring(-t / 2, t / 2, ri + 4, R, pump ? Aluminium : theme::SteelPart, pump ? Finish::Cast : Finish::Metal);
        shell.profile = pump ? Body::Profile::BowlOpenLeft : Body::Profile::BowlOpenRight;
        shell.blades = count(26);
        m.bodies.push_back(shell);
        Body hub = pump ? ring(0, t / 2 + 10, ri, ri + 4, theme::SteelDark)
                        : ring(-t / 2, t / 2, ri, ri + 4, theme::SteelDark);
        hub.innerTeeth = 16;
        m.bodies.push_back(hub);
        break;
    }
    case Kind::Stator: {
        Body wheel = ring(-t / 2, t / 2, ri + 5, R, theme::Bronze, Finish::Cast);
        wheel.blades = count(14);
        m.bodies.push_back(wheel);
        m.bodies.push_back(ring(-t / 2, t / 2, ri, ri + 5, theme::SteelPart));
        break;
    }
    case Kind::LockUpPlate: {
        m.bodies.push_back(ring(-t / 2 + 1.5, t / 2, ri, R, theme::SteelPart));
        m.bodies.push_back(ring(-t / 2, -t / 2 + 1.5, R * 0.78, R, theme::Friction, Finish::Lined));
        Satellite damper;
        damper.type = Satellite::Type::Coil;
        damper.a0 = t / 2;
        damper.a1 = t / 2 + std::max(4.0, t * 0.8);
        damper.pitch = R * 0.5;
        damper.radius = std::max(3.0, R * 0.07);
        damper.count = count(8);
        damper.colour = theme::Spring;
        m.satellites.push_back(damper);
        break;
    }
    case Kind::Shaft: {
        // A solid shaft, or a sleeve when it has a bore; splines at both ends.
        m.bodies.push_back(ring(-t / 2, t / 2, ri, R * 0.8, theme::SteelPart));
        for (double end : {-1.0, 1.0}) {
            Body splines = ring(end * t / 2, end * (t / 2 - std::min(14.0, t * 0.12)), ri, R, theme::SteelDark);
            splines.outerTeeth = 12;
            m.bodies.push_back(splines);
        }
        break;
    }
    case Kind::Case: {
        const double wall = std::max(4.0, R * 0.05);
        m.bodies.push_back(ring(-t / 2, t / 2, R - wall, R, Aluminium, Finish::Cast));
        // Open flange on the left, bearing web on the right, a rib between.
        m.bodies.push_back(ring(-t / 2, -t / 2 + wall * 2, R * 0.84, R, Aluminium, Finish::Cast));
        m.bodies.push_back(ring(t / 2 - wall * 1.5, t / 2, ri, R - wall, Aluminium, Finish::Cast));
        m.bodies.push_back(ring(-t / 2 + t * 0.3, -t / 2 + t * 0.3 + wall, R - wall * 2.5, R - wall, Aluminium, Finish::Cast));
        for (Body &b : m.bodies)
            b.translucent = true;
        // Mounting bosses on the outside.
        for (double at : {-0.3, 0.1, 0.4})
            m.spokes.push_back(Spoke{t * at, std::max(3.0, t * 0.025), R - 1, R + std::max(4.0, R * 0.06), Aluminium.darker(115), true, false});
        break;
    }
    case Kind::ClutchAssembly: {
        const double wall = std::max(3.0, R * 0.05);
        addDrum(m, t, R, ri, wall, theme::SteelPart, Finish::Metal);
        const double piston = std::max(3.0, t * 0.15);
        const double a = -t / 2 + wall + 1.5;
        m.bodies.push_back(ring(a, a + piston, ri + wall + 3, R - wall - 0.5, theme::SteelDark));
        addClutchPack(m, a + piston + t * 0.15, t / 2 - 2, R * 0.55, R - wall - 0.5, count(5));
        break;
    }
    }
    if (s.flip)
        mirror(m);
    return m;
}

double PartModel::minA() const
{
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
    for (const Spoke &s : spokes)
        v = std::max(v, s.bothSides ? s.r1 : 0.0);
    for (const Chain &c : chains)
        v = std::max(v, c.r1);
    return v;
}

} // namespace art::parts
