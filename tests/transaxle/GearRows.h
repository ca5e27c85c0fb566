#pragma once
// One data row per gear, named after it, for tests that check a rule in every
// gear: a `gear` column holding transaxle::Gear.
#include "transaxle/GearTrain.h"

#include <QTest>

Q_DECLARE_METATYPE(transaxle::Gear)

inline void addGearRows()
{
    QTest::addColumn<transaxle::Gear>("gear");
    QTest::newRow("first") << transaxle::Gear::First;
    QTest::newRow("second") << transaxle::Gear::Second;
    QTest::newRow("third") << transaxle::Gear::Third;
    QTest::newRow("fourth") << transaxle::Gear::Fourth;
    QTest::newRow("reverse") << transaxle::Gear::Reverse;
}
