// Opens one movie lesson modally over a plain 800 x 600 window, as the principle
// menu does, for the real-window test; ends when the lesson is closed.
//   movie_lesson_window <application folder> hydraulic|power-flow|electrical
#include "lessons/FlashLessons.h"
#include "platform/Paths.h"
#include "resources/Theme.h"
#include "platform/WindowPlacement.h"

#include <QApplication>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        QTextStream(stderr) << "usage: movie_lesson_window <application folder> hydraulic|power-flow|electrical\n";
        return 2;
    }
    art::theme::ensureFont();
    platform::setApplicationPathForTesting(args[1]);
    QWidget menu(nullptr, Qt::Window | Qt::FramelessWindowHint);
    menu.setWindowTitle(QStringLiteral("movie lesson test menu"));
    menu.setFixedSize(800, 600);
    platform::centreOnScreen(&menu);
    menu.show();
    const QString lesson = args[2];
    QTimer::singleShot(0, &menu, [&] {
        if (lesson == QLatin1String("hydraulic"))
            lessons::openHydraulicLesson(&menu);
        else if (lesson == QLatin1String("power-flow"))
            lessons::openPowerFlowLesson(&menu);
        else
            lessons::openElectricalLesson(&menu);
        app.quit();
    });
    return app.exec();
}
