// Screen benchmark (not part of the test run): opens every screen of the program
// through its real trigger, a mouse click on the picture that opens it, and
// reports the time from the click to the new window's first complete paint (all
// its controls painted and the result handed to the window system), naming the
// worst screen. Run by app/tools/bench_screens.sh under Xvfb; in the program's
// folder, so the screens find their clips and movies.
//   bench_screens [passes, default 3] [students.csv teacher-password.txt]
// With the demo students and teacher password it also takes the exam through every
// page and opens the teachers' window. BENCH_VERBOSE=1 prints each opening as it is
// measured, on standard error.
// Each screen is opened `passes` times; the first opening of a run is the one a
// user meets first (pictures read from the disk cache, or drawn when it is empty).
#include "platform/Scaling.h"
#include "app/Startup.h"
#include "platform/QtTranslations.h"
#include "platform/Seams.h"
#include "resources/Theme.h"
#include "app/frmmain.h"
#include "app/frmsplash.h"
#include "exam/ExamConnection.h"
#include "exam/ExamLocation.h"
#include "exam/ExamStatements.h"
#include "ostrelin/window/GradesTab.h"
#include "ostrelin/window/TeacherSignIn.h"
#include "ostrelin/window/frmOstrelin.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace {

// A screen and the picture in its opener that opens it (by object name).
struct Screen {
    const char *name;
    const char *trigger;
    std::vector<Screen> inside;   // screens opened from this one
};

const Screen MainMenuScreens[] = {
    {"基本结构 frmjg", "Image1(0)", {}},
    {"原理介绍 frmyl", "Image1(1)",
     {{"行星齿轮原理 frmdwyl", "Image1(0)", {}},
      {"液压原理 frmoil", "Image1(1)", {}},
      {"电路原理 frmElect", "Image1(2)", {}},
      {"离合器原理 frmlhqyl", "Image1(3)", {}},
      {"制动器原理 frmzdqyl", "Image1(4)", {}},
      {"动力传递 frmTran", "Image1(5)", {}},
      {"单向离合器 frmclutch", "Image1(7)", {}}}},
    {"总成装配 frmzczp", "Image1(2)",
     {{"行星齿轮总成 frmzpxgear", "Image1(0)", {}},
      {"C2总成 frmzpc2", "Image1(3)", {}},
      {"差速器总成 frmzpcsq", "Image1(1)", {}},
      {"C4总成 frmzpc4", "Image1(4)", {}},
      {"C1_C3总成 frmzpc1c3", "Image1(2)", {}},
      {"总体结构 frmzpassemble", "Image1(5)", {}},
      {"变矩器总成 frmzpBianjuqi", "Image1(8)", {}},
      {"总成装配(壳) frmzc_wk", "Image1(7)", {}}}},
    {"关于软件 frmAbout", "imgAbout", {}},
};

// The exam, page after page, each opened by the click in the page before: the main
// menu's 考核, the login's 登录 with a demo student, each assembly test's 下一页, the
// true/false page's 下一页, and 交卷 on the multiple-choice page (answered yes) for
// the hand-in summary. Needs the exam database (bench_screens.sh makes the demo one).
struct ExamStep {
    const char *name;
    const char *trigger;
};
const ExamStep ExamSteps[] = {
    {"考核登录 frmLogIn", "Image1(4)"},
    {"考核1 frmzpxgear_test", "cmdLog"},
    {"考核2 frmzpc2_test", "imgNext"},
    {"考核3 frmzpcsq_test", "imgNext"},
    {"考核4 frmzpc4_test", "imgNext"},
    {"考核5 frmzpc1c3_test", "imgNext"},
    {"考核6 frmzc_wk_test", "imgNext"},
    {"考核7 frmZPBianJuQi_test", "imgNext"},
    {"判断题 frmExamBoolean", "imgNext"},
    {"选择题 frmExamSelect", "imgNextPage"},
    {"交卷小结", "imgSubmit"},
};

// Pause after a screen has shown, before the next click: what a user's reading
// leaves the program for its work after the paint (a clip's frames, a movie).
constexpr int SettleMs = 400;

double nowMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer c;
        c.start();
        return c;
    }();
    return double(clock.nsecsElapsed()) / 1e6;
}

// Notices the first paint in a top-level window that was not there before the
// click, and calls back once that paint has been handed over (the next turn of
// the event loop, after the backing store's flush).
class FirstPaintProbe : public QObject {
public:
    void expect(std::function<void(QWidget *)> painted)
    {
        known_.clear();
        for (QWidget *w : QApplication::topLevelWidgets())
            known_.emplace_back(w);
        painted_ = std::move(painted);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && painted_ && watched->isWidgetType()) {
            // The window itself gets no paint event where opaque controls cover it all.
            QWidget *widget = static_cast<QWidget *>(watched)->window();
            // Compared as guarded pointers: a page made where a closed one was is new.
            const bool known = std::any_of(known_.begin(), known_.end(),
                                           [widget](const QPointer<QWidget> &w) { return w.data() == widget; });
            if (!known) {
                auto callback = std::move(painted_);
                painted_ = nullptr;
                QPointer<QWidget> window(widget);
                QTimer::singleShot(0, widget, [callback, window] { callback(window.data()); });
            }
        }
        return false;
    }

private:
    std::vector<QPointer<QWidget>> known_;
    std::function<void(QWidget *)> painted_;
};

FirstPaintProbe *probe = nullptr;
std::map<std::string, std::vector<double>> results;   // by screen, each opening in ms
std::vector<std::string> order;
// Timed and shown, but no screen's opening: left out of the worst.
const std::string PasswordCheck = "教师密码检查 Argon2id";
const std::string GradesRead = "成绩读入 (窗口显示之后)";

void record(const std::string &name, double ms)
{
    if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
        std::fprintf(stderr, "%s %.1f\n", name.c_str(), ms);
    if (!results.count(name))
        order.push_back(name);
    results[name].push_back(ms);
}

// Closes a screen as a user would: Esc, else its own close button or return
// arrow (the movie lessons ignore Esc), else the window's close.
void closeScreen(QWidget *window)
{
    QTest::keyClick(window, Qt::Key_Escape);
    for (const char *name : {"cmdExit", "cmdCacel", "imgReturn", "Image1(6)"}) {
        if (!window->isVisible())
            return;
        if (auto *control = window->findChild<QWidget *>(QString::fromLatin1(name)); control && control->isVisible())
            QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
    }
    if (window->isVisible())
        window->close();
}

// Clicks the trigger in `opener`, measures the screen it opens, opens the screens
// inside it in turn, closes it again, and returns once it has closed.
void measure(QWidget *opener, const Screen &screen)
{
    auto *trigger = opener->findChild<QWidget *>(QString::fromLatin1(screen.trigger));
    if (!trigger) {
        std::fprintf(stderr, "no %s in %s\n", screen.trigger, qPrintable(opener->objectName()));
        return;
    }
    const double clicked = nowMs();
    bool shown = false;
    probe->expect([&, clicked](QWidget *window) {
        shown = true;
        record(screen.name, nowMs() - clicked);
        QTimer::singleShot(SettleMs, window, [window, &screen] {
            for (const Screen &inner : screen.inside)
                measure(window, inner);
            closeScreen(window);
        });
    });
    const QPoint centre = trigger->rect().center();
    QTest::mouseMove(trigger, centre);
    QTest::mouseClick(trigger, Qt::LeftButton, {}, centre);
    if (!shown)
        std::fprintf(stderr, "%s did not open a window\n", screen.name);
    QTest::qWait(SettleMs);
}

// The demo student the exam logs in as: number and password.
struct Student {
    QString number;
    QString password;
};
Student examStudent;
// While set, the next box with an OK button is shown for real (the hand-in summary)
// and measured; every other box is answered at once.
bool showNextOkBox = false;

