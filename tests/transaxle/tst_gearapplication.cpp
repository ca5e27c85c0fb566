// The gear table agrees with itself: what each gear applies drives and holds the
// members the table names, and the solenoid states route oil to exactly the
// hydraulic elements it applies.
#include "transaxle/GearApplication.h"
#include "tests/transaxle/GearRows.h"

#include <QTest>
#include <algorithm>

using namespace transaxle;

// These let the data columns of couplingCatchesAWrongCombination_data hold element and member
// lists.
Q_DECLARE_METATYPE(std::vector<transaxle::Element>)
Q_DECLARE_METATYPE(std::vector<transaxle::Member>)

namespace {

// Takes the vector by value and returns a sorted copy, so the caller's list keeps its order.
template <typename T>
std::vector<T> sorted(std::vector<T> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// Joins the names with commas so that a failing QCOMPARE prints readable lists. The comparison is
// order-sensitive, which is why callers sort both sides first.
QString names(const std::vector<Member> &members)
{
    QStringList out;
    for (Member m : members)
        out << memberName(m);
    return out.join(QLatin1Char(','));
}

QString names(const std::vector<Element> &elements)
{
    QStringList out;
    for (Element e : elements)
        out << elementName(e);
    return out.join(QLatin1Char(','));
}

} // namespace

class TestGearApplication : public QObject {
    Q_OBJECT
private slots:
    void appliedElementsGiveTheMembers_data() { addGearRows(); }
    void appliedElementsGiveTheMembers();
    void solenoidsFeedExactlyTheAppliedClutchesAndBands_data() { addGearRows(); }
    void solenoidsFeedExactlyTheAppliedClutchesAndBands();
    void solenoidStatesAndValves_data();
    void solenoidStatesAndValves();
    void couplingCatchesAWrongCombination_data();
    void couplingCatchesAWrongCombination();
};

void TestGearApplication::appliedElementsGiveTheMembers()
{
    QFETCH(Gear, gear);
    const GearApplication &row = gearApplication(gear);
    QCOMPARE(row.gear, gear);
    // The coupling is worked out from the applied elements alone, then checked against the driven
    // and held members the table states for the gear.
    const MemberCoupling coupling = couplingOf(row.applied);
    QCOMPARE(names(sorted(coupling.driven)), names(sorted(row.driven)));
    QCOMPARE(names(sorted(coupling.held)), names(sorted(row.held)));
    // Overrunning elements are not counted as carrying torque.
    for (Element e : row.overrunning)
        QVERIFY2(!isApplied(gear, e), qPrintable(elementName(e)));
}

void TestGearApplication::solenoidsFeedExactlyTheAppliedClutchesAndBands()
{
    QFETCH(Gear, gear);
    std::vector<Element> hydraulic;
    // Collects the hydraulically actuated elements among those applied, in table order.
    for (Element e : gearApplication(gear).applied)
        if (elementInfo(e).actuation == Actuation::Hydraulic)
            hydraulic.push_back(e);
    // Only the expected side is sorted, so elementsFedWithOil must already return its elements in
    // sorted order.
    QCOMPARE(names(elementsFedWithOil(gear)), names(sorted(hydraulic)));
}

void TestGearApplication::solenoidStatesAndValves_data()
{
    QTest::addColumn<Gear>("gear");
    QTest::addColumn<bool>("solenoidA");
    QTest::addColumn<bool>("solenoidB");
    // For example, 2 means the 1-2 and 2-3 valves are up and the 3-4 valve is down.
    QTest::addColumn<int>("valvesUp");   // how many of 1-2, 2-3, 3-4 are upshifted, in order
    QTest::newRow("first-on-on") << Gear::First << true << true << 0;
    // Reverse uses the same solenoid states as first, with no valve up.
    QTest::newRow("reverse-on-on-as-first") << Gear::Reverse << true << true << 0;
    QTest::newRow("second-off-on") << Gear::Second << false << true << 1;
    QTest::newRow("third-off-off") << Gear::Third << false << false << 2;
    QTest::newRow("fourth-on-off") << Gear::Fourth << true << false << 3;
}

void TestGearApplication::solenoidStatesAndValves()
{
    QFETCH(Gear, gear);
    QFETCH(bool, solenoidA);
    QFETCH(bool, solenoidB);
    QFETCH(int, valvesUp);
    QCOMPARE(gearApplication(gear).solenoidA, solenoidA);
    QCOMPARE(gearApplication(gear).solenoidB, solenoidB);
    // The valves are derived only from the two solenoid states, not from the gear itself.
    const ShiftValves v = shiftValves(solenoidA, solenoidB);
    // The valves move up in sequence: a higher valve is never up below a lower one.
    QCOMPARE(v.valve12, valvesUp >= 1);
    QCOMPARE(v.valve23, valvesUp >= 2);
    QCOMPARE(v.valve34, valvesUp >= 3);
}

void TestGearApplication::couplingCatchesAWrongCombination_data()
{
    QTest::addColumn<std::vector<Element>>("applied");
    QTest::addColumn<std::vector<Member>>("driven");
    QTest::addColumn<std::vector<Member>>("held");
    // Each row gives an incomplete or conflicting set of applied elements and the coupling
    // expected from it; the first three name no member at all.
    QTest::newRow("input-clutch-without-sprag-drives-nothing")
        << std::vector<Element>{Element::InputClutch} << std::vector<Member>{} << std::vector<Member>{};
    QTest::newRow("band-without-roller-clutch-holds-no-member")
        << std::vector<Element>{Element::ForwardBand} << std::vector<Member>{} << std::vector<Member>{};
    QTest::newRow("roller-clutch-without-band-holds-no-member")
        << std::vector<Element>{Element::LowRollerClutch} << std::vector<Member>{} << std::vector<Member>{};
    // With the fourth clutch added to the input clutch and sprag, InputSun counts as both driven
    // and held at once.
    QTest::newRow("fourth-clutch-with-input-clutch-ties-up")
        << std::vector<Element>{Element::InputClutch, Element::InputSprag, Element::FourthClutch}
        << std::vector<Member>{Member::InputSun} << std::vector<Member>{Member::InputSun};
}

void TestGearApplication::couplingCatchesAWrongCombination()
{
    QFETCH(std::vector<Element>, applied);
    QFETCH(std::vector<Member>, driven);
    QFETCH(std::vector<Member>, held);
    const MemberCoupling coupling = couplingOf(applied);
    // Neither side is sorted here, so couplingOf's order must match the expected lists.
    QCOMPARE(names(coupling.driven), names(driven));
    QCOMPARE(names(coupling.held), names(held));
}

QTEST_GUILESS_MAIN(TestGearApplication)
#include "tst_gearapplication.moc"
