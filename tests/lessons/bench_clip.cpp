// Plays one clip to its end in a 640 x 480 window with the program's clip player
// and reports how many frames were shown late and by how much: a frame is late
// when it appears more than one frame interval after its time from the start of play.
//   bench_clip <clip.avi>
#include "platform/ClipPlayer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: bench_clip <clip.avi>\n";
        return 2;
    }
    QWidget display;
    display.setFixedSize(640, 480);
    display.show();
    platform::ClipPlayer player;
    player.setDisplay(&display);
    player.setFileName(QString::fromLocal8Bit(argv[1]));
    player.setCommand(QStringLiteral("open"));
    if (!player.errorMessage().isEmpty()) {
        QTextStream(stderr) << player.errorMessage() << '\n';
        return 1;
    }
    QElapsedTimer clock;
    int shown = 0, late = 0;
    qint64 worst = 0;
    QObject::connect(&player, &platform::ClipPlayer::frameShown, [&](int index) {
        ++shown;
        const qint64 due = qint64(index * 1000.0 / player.frameRate());
        const qint64 behind = clock.elapsed() - due;
        worst = qMax(worst, behind);
        if (behind > qint64(1000.0 / player.frameRate()))
            ++late;
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (player.mode() != platform::ClipPlayer::Mode::Stopped)
            return;
        QTextStream(stdout) << "frames " << shown + 1 << " of " << player.length() << ", late " << late
                            << ", worst " << worst << " ms behind, " << clock.elapsed() << " ms in all\n";
        app.quit();
    });
    clock.start();
    player.setCommand(QStringLiteral("play"));
    poll.start(20);
    return app.exec();
}
