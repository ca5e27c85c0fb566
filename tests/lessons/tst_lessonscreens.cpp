// The lesson screens offscreen with the real player and real AVI files in a
// temporary application folder: what each screen shows when it opens, what each
// hotspot click plays and shows, the highlight bounds, pause and resume, a
// missing clip, the title named at load, Esc per screen (the movie lessons
// included), the clutch lesson's loop and the clip files the clutch and brake
// lessons write and delete.
#include "resources/Bitmaps.h"
#include "platform/ClipPlayer.h"
#include "platform/FfmpegLibrary.h"
#include "lessons/EmbeddedClipLesson.h"
#include "tests/platform/LinkAttacks.h"
#include "lessons/MovieLesson.h"
#include "platform/Paths.h"
#include "platform/Seams.h"
#include "platform/VideoDecoder.h"
#include "tests/platform/TestClip.h"
#include "lessons/frmElect.h"
#include "lessons/frmTran.h"
#include "lessons/frmclutch.h"
#include "lessons/frmdwyl.h"
#include "lessons/frmjg.h"
#include "lessons/frmoil.h"
#include "lessons/frmyl.h"

#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QTemporaryDir>
#include <QtTest>

using platform::ClipPlayer;

namespace {

// Every clip name the screens play from the \avi folder.
const QStringList ClipNames{
    "PlanetGear_C", "Clutch13_C", "Clutch4_C", "Diff_C", "Clutch2_C", "Assemble_C", "Brake_C", "TorqueConvert_C",
    "FirstGear_T", "SecondGear_T", "ThirdGear_T", "FourthGear_T", "FifthGear_T",
    "SingleClutch_Lock", "SingleClutch_open", "SingleClutch_Excess"};

void move(QWidget *target, QPoint local)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(local), QPointF(target->mapToGlobal(local)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

void click(QWidget *target)
{
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
}

QString fileNameOf(const ClipPlayer *player)
{
    return QFileInfo(player->fileName()).fileName();
}

// A lesson screen by its design name.
std::unique_ptr<QDialog> makeScreen(const QString &name)
{
    if (name == QLatin1String("frmjg"))
        return std::make_unique<frmjg>();
    if (name == QLatin1String("frmyl"))
        return std::make_unique<frmyl>();
    if (name == QLatin1String("frmdwyl"))
        return std::make_unique<frmdwyl>();
    if (name == QLatin1String("frmclutch"))
        return std::make_unique<frmclutch>();
    if (name == QLatin1String("frmlhqyl"))
        return std::make_unique<frmlhqyl>();
    if (name == QLatin1String("frmzdqyl"))
        return std::make_unique<frmzdqyl>();
    if (name == QLatin1String("frmoil"))
        return std::make_unique<lessons::MovieLesson>(lessons::frmoilDesign());
    if (name == QLatin1String("frmTran"))
        return std::make_unique<lessons::MovieLesson>(lessons::frmTranDesign());
    if (name == QLatin1String("frmElect"))
        return std::make_unique<lessons::MovieLesson>(lessons::frmElectDesign());
    qFatal("no lesson screen named %s", qPrintable(name));
}

// The same, as the kind of window the test needs (a lesson window, a clip lesson).
template <class Window>
std::unique_ptr<Window> makeScreenAs(const QString &name)
{
    std::unique_ptr<QDialog> screen = makeScreen(name);
    auto *window = dynamic_cast<Window *>(screen.get());
    if (!window)
        qFatal("lesson screen %s is not of the kind asked for", qPrintable(name));
    screen.release();
    return std::unique_ptr<Window>(window);
}

} // namespace

class tst_LessonScreens : public QObject {
    Q_OBJECT
private:
    QTemporaryDir app;
    QString shortClip;
    int messages = 0;
    std::unique_ptr<platform::ScopedSeams> seams;

