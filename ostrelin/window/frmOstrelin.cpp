#include "frmOstrelin.h"

#include "DatabaseTab.h"
#include "ExamConnection.h"
#include "ExamStatements.h"
#include "GradesTab.h"
#include "ManagerContext.h"
#include "ManagerTexts.h"
#include "ManagerWidgets.h"
#include "RecordsTab.h"
#include "Scaling.h"
#include "TeacherSignIn.h"
#include "Theme.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPainter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ostrelin {

namespace {

constexpr int DesignWidth = 800;
constexpr int DesignHeight = 600;
constexpr int BannerHeight = 56;

QList<DemoFile> demoFromResources()
{
    auto read = [](const QString &name) {
        QFile file(QStringLiteral(":/ostrelin/demo/") + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    return {{ImportKind::Students, read(QStringLiteral("students.csv"))},
            {ImportKind::Judge, read(QStringLiteral("judge.csv"))},
            {ImportKind::Select, read(QStringLiteral("select.csv"))}};
}

} // namespace

frmOstrelin::frmOstrelin(const QString &databaseFile, const QString &password,
                         std::function<QList<DemoFile>()> demoFiles, QWidget *parent)
    : frmOstrelin(exam::fileLocation(databaseFile, password), std::move(demoFiles), parent)
{
}

frmOstrelin::frmOstrelin(const exam::ExamLocation &location, std::function<QList<DemoFile>()> demoFiles,
                         QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmOstrelin"));
    setWindowTitle(texts::WindowTitle);
    setFixedSize(DesignWidth, DesignHeight);
    setFont(art::theme::font(13));
    context_ = new ManagerContext(location, std::move(demoFiles), this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, BannerHeight + 6, 8, 8);
    tabs_ = new QTabWidget(this);
    tabs_->setFont(art::theme::font(14, true));
    grades_ = new GradesTab(context_, tabs_);
    students_ = new RecordsTab(context_, {ImportKind::Students}, tabs_);
    banks_ = new RecordsTab(context_, {ImportKind::Judge, ImportKind::Select}, tabs_);
    database_ = new DatabaseTab(context_, tabs_);
    for (QWidget *page : {static_cast<QWidget *>(grades_), static_cast<QWidget *>(students_),
                          static_cast<QWidget *>(banks_), static_cast<QWidget *>(database_)})
        page->setFont(art::theme::font(13));
    tabs_->addTab(grades_, texts::GradesTab);
    tabs_->addTab(students_, texts::StudentsTab);
    tabs_->addTab(banks_, texts::BanksTab);
    tabs_->addTab(database_, texts::DatabaseTab);
    layout->addWidget(tabs_);
    // Without a usable database the teacher starts where one is made or restored.
    if (!context_->db())
        tabs_->setCurrentWidget(database_);
}

void frmOstrelin::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    art::theme::drawScreenBackground(p, rect(), BannerHeight);
    art::theme::drawBanner(p, QRectF(0, 0, width(), BannerHeight), texts::WindowTitle, texts::BannerSubtitle);
}

bool screenAvailable()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
           || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

void frmOstrelin::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

int runManagerWindow(int argc, char *argv[])
{
    app::ScreenQueryConnection screenQuery = app::prepareScaling();
    QApplication application(argc, argv);
    screenQuery.close();
    art::theme::ensureFont();

    const exam::ConnectionSettings settings =
        exam::parseConnectionString(exam::examConnectionString(QCoreApplication::applicationDirPath()));
    // Nothing of the database is shown before the teacher password was typed. A
    // database that cannot be opened holds no password to check against: the
    // window stays shut and says how the database is made anew.
    // The file, or the classroom server when the connection setting names one.
    const exam::ExamLocation location =
        exam::examLocation(QCoreApplication::applicationDirPath(), settings.dataSource, settings.password);
    {
        QString problem = location.problem;
        std::unique_ptr<exam::ExamConnection> db = problem.isEmpty() ? exam::openExamLocation(location, &problem) : nullptr;
        if (!db) {
            warn(nullptr, texts::DatabaseProblem.arg(problem)
                              + (location.server ? QString() : QLatin1Char('\n') + texts::MakeDatabaseOnTerminal));
            return 1;
        }
        if (!signInTeacher(*db))
            return 0;
    }
    frmOstrelin window(location, demoFromResources);
    platform::centreOnScreen(&window);
    window.show();
    window.activateWindow();   // started from the main menu, it takes the keyboard from it
    return application.exec();
}

} // namespace ostrelin
