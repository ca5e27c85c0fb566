// Benchmark, not part of CI: a drag of 200 steps across the planetary exercise
// window. Each step is one pointer move delivered to the pressed part (the
// target test and the part's move) followed by a synchronous repaint of what the
// step changed, so the painting is real. Prints the 99th-percentile step time.
//
//   QT_QPA_PLATFORM=offscreen build-<name>/tests/bin/bench_assembly_drag
#include "resources/Bitmaps.h"
#include "assembly/ExerciseWindow.h"
#include "resources/PictureControl.h"
#include "platform/Seams.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <QMouseEvent>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    platform::ScopedSeams seams;
    QPoint pointer;
    platform::seams().randomSeed = [] { return 1u; };

    assembly::ExerciseWindow window(*catalogue::exerciseDefinition(QStringLiteral("frmzpxgear")));
    window.show();
    // Painting happens only once the platform has exposed the window.
    QElapsedTimer waiting;
    waiting.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && waiting.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!window.windowHandle()->isExposed()) {
        std::fprintf(stderr, "the window was never exposed: nothing would be painted\n");
        return 1;
    }
    window.repaint();
    art::PictureControl *part = window.part(0);
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(part->mapToGlobal(QPoint(5, 5))),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(part, &press);
    }

    // Counts the paint events of the dragged part, to prove the repaint is real.
    struct PaintCounter : QObject {
        int count = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                ++count;
            return false;
        }
    } paintCounter;
    part->installEventFilter(&paintCounter);
    int painted = 0;

    constexpr int Steps = 200;
    std::vector<qint64> nanoseconds;
    nanoseconds.reserve(Steps);
    QElapsedTimer clock;
    for (int i = 0; i < Steps; ++i) {
        // Across the window from the left tray to the right, in a gentle wave
        // through the target so the target outline switches on and off.
        const QPoint inWindow(40 + i * 720 / Steps, 300 + (i % 20) * 4);
        pointer = window.mapToGlobal(inWindow);
        const QRect before = part->geometry();
        clock.start();
        QMouseEvent move(QEvent::MouseMove, QPointF(part->mapFromGlobal(pointer)), QPointF(pointer),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(part, &move);
        window.repaint(QRegion(before) | part->geometry() | window.findChild<QWidget *>("Shape1(0)")->geometry());
        nanoseconds.push_back(clock.nsecsElapsed());
        painted += paintCounter.count;
        paintCounter.count = 0;
    }
    std::sort(nanoseconds.begin(), nanoseconds.end());
    const auto ms = [](qint64 ns) { return double(ns) / 1e6; };
    std::printf("part painted in %d of %d steps; assembly picture %s, part picture %s\n", painted, Steps,
                art::hasBitmap(window.engine().screen().picture) ? "drawn" : "missing",
                part->picture().isNull() ? "missing" : "drawn");
    std::printf("drag steps: %d, median %.3f ms, p99 %.3f ms, max %.3f ms (goal: p99 <= 2 ms)\n", Steps,
                ms(nanoseconds[Steps / 2]), ms(nanoseconds[Steps * 99 / 100 - 1]), ms(nanoseconds.back()));
    return 0;
}