    void restoreClips()
    {
        for (const QString &name : ClipNames) {
            const QString path = app.filePath(QStringLiteral("avi/%1.avi").arg(name));
            if (!QFile::exists(path))
                QVERIFY(QFile::copy(shortClip, path));
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(app.isValid());
        QVERIFY(QDir(app.path()).mkpath(QStringLiteral("avi")));
        shortClip = app.filePath(QStringLiteral("short.avi"));
        QVERIFY(makeTestClip(shortClip, 20));
        restoreClips();
        platform::setApplicationPathForTesting(app.path());
        seams = std::make_unique<platform::ScopedSeams>();
        platform::seams().messageBox = [this](const platform::MessageRequest &) {
            ++messages;
            return platform::MessageAnswer::Ok;
        };
    }
    void init()
    {
        messages = 0;
        restoreClips();
    }
    void cleanupTestCase() { platform::setApplicationPathForTesting(QString()); }

    void structureLessonOpensOnThePlanetarySet()
    {
        frmjg screen;
        QCOMPARE(screen.windowTitle(), QStringLiteral("Form1"));
        QCOMPARE(fileNameOf(screen.player()), QStringLiteral("PlanetGear_C.avi"));
        // The clip is read once the window has painted, not while it is made.
        QCOMPARE(screen.player()->mode(), ClipPlayer::Mode::NotOpen);
        screen.show();
        QTRY_COMPARE(screen.player()->mode(), ClipPlayer::Mode::Playing);
        for (const frmjg::Row &row : frmjg::rows())
            QCOMPARE(screen.hasFrame(row.hotspot.index), row.hotspot.index == 0);
        QCOMPARE(screen.hotspot(0)->pos(), QPoint(654, 112));
        QCOMPARE(screen.hotspot(0)->size(), QSize(137, 24));
    }

    void structureHotspotPlaysItsClip_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("clip");
        QTest::addColumn<int>("title");
        QTest::newRow("planetary-0") << 0 << "PlanetGear_C.avi" << 501;
        QTest::newRow("c1c3-1") << 1 << "Clutch13_C.avi" << 503;
        QTest::newRow("c4-2") << 2 << "Clutch4_C.avi" << 505;
        QTest::newRow("differential-3") << 3 << "Diff_C.avi" << 502;
        QTest::newRow("c2-4") << 4 << "Clutch2_C.avi" << 504;
        QTest::newRow("whole-5") << 5 << "Assemble_C.avi" << 508;
        QTest::newRow("brake-7") << 7 << "Brake_C.avi" << 506;
        QTest::newRow("converter-8") << 8 << "TorqueConvert_C.avi" << 507;
    }
    void structureHotspotPlaysItsClip()
    {
        QFETCH(int, index);
        QFETCH(QString, clip);
        QFETCH(int, title);
        frmjg screen;
        screen.show();
        click(screen.hotspot(index));
        QCOMPARE(fileNameOf(screen.player()), clip);
        QCOMPARE(screen.player()->mode(), ClipPlayer::Mode::Playing);
        QCOMPARE(screen.player()->position(), 0);
        QCOMPARE(screen.remarkBitmap(), title);
        for (const frmjg::Row &row : frmjg::rows())
            QCOMPARE(screen.hasFrame(row.hotspot.index), row.hotspot.index == index);
        QVERIFY(screen.isVisible());
    }

    void returnClosesTheScreenAndTheClip()
    {
        frmjg screen;
        screen.show();
        click(screen.hotspot(frmjg::ReturnIndex));
        QVERIFY(!screen.isVisible());
        QCOMPARE(screen.player()->mode(), ClipPlayer::Mode::NotOpen);
    }

    // A missing clip leaves the video window empty without a message; the
    // title and the frame still move.
    void missingClipIsQuiet()
    {
        QVERIFY(QFile::remove(app.filePath(QStringLiteral("avi/Diff_C.avi"))));
        frmjg screen;
        screen.show();
        click(screen.hotspot(3));
        QCOMPARE(screen.player()->mode(), ClipPlayer::Mode::NotOpen);
        QVERIFY(screen.player()->currentImage().isNull());
        QCOMPARE(screen.remarkBitmap(), 502);
        QVERIFY(screen.hasFrame(3));
        QVERIFY(!screen.hasFrame(0));
        QCOMPARE(messages, 0);
    }

    void videoClickPausesAndResumes()
    {
        frmjg screen;
        screen.show();
        QTRY_VERIFY(screen.player()->position() >= 2);
        click(screen.videoWindow());
        QCOMPARE(screen.player()->mode(), ClipPlayer::Mode::Paused);
        const int held = screen.player()->position();
        QTest::qWait(200);
        QCOMPARE(screen.player()->position(), held);
        click(screen.videoWindow());
        QCOMPARE(screen.player()->mode(), ClipPlayer::Mode::Playing);
        QTRY_VERIFY(screen.player()->position() > held);
    }

