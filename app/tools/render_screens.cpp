// Renders every screen of the program to PNG files, offscreen, at a chosen scale:
//   render_screens <folder> [scale]
// Files: splash.png, mainmenu.png, mainmenu-hover.png, about.png, assembly-menu.png,
// one file per exercise window (exercise-<window>.png), the teachers' window's
// tabs (management-<tab>.png) and its print preview (management-preview.png). Scale 1 gives the
// 800 x 600 design pixels; 2 shows how crisp the pictures stay when scaled.
#include "assembly/ExerciseWindow.h"
#include "platform/Scaling.h"
#include "catalogue/Catalogue.h"
#include "lessons/EmbeddedClipLesson.h"
#include "app/frmAbout.h"
#include "exam/ExamAssemblyPage.h"
#include "exam/ExamPaper.h"
#include "lessons/frmclutch.h"
#include "lessons/frmdwyl.h"
#include "lessons/frmjg.h"
#include "lessons/frmyl.h"
#include "exam/frmLogIn.h"
#include "app/frmmain.h"
#include "app/frmsplash.h"
#include "assembly/frmzczp.h"

#include "exam/ExamConnection.h"
#include "exam/ExamResults.h"
#include "exam/ExamStatements.h"
#include "ostrelin/DatabaseCreation.h"
#include "ostrelin/TeacherPassword.h"
#include "ostrelin/window/GradesTab.h"
#include "ostrelin/print/PrintDocuments.h"
#include "ostrelin/window/frmOstrelin.h"
#include "ostrelin/print/frmPrintPreview.h"

#include <QAction>
#include <QApplication>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QTextStream>
#include <cstdio>

namespace {

// Lets timers and paint events run for `ms` milliseconds.
void settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    do
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    while (clock.elapsed() < ms);
}

bool save(QWidget *window, const QString &folder, const QString &name)
{
    window->show();
    settle(100);
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    const bool saved = window->grab().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(path));
    return saved;
}

// A pointer move without a button, delivered to `target` at its centre.
void movePointerOver(QWidget *target)
{
    const QPointF local = QRectF(target->rect()).center();
    QMouseEvent move(QEvent::MouseMove, local, target->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(target, &move);
}

// A left click at `target`'s centre, pressed and released there.
void clickAtCentre(QWidget *target)
{
    const QPointF local = QRectF(target->rect()).center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, local, target->mapToGlobal(local), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &click);
    }
}

