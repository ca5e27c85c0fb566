// The hourglass guard: the wait cursor while it lives, and the cursor that was
// there before (or none) once it is gone, however its scope is left.
#include "platform/BusyCursor.h"

#include <QtTest>
#include <stdexcept>

namespace {

// The shape of the cursor the whole application shows, or -1 for none of its own.
int overrideShape()
{
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor ? int(cursor->shape()) : -1;
}

} // namespace

class tst_BusyCursor : public QObject {
    Q_OBJECT
private slots:
    void hourglassWhileTheGuardLives_data()
    {
        QTest::addColumn<bool>("underAnother");
        QTest::addColumn<bool>("byException");
        QTest::newRow("plain-scope") << false << false;
        QTest::newRow("left-by-exception") << false << true;
        QTest::newRow("over-another-cursor-gives-it-back") << true << false;
        QTest::newRow("over-another-cursor-left-by-exception") << true << true;
    }
    void hourglassWhileTheGuardLives()
    {
        QFETCH(bool, underAnother);
        QFETCH(bool, byException);
        if (underAnother)
            QGuiApplication::setOverrideCursor(Qt::PointingHandCursor);
        const int before = overrideShape();
        try {
            platform::BusyCursor busy;
            QCOMPARE(overrideShape(), int(Qt::WaitCursor));
            if (byException)
                throw std::runtime_error("the work failed");
        } catch (const std::runtime_error &) {
            QVERIFY(byException);
        }
        QCOMPARE(overrideShape(), before);
        if (underAnother)
            QGuiApplication::restoreOverrideCursor();
        QCOMPARE(overrideShape(), -1);
    }
};

QTEST_MAIN(tst_BusyCursor)
#include "tst_busycursor.moc"
