// The gear train's speeds, computed from the tooth table, give the ratios the
// lessons teach, and every gear's state is one the train can actually take.
#include "transaxle/GearTrain.h"

#include <QtTest>

using namespace transaxle;

Q_DECLARE_METATYPE(transaxle::Gear)

class tst_GearTrain : public QObject {
    Q_OBJECT
private slots:
    void ratios_data()
    {
        QTest::addColumn<Gear>("gear");
        QTest::addColumn<double>("taught");
        QTest::newRow("first-both-sets") << Gear::First << 2.921;
        QTest::newRow("second-reaction-set") << Gear::Second << 1.568;
        QTest::newRow("third-locked-up") << Gear::Third << 1.0;
        QTest::newRow("fourth-overdrive") << Gear::Fourth << 0.705;
        QTest::newRow("reverse-opposite-sense") << Gear::Reverse << -2.385;
    }
    void ratios()
    {
        QFETCH(Gear, gear);
        QFETCH(double, taught);
        const double r = ratio(gear);
        QVERIFY2(std::abs(r / taught - 1) < 0.005,
                 qPrintable(QStringLiteral("%1: %2 against %3").arg(gearName(gear)).arg(r).arg(taught)));
    }

    // The speeds solve every set's equation, with the driven members at input
    // speed and the held ones still: the model is the train, not a table of ratios.
    void speedsObeyEverySet_data() { ratios_data(); }
    void speedsObeyEverySet()
    {
        QFETCH(Gear, gear);
        const Speeds s = memberSpeeds(gear);
        const ToothTable &t = teeth();
        auto check = [](const PlanetarySet &set, double sun, double carrier, double ring) {
            return std::abs(sun * set.sun + ring * set.ring - carrier * (set.sun + set.ring)) < 1e-9;
        };
        QVERIFY(check(t.input, s[int(Member::InputSun)], s[int(Member::InputCarrier)], s[int(Member::InputRing)]));
        QVERIFY(check(t.reaction, s[int(Member::ReactionSun)], s[int(Member::InputRing)], s[int(Member::InputCarrier)]));
        QVERIFY(check(t.finalDrive, s[int(Member::InputRing)], s[int(Member::FinalCarrier)], 0.0));
        const GearState state = gearState(gear);
        for (Member m : state.driven)
            QCOMPARE(s[int(m)], 1.0);
        for (Member m : state.held)
            QCOMPARE(s[int(m)], 0.0);
        QVERIFY(std::abs(s[int(Member::FinalCarrier)] * finalDriveRatio() - s[int(Member::InputRing)]) < 1e-9);
    }

    void toothCountsMesh()
    {
        const ToothTable &t = teeth();
        for (const PlanetarySet &set : {t.input, t.reaction, t.finalDrive}) {
            QCOMPARE(set.ring, set.sun + 2 * set.planet);
            QVERIFY(set.planets > 0);
            QCOMPARE((set.sun + set.ring) % set.planets, 0);
        }
    }

    void thirdTurnsEveryMemberTogether()
    {
        const Speeds s = memberSpeeds(Gear::Third);
        for (int m = 0; m < int(Member::FinalCarrier); ++m)
            QVERIFY(std::abs(s[m] - 1.0) < 1e-9);
        const PlanetarySet &input = teeth().input;
        QVERIFY(std::abs(planetSpin(input, 1.0, 1.0) - 1.0) < 1e-9);   // pinions do not turn on their pins
    }
};

QTEST_GUILESS_MAIN(tst_GearTrain)
#include "tst_geartrain.moc"