// The teachers' window over a demo database of its own with a few results: one
// file per tab (management-results, -students, -banks, -database).
bool renderManagerWindow(const QString &folder)
{
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("KORVANE.mdb"));
    const QString password = exam::parseConnectionString(exam::examConnectionString(scratch.path())).password;
    QList<ostrelin::DemoFile> demo;
    for (const auto &[kind, name] : {std::pair{ostrelin::ImportKind::Students, "students"},
                                     std::pair{ostrelin::ImportKind::Judge, "judge"},
                                     std::pair{ostrelin::ImportKind::Select, "select"}}) {
        QFile file(QStringLiteral(OSTRELIN_DEMO_FOLDER "/%1.csv").arg(QLatin1String(name)));
        demo.append({kind, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray()});
    }
    const ostrelin::Outcome made =
        ostrelin::initDatabase(path, password, demo, false, ostrelin::hashTeacherPassword(QStringLiteral("demo-teacher")));
    if (!made.ok) {
        std::fprintf(stderr, "render_screens: %s\n", qPrintable(made.message));
        return false;
    }
    {
        std::unique_ptr<exam::ExamConnection> db = exam::ExamConnection::open(path, password);
        const QString remark = QStringLiteral(
            "考试各个部分成绩：行星齿轮装配（%1分/60分）C2总成装配（100分/120分）差速器装配（120分/120分）"
            "C4总成装配（75分/75分）C1C3总成装配（200分/225分）总成装配（150分/180分）变矩器装配（60分/75分）"
            "判断题（47.5分/50分）选择题（45分/50分）");
        const QStringList students{QStringLiteral("2026001"), QStringLiteral("2026002"), QStringLiteral("2026003")};
        for (int i = 0; i < 9; ++i) {
            const double planetary = 15 * (i % 5);
            exam::RecordExamResult(*db, QDate(2026, 6, 1 + i / 3), students.at(i % 3), 797.5 + planetary,
                                   remark.arg(planetary));
        }
    }
    ostrelin::frmOstrelin window(path, password, {});
    // The designed size, whatever size the window was last left at on this computer.
    window.setWindowState(Qt::WindowNoState);
    window.resize(800, 600);
    const QStringList tabs{QStringLiteral("results"), QStringLiteral("students"), QStringLiteral("banks"),
                           QStringLiteral("database")};
    bool ok = true;
    for (int tab = 0; tab < tabs.size(); ++tab) {
        window.tabs()->setCurrentIndex(tab);
        ok &= save(&window, folder, QStringLiteral("management-") + tabs.at(tab));
    }

    // The results shown, in the print preview, at the top of the first page.
    ostrelin::print::ResultsReport report;
    report.headers = ostrelin::reportHeadings();
    const QList<ostrelin::GradeRow> shown = window.grades()->shownRows();
    for (const ostrelin::GradeRow &row : shown)
        report.rows << ostrelin::reportCells(row);
    report.filterText = window.grades()->filter().describe();
    report.summaryText = QStringLiteral("共 ") + ostrelin::summarize(shown).describe();
    ostrelin::print::frmPrintPreview preview(
        [report](QPrinter *printer) { ostrelin::print::paintResultsReport(*printer, report); },
        ostrelin::print::resultsReportLayout());
    preview.setWindowState(Qt::WindowNoState);
    preview.resize(preview.minimumSizeHint().expandedTo(QSize(760, 520)));
    preview.show();
    settle(200);
    if (QAction *width = preview.findChild<QAction *>(QStringLiteral("mnuViewWidth")))
        width->trigger();
    ok &= save(&preview, folder, QStringLiteral("management-preview"));
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: render_screens <folder> [scale]\n");
        return 2;
    }
    const auto scale = platform::parseScaleOverride(argc > 2 ? QByteArray(argv[2]) : QByteArray("1"));
    if (!scale) {
        std::fprintf(stderr, "render_screens: scale must be a number from %g to %g\n", platform::MinimumScale,
                     platform::MaximumScale);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", QByteArray::number(*scale));
    QApplication application(argc, argv);
    application.setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 9));
    application.setQuitOnLastWindowClosed(false);

    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "render_screens: cannot create %s\n", argv[1]);
        return 1;
    }

    bool ok = true;
    {
        frmsplash splash;
        ok &= save(&splash, folder, QStringLiteral("splash"));
        splash.hide();
    }
    {
        frmmain mainMenu;
        mainMenu.show();
        settle(2500);   // let the introduction reach a frame with something on it
        ok &= save(&mainMenu, folder, QStringLiteral("mainmenu"));
        movePointerOver(mainMenu.picture(app::MainMenuControl::AssemblyTraining));
        movePointerOver(mainMenu.picture(app::MainMenuControl::AboutBox));
        ok &= save(&mainMenu, folder, QStringLiteral("mainmenu-hover"));
        {
            frmAbout about(&mainMenu);
            ok &= save(&about, folder, QStringLiteral("about"));
        }
        {
            frmzczp assemblyMenu(&mainMenu);
            ok &= save(&assemblyMenu, folder, QStringLiteral("assembly-menu"));
        }
        using Definition = const catalogue::ExerciseDefinition &(*)();
        const Definition exercises[] = {
            catalogue::frmzpxgear, catalogue::frmzpc4,  catalogue::frmzpBianjuqi,
            catalogue::frmzpc2,    catalogue::frmzpcsq, catalogue::frmzpc1c3,
            catalogue::frmzc_wk,   catalogue::frmzpassemble,
        };
        for (Definition exercise : exercises) {
            assembly::ExerciseWindow window(exercise(), &mainMenu);
            ok &= save(&window, folder, QStringLiteral("exercise-") + exercise().window);
        }
        {
            // The lesson screens, each once its clip has shown a few frames.
            const auto lesson = [&](QWidget &screen, const QString &name) {
                screen.show();
                settle(1500);
                ok &= save(&screen, folder, name);
                screen.hide();
            };
            frmjg structure(&mainMenu);
            lesson(structure, QStringLiteral("lesson-structure"));
            frmyl principles(&mainMenu);
            lesson(principles, QStringLiteral("lesson-principles"));
            frmdwyl gears(&mainMenu);
            lesson(gears, QStringLiteral("lesson-gears"));
            frmclutch oneWay(&mainMenu);
            lesson(oneWay, QStringLiteral("lesson-one-way-clutch"));
            // The clutch and brake screens write their clip when they open and delete
            // it only when left by their return arrow (their one hotspot), as a
            // student leaves them: so they are left that way here too.
            frmlhqyl clutch(&mainMenu);
            lesson(clutch, QStringLiteral("lesson-clutch"));
            clickAtCentre(clutch.hotspot(0));
            frmzdqyl brake(&mainMenu);
            lesson(brake, QStringLiteral("lesson-brake"));
            clickAtCentre(brake.hotspot(0));
        }
        {
            exam::frmLogIn login(&mainMenu);
            ok &= save(&login, folder, QStringLiteral("exam-login"));
        }
        ExamSessionState student;
        student.StudentName = QStringLiteral("王浩然");
        exam::ExamPaper paper(nullptr, student);
        for (const exam::AssemblyTestPage &page : exam::assemblyTestPages()) {
            exam::ExamAssemblyPage examPage(page, paper, &mainMenu);
            ok &= save(&examPage.window(), folder, QStringLiteral("exam-") + page.window);
        }
        mainMenu.hide();
    }   // the main menu's movie files are deleted with it
    ok &= renderManagerWindow(folder);
    return ok ? 0 : 1;
}