// Clicks step `i`'s trigger in `opener`, measures the page it opens and goes on from
// there; the last page (the summary) is closed, and the exam closes its own pages.
void measureExamStep(QWidget *opener, std::size_t i)
{
    const ExamStep &step = ExamSteps[i];
    auto *trigger = opener->findChild<QWidget *>(QString::fromLatin1(step.trigger));
    if (!trigger) {
        std::fprintf(stderr, "no %s in %s\n", step.trigger, qPrintable(opener->objectName()));
        return;
    }
    if (QString::fromLatin1(step.trigger) == QLatin1String("cmdLog")) {
        opener->findChild<QLineEdit *>(QStringLiteral("txtUserName"))->setText(examStudent.number);
        opener->findChild<QLineEdit *>(QStringLiteral("txtPassword"))->setText(examStudent.password);
    }
    showNextOkBox = i + 1 == std::size(ExamSteps);
    const double clicked = nowMs();
    // Most clicks return before their page opens: the page before closes, and the
    // exam opens the next one once it has. The probe waits for it either way.
    probe->expect([i, clicked](QWidget *window) {
        record(ExamSteps[i].name, nowMs() - clicked);
        QTimer::singleShot(SettleMs, window, [window, i] {
            if (i + 1 < std::size(ExamSteps))
                measureExamStep(window, i + 1);
            else
                closeScreen(window);
        });
    });
    const QPoint centre = trigger->rect().center();
    QTest::mouseMove(trigger, centre);
    QTest::mouseClick(trigger, Qt::LeftButton, {}, centre);
}

// The teachers' window as ostrelin opens it from 考核管理: the database opened, the
// sign-in shown (timed from its creation: it is the program's first window), the
// demo teacher password typed and 登录 clicked. Three times: the password's check
// (from the click to its end; slow on purpose, as its protection), the window (from
// the check's end to its first paint) and the results read after that paint.
void measureTeachersWindow(const QString &teacherPassword)
{
    const exam::ConnectionSettings settings =
        exam::parseConnectionString(exam::examConnectionString(QCoreApplication::applicationDirPath()));
    const exam::ExamLocation location =
        exam::examLocation(QCoreApplication::applicationDirPath(), settings.dataSource, settings.password);
    QString problem;
    std::unique_ptr<exam::ExamConnection> db = exam::openExamLocation(location, &problem);
    if (!db) {
        std::fprintf(stderr, "teachers' window: %s\n", qPrintable(problem));
        return;
    }
    double clicked = nowMs();
    probe->expect([clicked](QWidget *) { record("教师登录 TeacherSignIn", nowMs() - clicked); });
    ostrelin::TeacherSignIn signIn(*db);
    signIn.show();
    QTest::qWait(SettleMs);
    signIn.findChild<QLineEdit *>(QStringLiteral("txtPassword"))->setText(teacherPassword);
    auto *button = signIn.findChild<QWidget *>(QStringLiteral("cmdSignIn"));
    std::unique_ptr<ostrelin::frmOstrelin> window;
    double checked = 0;
    QObject::connect(&signIn, &QDialog::accepted, &signIn, [&] {
        checked = nowMs();
        record(PasswordCheck, checked - clicked);
        probe->expect([checked](QWidget *) { record("教师窗口 frmOstrelin", nowMs() - checked); });
        window = std::make_unique<ostrelin::frmOstrelin>(location, [] { return QList<ostrelin::DemoFile>(); },
                                                          std::move(db));
        window->show();
    });
    clicked = nowMs();
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    if (!window) {
        std::fprintf(stderr, "the teacher password was refused\n");
        return;
    }
    if (QTest::qWaitFor([&] { return window->grades()->isRead(); }, 10000))
        record(GradesRead, nowMs() - checked);
    QTest::qWait(SettleMs);
}

} // namespace

