// Consistency of the eight exercise definitions: geometry inside the screen, the
// tray shape, one entry per part in every per-part table, views for 0 … N parts.
#include "ExerciseDefinition.h"

#include <QRect>
#include <QSet>
#include <QTest>

using namespace assembly;

namespace {
const QRect workArea(0, 0, 12000, 9000);   // twips
QRect rect(const TwipsRect &r) { return QRect(r.left, r.top, r.width, r.height); }
}

class CatalogueTest : public QObject {
    Q_OBJECT
private slots:
    void eightExercisesByName();
    void definition_data();
    void definition();
};

void CatalogueTest::eightExercisesByName()
{
    const QStringList expected = {"frmzpxgear", "frmzpc4", "frmzpBianjuqi", "frmzpc2",
                                  "frmzpcsq", "frmzpc1c3", "frmzc_wk", "frmzpassemble"};
    QStringList names;
    for (const ExerciseDefinition *d : allExercises())
        names << d->window;
    QCOMPARE(names, expected);
    for (const QString &name : expected)
        QCOMPARE(exerciseDefinition(name)->window, name);
    QVERIFY(exerciseDefinition(QStringLiteral("frmzpxgear_test")) == nullptr);
    QVERIFY(exerciseDefinition(QString()) == nullptr);
}

void CatalogueTest::definition_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("parts");
    QTest::addColumn<int>("maximum");
    QTest::newRow("planetary") << "frmzpxgear" << 4 << 60;
    QTest::newRow("c4") << "frmzpc4" << 5 << 75;
    QTest::newRow("torque-converter") << "frmzpBianjuqi" << 5 << 75;
    QTest::newRow("c2") << "frmzpc2" << 8 << 120;
    QTest::newRow("differential") << "frmzpcsq" << 8 << 120;
    QTest::newRow("c1c3") << "frmzpc1c3" << 15 << 225;
    QTest::newRow("transaxle-housing") << "frmzc_wk" << 12 << 180;
    QTest::newRow("transaxle-clutches") << "frmzpassemble" << 12 << 180;
}

void CatalogueTest::definition()
{
    QFETCH(QString, window);
    QFETCH(int, parts);
    QFETCH(int, maximum);
    const ExerciseDefinition *d = exerciseDefinition(window);
    QVERIFY(d);
    const int n = d->partCount();
    QCOMPARE(n, parts);
    QCOMPARE(d->maximumScore(), maximum);
    QVERIFY(d->scoreTail.contains(QStringLiteral("/%1").arg(maximum)));

    // The tray: R x C = N, one Left per column, one frame per column and slot.
    QCOMPARE(d->trayRows * d->trayColumns, n);
    QCOMPARE(int(d->columnLeft.size()), d->trayColumns);
    QCOMPARE(int(d->shape3Lefts.size()), d->trayColumns);
    QCOMPARE(int(d->shape3Tops.size()), d->trayRows);
    for (int k = 0; k < n; ++k) {
        const PartDefinition &p = d->parts[k];
        QVERIFY2(!p.partName.isEmpty() && !p.progressName.isEmpty(), qPrintable(QString::number(k)));
        QVERIFY(p.width > 0 && p.height > 0);
        QVERIFY2(workArea.contains(rect(p.target)), qPrintable(QStringLiteral("target %1").arg(k)));
        const int column = k / d->trayRows;
        for (int slot = 1; slot <= d->trayRows; ++slot) {
            const QRect inTray(d->columnLeft[column], d->firstTop + (slot - 1) * d->rowSpacing,
                               p.width, p.height);
            QVERIFY2(workArea.contains(inTray), qPrintable(QStringLiteral("part %1 slot %2").arg(k).arg(slot)));
        }
    }
    for (int left : d->shape3Lefts)
        for (int top : d->shape3Tops)
            QVERIFY(workArea.contains(QRect(left, top, d->shape3Width, d->shape3Height)));
    for (const TwipsRect &r : {d->label1, d->label3, d->shape2, d->shape5})
        QVERIFY(workArea.contains(rect(r)));

    // Pictures: one fitted picture per part, views for 0 … N parts or none at all;
    // from one part on, the main view of a state is the picture of that state.
    QCOMPARE(int(d->fittedPicture.size()), n);
    QVERIFY(d->initialPicture > 0);
    QVERIFY(d->views.empty() || int(d->views.size()) == n + 1);
    for (int v = 1; v < int(d->views.size()); ++v) {
        const ViewTriple &t = d->views[v];
        const int fitted = d->fittedPicture[v - 1];
        QVERIFY2(t.a == fitted || t.b == fitted || t.c == fitted, qPrintable(QString::number(v)));
    }
    for (char marker : {d->initialViewMarker, d->pressViewMarker})
        QVERIFY(marker == '0' || marker == '1' || marker == '2');
    for (int step : d->viewStepAfterCompletion)
        QVERIFY(step >= 0 && step <= n);
    if (d->partPictureBase > 0)
        QVERIFY(d->partPictureBase + n - 1 < 1000);

    // Every requirement head has the planetary exercise's form: the title, then the rules.
    const ExerciseDefinition *planetary = exerciseDefinition(QStringLiteral("frmzpxgear"));
    const QString rules = planetary->requirementHead.mid(planetary->title.size());
    QVERIFY(d->requirementHead.endsWith(rules));
    QVERIFY(d->scoreHead.endsWith(QChar(0xFF1A)));
    QVERIFY(!d->title.isEmpty());
}

QTEST_APPLESS_MAIN(CatalogueTest)
#include "tst_catalogue.moc"
