// The benchmark's yardstick: a bare Qt window of the main menu's size that
// prints the time of its first paint the same way the program does
// (PELLINOR_BENCH=1, "bench main-painted <ns>").
#include "app/BenchProbe.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace {

class BareWindow : public QWidget {
public:
    BareWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    {
        setWindowTitle(QStringLiteral("bare_window"));
        setFixedSize(800, 600);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), QColor(18, 52, 96));
        if (!painted_) {
            painted_ = true;
            bench::benchMark("main-painted");
        }
    }

private:
    bool painted_ = false;
};

} // namespace

int main(int argc, char *argv[])
{
    bench::benchMark("main-entered");
    QApplication application(argc, argv);
    bench::benchMark("application-ready");
    BareWindow window;
    if (QScreen *screen = application.primaryScreen()) {
        QRect frame(QPoint(0, 0), window.size());
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
    window.show();
    return application.exec();
}