    // Positions in the hotspot's own pixels, then on the window.
    void highlightBounds_data()
    {
        QTest::addColumn<QPoint>("onHotspot");
        QTest::addColumn<QPoint>("onBackground");   // (-1, -1): no background move
        QTest::addColumn<bool>("lit");
        QTest::newRow("inside-lights") << QPoint(5, 5) << QPoint(-1, -1) << true;
        QTest::newRow("edge-x0-does-not") << QPoint(0, 5) << QPoint(-1, -1) << false;
        QTest::newRow("edge-y0-does-not") << QPoint(5, 0) << QPoint(-1, -1) << false;
        QTest::newRow("background-inside-last-rectangle-keeps") << QPoint(5, 5) << QPoint(654, 112) << true;
        QTest::newRow("background-far-edge-keeps") << QPoint(5, 5) << QPoint(654 + 137, 112 + 24) << true;
        QTest::newRow("background-outside-restores") << QPoint(5, 5) << QPoint(600, 300) << false;
    }
    void highlightBounds()
    {
        QFETCH(QPoint, onHotspot);
        QFETCH(QPoint, onBackground);
        QFETCH(bool, lit);
        frmjg screen;
        move(screen.hotspot(0), onHotspot);
        if (onBackground.x() >= 0)
            move(&screen, onBackground);
        QCOMPARE(screen.hotspotBitmap(0), lit ? 364 : 319);
        QCOMPARE(screen.isHighlighted(), lit);
    }

    // Moving straight from one lit hotspot onto another leaves the first lit.
    void highlightOnlyFromThePlainState()
    {
        frmjg screen;
        move(screen.hotspot(0), QPoint(5, 5));
        move(screen.hotspot(3), QPoint(5, 5));
        QCOMPARE(screen.hotspotBitmap(0), 364);
        QCOMPARE(screen.hotspotBitmap(3), 322);
        QCOMPARE(screen.hoverIndex(), 0);
    }

    // The title picture names the clip that plays at load, as frmdwyl's does.
    void titleNamesTheFirstClipAtLoad_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("title");
        QTest::newRow("structure-planetary-501") << "frmjg" << 501;
        QTest::newRow("one-way-clutch-lock-805") << "frmclutch" << 805;
    }
    void titleNamesTheFirstClipAtLoad()
    {
        QFETCH(QString, screen);
        QFETCH(int, title);
        const std::unique_ptr<lessons::LessonWindow> window = makeScreenAs<lessons::LessonWindow>(screen);
        QCOMPARE(window->remarkBitmap(), title);
        const QLabel *picture = window->findChild<QLabel *>(QStringLiteral("imgRemark"));
        QVERIFY(picture);
        QVERIFY(!picture->pixmap().isNull());
    }