int main(int argc, char *argv[])
{
    platform::ScreenQueryConnection screenQuery = platform::prepareScaling();
    QApplication application(argc, argv);
    screenQuery.close();
    platform::installQtTranslations(application);
    application.setApplicationName(QStringLiteral("pellinor"));   // the program's picture cache
    application.setFont(art::theme::font(12));
    application.setQuitOnLastWindowClosed(false);
    const int passes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    // The demo student (first row of students.csv) and the teacher password file.
    if (argc > 3) {
        QFile students(QString::fromLocal8Bit(argv[2]));
        if (students.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> first = students.readAll().split('\n').value(1).trimmed().split(',');
            examStudent = {QString::fromUtf8(first.value(0)), QString::fromUtf8(first.value(2))};
        }
    }
    QString teacherPassword;
    if (argc > 3) {
        QFile file(QString::fromLocal8Bit(argv[3]));
        if (file.open(QIODevice::ReadOnly))
            teacherPassword = QString::fromUtf8(file.readAll()).trimmed();
    }
    // A screen that asks before it closes (the login) is answered yes at once, as
    // the benchmark times the opening only.
    platform::seams().messageBox = [](const platform::MessageRequest &request) {
        if (request.buttons == platform::MessageButtons::Ok && showNextOkBox) {
            showNextOkBox = false;
            return platform::realSeams().messageBox(request);
        }
        return request.buttons == platform::MessageButtons::YesNo ? platform::MessageAnswer::Yes
                                                                  : platform::MessageAnswer::Ok;
    };
    probe = new FirstPaintProbe;
    application.installEventFilter(probe);

    // The main menu: a click on the splash hands over to it, as at every start.
    std::unique_ptr<frmmain> mainMenu;
    {
        bool splashPainted = false;
        probe->expect([&](QWidget *) { splashPainted = true; });
        frmsplash splash;
        QObject::connect(&splash, &frmsplash::firstPainted, &splash, [] { frmmain::preparePictures(); },
                         Qt::QueuedConnection);
        QObject::connect(&splash, &frmsplash::showMainMenu, &splash, [&] {
            mainMenu = std::make_unique<frmmain>();
            // As the program does once the menu has painted: the font, and the exam
            // database opened in the background 1.5 s later.
            QObject::connect(mainMenu.get(), &frmmain::firstPainted, qApp, &app::afterMainMenuPainted,
                             Qt::QueuedConnection);
            mainMenu->show();
        });
        splash.show();
        if (!QTest::qWaitFor([&] { return splashPainted; }, 10000))
            return 1;
        QTest::qWait(SettleMs);
        const double clicked = nowMs();
        probe->expect([&, clicked](QWidget *) { record("主菜单 frmmain", nowMs() - clicked); });
        QTest::mouseClick(&splash, Qt::LeftButton, {}, splash.rect().center());
        if (!QTest::qWaitFor([&] { return results.count("主菜单 frmmain") > 0; }, 10000))
            return 1;
    }
    QTest::qWait(SettleMs);

    for (int pass = 0; pass < passes; ++pass) {
        for (const Screen &screen : MainMenuScreens)
            measure(mainMenu.get(), screen);
        if (!examStudent.number.isEmpty()) {
            measureExamStep(mainMenu.get(), 0);
            QTest::qWait(SettleMs);
        }
    }
    if (!teacherPassword.isEmpty()) {
        for (int pass = 0; pass < passes; ++pass)
            measureTeachersWindow(teacherPassword);
    }

    std::printf("click to first complete paint, ms (scale %s; openings in order)\n",
                qgetenv("QT_SCALE_FACTOR").isEmpty() ? "1" : qgetenv("QT_SCALE_FACTOR").constData());
    // Names are padded by their width on screen: a Chinese character takes two columns.
    std::string worstName;
    double worst = -1;
    for (const std::string &name : order) {
        const QString text = QString::fromStdString(name);
        int columns = 0;
        for (QChar c : text)
            columns += c.unicode() >= 0x2e80 ? 2 : 1;
        std::printf("  %s%*s", name.c_str(), std::max(0, 30 - columns), "");
        const bool judged = name != PasswordCheck && name != GradesRead;
        for (double ms : results[name]) {
            std::printf(" %7.1f", ms);
            if (judged && ms > worst) {
                worst = ms;
                worstName = name;
            }
        }
        std::printf("\n");
    }
    std::printf("worst: %s, %.1f ms (goal: at most 50 ms)\n", worstName.c_str(), worst);
    mainMenu->close();
    return 0;
}
