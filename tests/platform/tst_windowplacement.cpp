/*
 * Tests centreOnParent: a dialog owned by a widget inside a window is centred over that top-level
 * window, and the position holds after show; a window without a parent is centred on its screen's
 * available area.
 */
#include "platform/WindowPlacement.h"

#include <QDialog>
#include <QtTest>

using namespace platform;

class TestWindowPlacement : public QObject {
    Q_OBJECT
private slots:
    void childCoversItsParent_data()
    {
        QTest::addColumn<QPoint>("parentAt");
        QTest::addColumn<QSize>("childSize");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("same-size-covers") << QPoint(240, 100) << QSize(800, 600) << QPoint(240, 100);
        // 240 + (800 − 400) / 2 = 440 and 100 + (600 − 300) / 2 = 250; at the same size the child
        // lands exactly on the parent.
        QTest::newRow("smaller-centred") << QPoint(240, 100) << QSize(400, 300) << QPoint(440, 250);
    }
    void childCoversItsParent()
    {
        QFETCH(QPoint, parentAt);
        QFETCH(QSize, childSize);
        QFETCH(QPoint, expected);
        QWidget parent(nullptr, Qt::FramelessWindowHint);
        parent.setFixedSize(800, 600);
        parent.move(parentAt);
        parent.show();
        // Waits until the window system has placed the parent, so its position is real before the
        // child is centred on it.
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        // A child of a control inside the parent is still placed over the parent window.
        QWidget inner(&parent);
        QDialog child(&inner, Qt::FramelessWindowHint | Qt::Dialog);
        child.setFixedSize(childSize);
        centreOnParent(&child);
        QCOMPARE(child.pos(), expected);
        child.show();
        QCOMPARE(child.geometry().topLeft(), expected);
    }

    void withoutParentCentresOnScreen()
    {
        QWidget window(nullptr, Qt::FramelessWindowHint);
        window.setFixedSize(200, 100);
        centreOnParent(&window);
        const QRect screen = window.screen()->availableGeometry();
        // A tolerance of one pixel allows for halving an odd difference in size.
        QVERIFY(qAbs(window.geometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(window.geometry().center().y() - screen.center().y()) <= 1);
    }
};

QTEST_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