    // The words of the structure lesson's column start in one line: the torque
    // converter's entry, shared with the assembly menu, as well as the others.
    void structureHotspotWordsLineUp_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("lit");
        const struct { const char *name; int plain, lit; } rows[] = {
            {"differential", 322, 367}, {"c1c3", 320, 365}, {"c2", 323, 368}, {"c4", 321, 366},
            {"brake", 325, 370}, {"torque-converter-shared-with-assembly-menu", 327, 363}, {"overall", 324, 369}};
        for (const auto &row : rows) {
            QTest::newRow(qPrintable(QStringLiteral("%1-plain").arg(QLatin1String(row.name)))) << row.plain << false;
            QTest::newRow(qPrintable(QStringLiteral("%1-lit").arg(QLatin1String(row.name)))) << row.lit << true;
        }
    }
    void structureHotspotWordsLineUp()
    {
        QFETCH(int, number);
        QFETCH(bool, lit);
        // The first column, right of the triangle, holding a pixel of the words:
        // white on the plain entry, dark ink on the lit one.
        const auto wordsLeft = [lit](const QImage &image) {
            for (int x = 20; x < image.width(); ++x)
                for (int y = 0; y < image.height(); ++y) {
                    const QColor c = image.pixelColor(x, y);
                    if (lit ? std::max({c.red(), c.green(), c.blue()}) < 80
                            : std::min({c.red(), c.green(), c.blue()}) > 235)
                        return x;
                }
            return -1;
        };
        const int reference = wordsLeft(art::renderBitmap(lit ? 364 : 319));   // 行星齿轮总成, at the top
        const int left = wordsLeft(art::renderBitmap(number));
        QVERIFY(reference > 0);
        QVERIFY2(std::abs(left - reference) <= 2, qPrintable(QStringLiteral("%1 against %2").arg(left).arg(reference)));
    }

    void gearLessonOpensOnFirstGear()
    {
        frmdwyl screen;
        QCOMPARE(fileNameOf(screen.player()), QStringLiteral("FirstGear_T.avi"));
        QCOMPARE(screen.remarkBitmap(), 800);
        QVERIFY(screen.hasFrame(0));
        QVERIFY(screen.remarkText().startsWith(QStringLiteral("传动比: 约2.921\r\n\r\n输入: 输入太阳齿轮")));
        QCOMPARE(screen.player()->mode(), ClipPlayer::Mode::NotOpen);   // read once the window has painted
        screen.show();
        QTRY_COMPARE(screen.player()->mode(), ClipPlayer::Mode::Playing);
    }

    void gearHotspotShowsItsGear_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("clip");
        QTest::addColumn<int>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("first") << 0 << "FirstGear_T.avi" << 800
                               << "传动比: 约2.921\r\n\r\n输入: 输入太阳齿轮\r\n\r\n输出: 终驱动太阳轮轴\r\n\r\n固定: 反作用太阳轮及鼓总成";
        QTest::newRow("second") << 1 << "SecondGear_T.avi" << 801
                                << "传动比: 约1.568\r\n\r\n输入: 输入行星轮架\r\n\r\n输出: 终驱动太阳轮轴\r\n\r\n固定: 反作用太阳轮及鼓总成";
        QTest::newRow("third-three-phrases") << 2 << "ThirdGear_T.avi" << 802
                                             << "传动比: 1\r\n\r\n输入: 输 入 行星轮架,输入太阳齿轮\r\n\r\n输出:终驱动太阳轮轴";
        QTest::newRow("fourth") << 3 << "FourthGear_T.avi" << 803
                                << "传动比: 约0.705\r\n\r\n输入: 输入行星轮架\r\n\r\n输出: 终驱动太阳轮轴\r\n\r\n固定: 输入太阳齿轮";
        QTest::newRow("reverse-is-the-fifth-clip") << 4 << "FifthGear_T.avi" << 804
                                                   << "倒传动比: 约2.385\r\n\r\n输入: 输入太阳齿轮\r\n\r\n输出: 终驱动太阳轮轴\r\n\r\n固定: 输入行星轮架";
    }
    void gearHotspotShowsItsGear()
    {
        QFETCH(int, index);
        QFETCH(QString, clip);
        QFETCH(int, title);
        QFETCH(QString, text);
        frmdwyl screen;
        screen.show();
        click(screen.hotspot(index));
        QCOMPARE(fileNameOf(screen.player()), clip);
        QCOMPARE(screen.player()->mode(), ClipPlayer::Mode::Playing);
        QCOMPARE(screen.remarkBitmap(), title);
        QCOMPARE(screen.remarkText(), text);
        for (int i = 0; i <= frmdwyl::ReturnIndex; ++i)
            QCOMPARE(screen.hasFrame(i), i == index);
    }

    void gearReturnEmptiesTheLabelAndCloses()
    {
        frmdwyl screen;
        screen.show();
        click(screen.hotspot(frmdwyl::ReturnIndex));
        QVERIFY(!screen.isVisible());
        QCOMPARE(screen.remarkText(), QString());
        for (int i = 0; i <= frmdwyl::ReturnIndex; ++i)
            QVERIFY(!screen.hasFrame(i));
        QCOMPARE(screen.player()->mode(), ClipPlayer::Mode::NotOpen);
    }

    void oneWayClutchLesson()
    {
        frmclutch screen;
        screen.show();
        QCOMPARE(screen.palette().color(QPalette::Window), QColor(0, 114, 187));
        QCOMPARE(screen.remarkText(),
                 QStringLiteral("\r\n锁止:内圈正向旋转,\r\n\r\n楔形推开滚珠,\r\n\r\n使滚珠与外圈紧密结合,\r\n\r\n从而一起转动."));
        QVERIFY(screen.hasFrame(0));
        // The screen does not wait for its clip: it opens from the event loop.
        QTRY_COMPARE(fileNameOf(screen.player()), QStringLiteral("SingleClutch_Lock.avi"));
        QTRY_COMPARE(screen.player()->mode(), ClipPlayer::Mode::Playing);

        click(screen.hotspot(1));
        QCOMPARE(screen.remarkBitmap(), 806);
        QCOMPARE(screen.remarkText(), QStringLiteral("\r\n自由:内圈反向旋转,\r\n\r\n楔形与滚珠配合,\r\n\r\n"
                                                     "使滚珠与内圈紧密结合,\r\n\r\n从而使内圈旋转而外圈不转."));
        QTRY_COMPARE(fileNameOf(screen.player()), QStringLiteral("SingleClutch_open.avi"));
        QTRY_COMPARE(screen.player()->mode(), ClipPlayer::Mode::Playing);
        QVERIFY(screen.hasFrame(1) && !screen.hasFrame(0));

        click(screen.hotspot(2));
        QCOMPARE(screen.remarkBitmap(), 807);
        QVERIFY(screen.remarkText().endsWith(QStringLiteral("内圈与外圈旋转速度不同")));
        click(screen.hotspot(frmclutch::ReturnIndex));
        QVERIFY(!screen.isVisible());
    }

    void escapeClosesOnlyWhereItShould_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("closes");
        QTest::newRow("structure-closes") << "frmjg" << true;
        QTest::newRow("principle-menu-closes") << "frmyl" << true;
        QTest::newRow("gears-close") << "frmdwyl" << true;
        QTest::newRow("one-way-clutch-ignores") << "frmclutch" << false;
        QTest::newRow("clutch-principle-ignores") << "frmlhqyl" << false;
        QTest::newRow("brake-principle-ignores") << "frmzdqyl" << false;
        QTest::newRow("hydraulic-movie-ignores") << "frmoil" << false;
        QTest::newRow("power-flow-movie-ignores") << "frmTran" << false;
        QTest::newRow("electrical-movie-ignores") << "frmElect" << false;
        QTest::newRow("hydraulic-movie-ignores-on-a-button") << "frmoil-button" << false;
    }
    void escapeClosesOnlyWhereItShould()
    {
        QFETCH(QString, screen);
        QFETCH(bool, closes);
        const std::unique_ptr<QDialog> window = makeScreen(screen.section(QLatin1Char('-'), 0, 0));
        window->show();
        QWidget *target = window.get();
        // A key goes first to the focused button, which passes Esc on to its window.
        if (screen.endsWith(QLatin1String("-button"))) {
            target = window->findChild<QWidget *>(QStringLiteral("cmdResume"));
            QVERIFY(target);
        }
        QTest::keyClick(target, Qt::Key_Escape);
        QCOMPARE(window->isVisible(), !closes);
    }

    void principleMenuOpensEachLesson_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("lesson");
        QTest::newRow("gears-0") << 0 << int(frmyl::Lesson::Gears);
        QTest::newRow("hydraulic-1") << 1 << int(frmyl::Lesson::Hydraulic);
        QTest::newRow("electrical-2") << 2 << int(frmyl::Lesson::Electrical);
        QTest::newRow("clutch-3") << 3 << int(frmyl::Lesson::Clutch);
        QTest::newRow("brake-4") << 4 << int(frmyl::Lesson::Brake);
        QTest::newRow("power-flow-5") << 5 << int(frmyl::Lesson::PowerFlow);
        QTest::newRow("one-way-clutch-7") << 7 << int(frmyl::Lesson::OneWayClutch);
    }
    void principleMenuOpensEachLesson()
    {
        QFETCH(int, index);
        QFETCH(int, lesson);
        frmyl menu;
        menu.show();
        QList<int> opened;
        menu.openLesson = [&opened](frmyl::Lesson l) { opened << int(l); };
        click(menu.hotspot(index));
        QCOMPARE(opened, QList<int>{lesson});
        QVERIFY(menu.isVisible());
        QCOMPARE(menu.windowTitle(), QStringLiteral("别克4T65E自动变速箱--<原理介绍>"));
    }

    // The real opening: the lesson runs modally over the menu, which carries on when it closes.
    void principleMenuRunsTheLessonModally_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("screen");
        QTest::newRow("gears-video-lesson") << 0 << "frmdwyl";
        QTest::newRow("hydraulic-movie-lesson") << 1 << "frmoil";
        QTest::newRow("electrical-movie-lesson") << 2 << "frmElect";
        QTest::newRow("power-flow-movie-lesson") << 5 << "frmTran";
    }
    void principleMenuRunsTheLessonModally()
    {
        QFETCH(int, index);
        QFETCH(QString, screen);
        frmyl menu;
        menu.show();
        QString seen;
        QTimer watcher;
        watcher.setInterval(20);
        connect(&watcher, &QTimer::timeout, this, [&] {
            QWidget *lesson = QApplication::activeModalWidget();
            if (!lesson || lesson == &menu)
                return;
            watcher.stop();
            seen = lesson->objectName();
            lesson->close();
        });
        watcher.start();
        click(menu.hotspot(index));
        watcher.stop();
        QCOMPARE(seen, screen);
        QVERIFY(menu.isVisible());
        click(menu.hotspot(frmyl::ReturnIndex));
        QVERIFY(!menu.isVisible());
    }

    // The written clip goes only with the return hotspot.
    void embeddedClipFileLifetime_data()
    {
        QTest::addColumn<bool>("brake");
        QTest::addColumn<bool>("byReturn");
        QTest::newRow("clutch-return-deletes") << false << true;
        QTest::newRow("clutch-closed-otherwise-keeps") << false << false;
        QTest::newRow("brake-return-deletes") << true << true;
        QTest::newRow("brake-closed-otherwise-keeps") << true << false;
    }
    void embeddedClipFileLifetime()
    {
        QFETCH(bool, brake);
        QFETCH(bool, byReturn);
        const QString path = app.filePath(brake ? QStringLiteral("avi/braker_theory.avi")
                                                : QStringLiteral("avi/theory_clutch.avi"));
        QFile::remove(path);
        {
            const std::unique_ptr<lessons::EmbeddedClipLesson> screen =
                makeScreenAs<lessons::EmbeddedClipLesson>(brake ? QStringLiteral("frmzdqyl") : QStringLiteral("frmlhqyl"));
            screen->show();
            QVERIFY(QFile::exists(path));
            QCOMPARE(screen->clipPath(), path);
            QTRY_COMPARE(screen->player()->mode(), ClipPlayer::Mode::Playing);
            QCOMPARE(screen->player()->currentImage().size(), QSize(1280, 960));   // the embedded clip, at twice its design size
            if (byReturn)
                click(screen->hotspot(0));
            else
                screen->close();
            QVERIFY(!screen->isVisible());
        }
        QCOMPARE(QFile::exists(path), !byReturn);
        QFile::remove(path);
    }

    // A screen closed before its clip was due to open never opens it: the clip's
    // file is let go (and deleted by the return arrow) and stays so.
    void clipDueAfterTheScreenClosedStaysShut_data()
    {
        QTest::addColumn<bool>("painted");
        QTest::addColumn<bool>("byReturn");
        QTest::newRow("closed-before-its-paint") << false << false;
        QTest::newRow("closed-after-its-paint") << true << false;
        QTest::newRow("returned-after-its-paint") << true << true;
    }
    void clipDueAfterTheScreenClosedStaysShut()
    {
        QFETCH(bool, painted);
        QFETCH(bool, byReturn);
        const QString path = app.filePath(QStringLiteral("avi/theory_clutch.avi"));
        QFile::remove(path);
        frmlhqyl screen;
        screen.show();
        if (painted) {
            // The video window's paint, after which the clip is due on the next turn of the event loop.
            QPaintEvent paint(screen.videoWindow()->rect());
            QCoreApplication::sendEvent(screen.videoWindow(), &paint);
        }
        if (byReturn)
            click(screen.hotspot(0));
        else
            screen.close();
        QTest::qWait(300);
        QCOMPARE(screen.player()->mode(), ClipPlayer::Mode::NotOpen);
        QVERIFY(screen.player()->currentImage().isNull());
        QCOMPARE(QFile::exists(path), !byReturn);
        // Nothing was left waiting: shown again, as after a close before, it opens nothing by itself.
        screen.show();
        QTest::qWait(300);
        QCOMPARE(screen.player()->mode(), ClipPlayer::Mode::NotOpen);
        QFile::remove(path);
    }

    // Without FFmpeg the screen still opens in full; the clip's place keeps its
    // background, the player says which library is missing, and no box interrupts.
    void clipWithoutFfmpegSaysWhy()
    {
        platform::FfmpegLibrary::Names names = platform::FfmpegLibrary::installedNames();
        names[3] = QStringLiteral("libavformat-nowhere.so");
        platform::FfmpegLibrary broken(names);
        QVERIFY(!broken.isLoaded());
        platform::replaceFfmpegForTesting(&broken);
        const auto restore = qScopeGuard([] { platform::replaceFfmpegForTesting(nullptr); });
        frmjg screen;
        screen.show();
        QTRY_VERIFY(!screen.player()->errorMessage().isEmpty());
        QVERIFY2(screen.player()->errorMessage().startsWith(QStringLiteral("无法加载视频解码器：")),
                 qPrintable(screen.player()->errorMessage()));
        QVERIFY2(screen.player()->errorMessage().contains(QStringLiteral("libavformat-nowhere.so")),
                 qPrintable(screen.player()->errorMessage()));
        QCOMPARE(screen.player()->mode(), ClipPlayer::Mode::NotOpen);
        QVERIFY(screen.isVisible());
        QCOMPARE(messages, 0);
    }

    // A screen that plays a clip as it opens is whole at its first paint: its video
    // window already holds the clip's first frame (the picture the build stored),
    // also while FFmpeg is not loaded, and the clip takes over with that same frame.
    void firstPaintShowsTheClipsFirstFrame_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("withoutFfmpeg");
        QTest::newRow("structure-planetary") << "frmjg" << false;
        QTest::newRow("structure-planetary-ffmpeg-missing") << "frmjg" << true;
        QTest::newRow("gears-first") << "frmdwyl" << false;
        QTest::newRow("one-way-clutch-lock") << "frmclutch" << false;
        QTest::newRow("clutch-principle") << "frmlhqyl" << false;
        QTest::newRow("brake-principle-ffmpeg-missing") << "frmzdqyl" << true;
    }
    void firstPaintShowsTheClipsFirstFrame()
    {
        QFETCH(QString, screen);
        QFETCH(bool, withoutFfmpeg);
        // The screens in the folders and the clip each plays first, as the build made it.
        const QHash<QString, QString> firstClip{{"frmjg", "PlanetGear_C"}, {"frmdwyl", "FirstGear_T"},
                                                {"frmclutch", "SingleClutch_Lock"}};
        QString installed;
        if (firstClip.contains(screen)) {
            installed = app.filePath(QStringLiteral("avi/%1.avi").arg(firstClip[screen]));
            QFile::remove(installed);
            QVERIFY(QFile::copy(QStringLiteral(PELLINOR_APP_DIR "/avi/%1.avi").arg(firstClip[screen]), installed));
        }
        const auto putBack = qScopeGuard([installed] {
            if (!installed.isEmpty())
                QFile::remove(installed);   // restoreClips() puts the short clip back
        });
        platform::FfmpegLibrary::Names names = platform::FfmpegLibrary::installedNames();
        names[3] = QStringLiteral("libavformat-nowhere.so");
        platform::FfmpegLibrary broken(names);
        if (withoutFfmpeg)
            platform::replaceFfmpegForTesting(&broken);
        auto restoreFfmpeg = qScopeGuard([] { platform::replaceFfmpegForTesting(nullptr); });

        const std::unique_ptr<lessons::LessonWindow> window = makeScreenAs<lessons::LessonWindow>(screen);
        window->show();
        // The first paint, before the event loop has had a turn to open the clip.
        const QImage firstPaint = window->videoWindow()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(window->player()->mode(), ClipPlayer::Mode::NotOpen);
        auto *play = window->player()->findChild<QToolButton *>(QStringLiteral("play"));
        auto *pause = window->player()->findChild<QToolButton *>(QStringLiteral("pause"));
        QVERIFY(!play->isEnabled());
        QVERIFY(pause->isEnabled());

        // Frame 0 as the player decodes it, drawn as the player draws it.
        if (withoutFfmpeg) {
            QTRY_VERIFY(!window->player()->errorMessage().isEmpty());
            restoreFfmpeg.dismiss();
            platform::replaceFfmpegForTesting(nullptr);
        }
        const QString clipFile = window->player()->fileName();
        std::unique_ptr<platform::VideoDecoder> decoder = platform::VideoDecoder::open(clipFile, "avi");
        QVERIFY2(decoder, qPrintable(clipFile));
        QImage frame0;
        QVERIFY(decoder->nextFrame(frame0));
        QImage expected(firstPaint.size(), QImage::Format_RGB32);
        expected.fill(window->videoWindow()->palette().color(QPalette::Window));
        {
            QPainter painter(&expected);
            platform::drawVideoFrame(painter, expected.rect(), frame0);
        }
        // The stored picture is drawn from the scene, the clip's frame is its lossy copy.
        // Compared at a quarter of the size: the edges' noise averages out, a wrong picture does not.
        const auto meanDifference = [](const QImage &full, const QImage &fullOther) {
            const QImage a = full.scaled(full.size() / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            const QImage b = fullOther.scaled(full.size() / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            qint64 sum = 0;
            for (int y = 0; y < a.height(); ++y) {
                const auto *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
                const auto *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
                for (int x = 0; x < a.width(); ++x)
                    sum += qAbs(qRed(p[x]) - qRed(q[x])) + qAbs(qGreen(p[x]) - qGreen(q[x])) + qAbs(qBlue(p[x]) - qBlue(q[x]));
            }
            return double(sum) / (3.0 * a.width() * a.height());
        };
        // Both are lossy copies of the scene (JPEG, MPEG-4): they differ by noise at
        // the edges, where the empty box differs by tens of levels everywhere.
        constexpr double Tolerance = 5.0;
        const double difference = meanDifference(firstPaint, expected);
        QVERIFY2(difference < Tolerance, qPrintable(QString::number(difference)));
        // Nor lighter or darker as a whole: the picture is the clip's own frame, not
        // the scene before the clip's colour conversion (which shifts flat colours
        // by 2 to 4 levels, a visible step at the takeover).
        double shift = 0;
        for (int y = 0; y < firstPaint.height(); ++y) {
            const auto *p = reinterpret_cast<const QRgb *>(firstPaint.constScanLine(y));
            const auto *q = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
            for (int x = 0; x < firstPaint.width(); ++x)
                shift += qGray(p[x]) - qGray(q[x]);
        }
        shift /= double(firstPaint.width()) * firstPaint.height();
        QVERIFY2(qAbs(shift) < 0.6, qPrintable(QString::number(shift)));
        QImage emptyBox(expected.size(), QImage::Format_RGB32);
        emptyBox.fill(window->videoWindow()->palette().color(QPalette::Window));
        const double emptyDifference = meanDifference(emptyBox, expected);
        QVERIFY2(emptyDifference > 3 * Tolerance, qPrintable(QString::number(emptyDifference)));
        if (withoutFfmpeg) {
            // No clip can follow: the place goes back to the screen's own background.
            const QImage after = window->videoWindow()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            QVERIFY(meanDifference(after, expected) > 20.0);
            return;
        }
        QTRY_COMPARE(window->player()->mode(), ClipPlayer::Mode::Playing);
        window->close();
    }

    // The avi folder may be writable by every student: whatever is put at the name
    // the clip is written to is neither written through nor deleted by the return.
    void embeddedClipNeverFollowsTheName_data()
    {
        QTest::addColumn<QString>("attack");
        for (const QString &attack : linkattacks::kinds()) {
            if (attack != QLatin1String("folder-is-link"))   // the folder holds the other clips
                QTest::newRow(qPrintable(attack)) << attack;
        }
    }
    void embeddedClipNeverFollowsTheName()
    {
        QFETCH(QString, attack);
        const QString path = app.filePath(QStringLiteral("avi/theory_clutch.avi"));
        const QString outside = app.filePath(QStringLiteral("outside"));
        QFile::remove(path);
        const QString planted = linkattacks::plant(attack, path, outside);
        if (planted.startsWith(QLatin1String("SKIP: ")))
            QSKIP(qPrintable(planted.mid(6)));
        QVERIFY2(planted.isEmpty(), qPrintable(planted));
        {
            frmlhqyl screen;
            screen.show();
            click(screen.hotspot(0));
            QVERIFY(!screen.isVisible());
        }
        const QString changed = linkattacks::untouched(attack, path, outside);
        QVERIFY2(changed.isEmpty(), qPrintable(changed));
        QFile::remove(path);
        QDir(outside).removeRecursively();
    }

    void clutchPrincipleText()
    {
        frmlhqyl screen;
        QCOMPARE(screen.remarkText(),
                 QStringLiteral("离合器锁止时,在离合器\r\n\r\n从动盘的中心有一带花键\r\n\r\n的毂,与离合器轴上花键\r\n\r\n"
                                "相啮合,压盘通过弹簧张\r\n\r\n力保持与离合器从动盘的\r\n\r\n后摩擦面相接触,从而一\r\n\r\n起转动."));
        QCOMPARE(screen.timer()->interval(), 1000);
        QVERIFY(screen.timer()->isActive());
    }

    // At its end the clip starts again (after the screen's one-second timer, whose
    // interval is checked above); a paused clip stays paused.
    void clutchPrincipleLoops()
    {
        frmlhqyl screen;
        screen.show();
        ClipPlayer *player = screen.player();
        // A short clip in place of the 14-second one, so the end comes soon.
        player->setFileName(shortClip);
        player->setCommand(QStringLiteral("open"));
        player->setCommand(QStringLiteral("play"));
        QTRY_VERIFY_WITH_TIMEOUT(player->position() == player->length(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(player->mode() == ClipPlayer::Mode::Playing && player->position() < player->length(),
                                 10000);
        // It keeps looping.
        QTRY_VERIFY_WITH_TIMEOUT(player->position() == player->length(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(player->mode() == ClipPlayer::Mode::Playing, 2000);

        QTRY_VERIFY(player->position() >= 3);
        click(screen.videoWindow());
        QCOMPARE(player->mode(), ClipPlayer::Mode::Paused);
        const int held = player->position();
        QTest::qWait(1500);
        QCOMPARE(player->mode(), ClipPlayer::Mode::Paused);
        QCOMPARE(player->position(), held);
        QFile::remove(screen.clipPath());
    }
};

QTEST_MAIN(tst_LessonScreens)
#include "tst_lessonscreens.moc"
