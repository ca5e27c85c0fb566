#include "Startup.h"

#include "BenchProbe.h"
#include "exam/ExamDatabase.h"
#include "exam/ExamLocation.h"
#include "exam/ExamSession.h"
#include "platform/FfmpegLibrary.h"
#include "platform/Seams.h"
#include "platform/SystemServices.h"
#include "exam/ResultJournal.h"
#include "TerminationSignals.h"
#include "resources/Theme.h"
#include "frmmain.h"
#include "frmsplash.h"

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <memory>
#include <stop_token>
#include <thread>

namespace app {

namespace {

constexpr char16_t AlreadyRunning[] = u"程序已经在本台计算机上执行！";

// Milliseconds from the main menu's first paint to the exam database's opening in
// the background: the introduction has started by then, and a student who clicks
// 考核 sooner has the login open the database itself.
constexpr int ExamDbOpeningDelayMs = 1500;
// And to FFmpeg's loading on a thread of its own: after the start and the database,
// so neither waits for it, and before most students open their first lesson, whose
// clip then opens on the turn after the screen's first paint instead of leaving
// its place empty while FFmpeg loads.
constexpr int FfmpegLoadingDelayMs = 4000;

// A warning in a box with the program's title. None offscreen, where nobody could
// answer it; the callers have written the text on the error stream as well.
void warnOnScreen(const QString &text)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    platform::MessageRequest request;
    request.text = text;
    request.caption = platform::applicationTitle();
    request.icon = platform::MessageIcon::Exclamation;
    request.buttons = platform::MessageButtons::Ok;
    platform::showMessage(request);
}

void refuseSecondCopy()
{
    qApp->setFont(art::theme::font(12));
    const QString text = QString::fromUtf16(AlreadyRunning);
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    std::fflush(stderr);
    warnOnScreen(text);
}

// What the journal's delivery found that the teacher must look at, told at this
// computer (on an exam computer nobody else sees its journal): on the error stream,
// and in a message once no window is waiting for an answer, so that no sitting is
// interrupted; tried again a few seconds later while one is.
void tellJournalNotice(const QString &notice)
{
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        QTimer::singleShot(5000, qApp, [notice] { tellJournalNotice(notice); });
        return;
    }
    warnOnScreen(notice);
}

} // namespace

void afterMainMenuPainted()
{
    QApplication::setFont(art::theme::font(12));
    QTimer::singleShot(ExamDbOpeningDelayMs, qApp, [] { exam::openExamDbInBackground(); });
    QTimer::singleShot(FfmpegLoadingDelayMs, qApp, [] { platform::loadFfmpegInBackground(); });
}

int runProgram(QApplication &application)
{
    application.setApplicationName(QStringLiteral("pellinor"));
    // The program ends when the main menu closes, not when the splash does.
    application.setQuitOnLastWindowClosed(false);

    platform::SingleInstanceGuard guard;
    if (!guard.tryAcquire()) {
        refuseSecondCopy();
        return RefusedExitCode;
    }

    ExamSubjectId = QStringLiteral("01");

    // Results an earlier run could not store go into the exam database now, on a
    // connection of its own beside the start, and again every half minute while the
    // program runs, so results journaled while a classroom server was away go in once
    // it is back. The program waits for a delivery under way only at its end.
    const exam::ExamLocation examLocation = exam::currentExamLocation();
    exam::setResultDatabaseFile(examLocation.journalName());
    std::jthread journalDelivery([examLocation](std::stop_token stop) {
        std::mutex mutex;
        std::condition_variable_any wake;
        QString toldNotice;
        while (!stop.stop_requested()) {
            const QString notice =
                exam::examComputerJournalNotice(exam::deliverJournalTo(examLocation), examLocation.journalName());
            if (!notice.isEmpty() && notice != toldNotice) {
                toldNotice = notice;
                std::fprintf(stderr, "%s\n", notice.toUtf8().constData());
                std::fflush(stderr);
                QMetaObject::invokeMethod(qApp, [notice] { tellJournalNotice(notice); }, Qt::QueuedConnection);
            }
            std::unique_lock lock(mutex);
            wake.wait_for(lock, stop, std::chrono::seconds(30), [] { return false; });
        }
    });

    std::unique_ptr<frmmain> mainMenu;
    frmsplash *shownSplash = nullptr;
    // Ended by the system: as if each window were closed, the main menu last of all.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, qApp, [&] {
        platform::MarkProgramEnding();
        if (!mainMenu) {
            if (shownSplash)
                shownSplash->close();   // as Esc: the program ends without its main menu
            return;
        }
        QApplication::closeAllWindows();
        if (mainMenu->isVisible())
            mainMenu->close();   // a screen that refused to close does not keep the program alive
    });
    {
        // The main menu's pictures are read from the disk cache on a thread of their
        // own while the splash's window is made and painted.
        frmmain::readPicturesAhead();
        frmsplash splash;
        shownSplash = &splash;
        bench::benchMark("splash-created");
        // The splash waits about three seconds: the main menu's pictures are
        // drawn meanwhile, once the splash is on the screen (before its hourglass).
        QObject::connect(
            &splash, &frmsplash::firstPainted, &splash,
            [] {
                frmmain::preparePictures();
                bench::benchMark("pictures-prepared");
            },
            Qt::QueuedConnection);
        QObject::connect(&splash, &frmsplash::showMainMenu, &splash, [&mainMenu] {
            mainMenu = std::make_unique<frmmain>();
            bench::benchMark("main-created");
            // The program's font for the text of the screens to come, once the menu
            // is on the screen: finding it reads the whole font configuration, and
            // neither the splash nor the menu shows any text but in their pictures
            // (which find the font themselves when they have to be drawn).
            // The exam database is opened a little later, on a thread of its own: its
            // key is derived slowly on purpose, and the login would otherwise wait for
            // it; the libraries it loads (SQLCipher, libcrypto) and its pages then come
            // after the start, not during it.
            QObject::connect(mainMenu.get(), &frmmain::firstPainted, qApp, &afterMainMenuPainted,
                             Qt::QueuedConnection);
            QObject::connect(mainMenu.get(), &frmmain::terminateProgram, qApp, [] { QCoreApplication::exit(0); });
            mainMenu->show();
        });
        splash.exec();
        shownSplash = nullptr;
    }
    if (!mainMenu)
        return 0;   // Esc on the splash: the program ends without its main menu
    // The splash held the input while it was up; the keyboard goes to the menu now.
    mainMenu->raise();
    mainMenu->activateWindow();
    return application.exec();
}

} // namespace app
