#include "frmOstrelin.h"

#include "exam/ExamServerRole.h"

#include "DatabaseTab.h"
#include "exam/ExamConnection.h"
#include "exam/ExamStatements.h"
#include "GradesTab.h"
#include "ManagerContext.h"
#include "ManagerTexts.h"
#include "ManagerWidgets.h"
#include "RecordsTab.h"
#include "platform/QtTranslations.h"
#include "platform/Scaling.h"
#include "platform/SystemServices.h"
#include "TeacherSignIn.h"
#include "resources/Theme.h"
#include "platform/Twips.h"
#include "platform/WindowPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QFile>
#include <QKeyEvent>
#include <QPainter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ostrelin {

namespace {

constexpr int DesignWidth = 800;
constexpr int DesignHeight = 600;
// Smaller than this the filters and buttons no longer fit beside each other.
constexpr int MinimumWidth = 720;
constexpr int MinimumHeight = 480;
constexpr int BannerHeight = 56;

// Where the window's size and state are kept per user, as the print preview keeps its own.
const QString SettingsApplication = QStringLiteral("KOLD_MIV");
const QString SettingsSection = QStringLiteral("frmOstrelin");
const QString SettingsWidth = QStringLiteral("formWidth");
const QString SettingsHeight = QStringLiteral("formHeight");
const QString SettingsState = QStringLiteral("State");
constexpr int StateMaximised = 2;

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
    : frmOstrelin(location, std::move(demoFiles), nullptr, parent)
{
}

frmOstrelin::frmOstrelin(const exam::ExamLocation &location, std::function<QList<DemoFile>()> demoFiles,
                         std::unique_ptr<exam::ExamConnection> opened, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmOstrelin"));
    setWindowTitle(texts::WindowTitle);
    // A normal window: designed at 800 x 600, resized and maximised as the teacher
    // likes, and opened again at the size it was left.
    setWindowFlags(Qt::Window);
    setMinimumSize(MinimumWidth, MinimumHeight);
    resize(DesignWidth, DesignHeight);
    setFont(art::theme::font(13));
    context_ = new ManagerContext(location, std::move(demoFiles), std::move(opened), this);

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
    loadPlacement();
}

void frmOstrelin::loadPlacement()
{
    // Sizes in twips, as text; a missing or unreadable one leaves the designed size,
    // a size larger than the screen is kept to it.
    bool widthOk = false, heightOk = false;
    const int width =
        platform::GetSetting(SettingsApplication, SettingsSection, SettingsWidth).toString().toInt(&widthOk);
    const int height =
        platform::GetSetting(SettingsApplication, SettingsSection, SettingsHeight).toString().toInt(&heightOk);
    QSize size(DesignWidth, DesignHeight);
    if (widthOk && width > 0)
        size.setWidth(platform::twipsToPixels(width));
    if (heightOk && height > 0)
        size.setHeight(platform::twipsToPixels(height));
    if (const QScreen *shown = screen())
        size = size.boundedTo(shown->availableGeometry().size());
    resize(size.expandedTo(minimumSize()));
    if (platform::GetSetting(SettingsApplication, SettingsSection, SettingsState).toString().toInt() == StateMaximised)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void frmOstrelin::savePlacement()
{
    const bool maximised = windowState() & Qt::WindowMaximized;
    const QSize size = maximised || (windowState() & Qt::WindowMinimized) ? normalGeometry().size() : this->size();
    if (size.isValid()) {
        platform::SaveSetting(SettingsApplication, SettingsSection, SettingsWidth,
                              QString::number(platform::pixelsToTwips(size.width())));
        platform::SaveSetting(SettingsApplication, SettingsSection, SettingsHeight,
                              QString::number(platform::pixelsToTwips(size.height())));
    }
    platform::SaveSetting(SettingsApplication, SettingsSection, SettingsState,
                          QString::number(maximised ? StateMaximised : 0));
}

void frmOstrelin::closeEvent(QCloseEvent *event)
{
    savePlacement();
    QWidget::closeEvent(event);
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
    // Esc is pressed to leave a box or a menu; when it reaches the window itself it
    // ends the program only when the teacher says so.
    if (event->key() == Qt::Key_Escape) {
        if (confirm(this, texts::ConfirmQuit))
            close();
        return;
    }
    QWidget::keyPressEvent(event);
}

int runManagerWindow(int argc, char *argv[])
{
    platform::ScreenQueryConnection screenQuery = platform::prepareScaling();
    QApplication application(argc, argv);
    screenQuery.close();
    platform::installQtTranslations(application);
    art::theme::ensureFont();

    const exam::ConnectionSettings settings =
        exam::parseConnectionString(exam::examConnectionString(QCoreApplication::applicationDirPath()));
    // Nothing of the database is shown before the teacher password was typed. A
    // database that cannot be opened holds no password to check against: the
    // window stays shut and says how the database is made anew.
    // The file, or the classroom server when the connection setting names one.
    const exam::ExamLocation location =
        exam::examLocation(QCoreApplication::applicationDirPath(), settings.dataSource, settings.password);
    QString problem = location.problem;
    std::unique_ptr<exam::ExamConnection> db = problem.isEmpty() ? exam::openExamLocation(location, &problem) : nullptr;
    if (!db) {
        warn(nullptr, texts::DatabaseProblem.arg(problem), location.server ? QString() : texts::MakeDatabaseOnTerminal);
        return 1;
    }
    // The exam computers' role reads no table: the window needs the owner's account.
    if (db->usesExamFunctions()) {
        warn(nullptr, texts::DatabaseProblem.arg(exam::ownerAccountNeeded()), QString());
        return 1;
    }
    if (!signInTeacher(*db))
        return 0;
    // The window goes on with the connection the teacher signed in with.
    frmOstrelin window(location, demoFromResources, std::move(db));
    platform::centreOnScreen(&window);
    window.show();
    window.activateWindow();   // started from the main menu, it takes the keyboard from it
    return application.exec();
}

} // namespace ostrelin
