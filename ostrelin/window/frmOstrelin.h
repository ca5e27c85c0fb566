#pragma once
// The teachers' window of the exam-management program: 成绩, 考生, 题库 and 数据库
// on tabs under the program's banner, designed at 800 x 600 like every screen.
#include "exam/ExamLocation.h"
#include "ostrelin/Import.h"

#include <QWidget>

#include <memory>

namespace exam {
class ExamConnection;
}

class QTabWidget;

namespace ostrelin {

class DatabaseTab;
class GradesTab;
class ManagerContext;
class RecordsTab;

class frmOstrelin : public QWidget {
    Q_OBJECT
public:
    // The window over the database at `location`; it opens the database itself and
    // shows what is wrong with it on the 数据库 tab when it cannot.
    frmOstrelin(const exam::ExamLocation &location, std::function<QList<DemoFile>()> demoFiles,
                QWidget *parent = nullptr);
    // The same over a connection already open there (the one the teacher signed in with).
    frmOstrelin(const exam::ExamLocation &location, std::function<QList<DemoFile>()> demoFiles,
                std::unique_ptr<exam::ExamConnection> opened, QWidget *parent = nullptr);
    // The same over a database file.
    frmOstrelin(const QString &databaseFile, const QString &password, std::function<QList<DemoFile>()> demoFiles,
                QWidget *parent = nullptr);

    ManagerContext *context() const { return context_; }
    QTabWidget *tabs() const { return tabs_; }
    GradesTab *grades() const { return grades_; }
    RecordsTab *students() const { return students_; }
    RecordsTab *banks() const { return banks_; }
    DatabaseTab *database() const { return database_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    // Esc asks before it closes the window (and so ends the program).
    void keyPressEvent(QKeyEvent *event) override;
    // The size and state are kept for the next start.
    void closeEvent(QCloseEvent *event) override;

private:
    void loadPlacement();
    void savePlacement();

    ManagerContext *context_;
    QTabWidget *tabs_;
    GradesTab *grades_;
    RecordsTab *students_;
    RecordsTab *banks_;
    DatabaseTab *database_;
};

// Whether a window can be shown: a display to draw on, or a platform chosen for Qt.
bool screenAvailable();

// `ostrelin` without arguments: scales like the rest of the program, delivers the
// results waiting in the local journal, and shows the window until it is closed.
int runManagerWindow(int argc, char *argv[]);

} // namespace ostrelin
