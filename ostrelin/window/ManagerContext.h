#pragma once
// What the tabs of the teachers' window share: where the database is (the file, or
// the classroom server the connection setting names), the one open connection (null
// while there is no usable database), and the demo data a new demo database is
// filled with.
#include "exam/ExamLocation.h"
#include "ostrelin/Import.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace exam {
class ExamConnection;
}

namespace ostrelin {

class ManagerContext : public QObject {
    Q_OBJECT
public:
    ManagerContext(const exam::ExamLocation &location, std::function<QList<DemoFile>()> demoFiles,
                   QObject *parent = nullptr);
    // Over a connection already open to `location` (the one the teacher signed in
    // with), so the database is not opened and checked a second time.
    ManagerContext(const exam::ExamLocation &location, std::function<QList<DemoFile>()> demoFiles,
                   std::unique_ptr<exam::ExamConnection> opened, QObject *parent = nullptr);
    ~ManagerContext() override;

    const exam::ExamLocation &location() const { return location_; }
    // The database file: the database itself, or on a server the place beside which
    // backups and safety copies are kept.
    QString databaseFile() const { return location_.file; }
    QString password() const { return location_.password; }
    QList<DemoFile> demoFiles() const { return demoFiles_ ? demoFiles_() : QList<DemoFile>(); }

    exam::ExamConnection *db() const { return db_.get(); }
    // Why db() is null; empty while it is open.
    QString problem() const { return problem_; }
    // Results of the local journal that went into the database when it was opened.
    int delivered() const { return delivered_; }

    // Opens the database afresh (after it was made or replaced), first delivering the
    // results waiting in the local journal, and tells every tab.
    void reopen();
    // Closes the connection, e.g. before the file is replaced.
    void close();
    // Tells every tab that the data changed (reload what they show).
    void notifyChanged() { emit changed(); }

signals:
    void changed();

private:
    void open();

    exam::ExamLocation location_;
    std::function<QList<DemoFile>()> demoFiles_;
    std::unique_ptr<exam::ExamConnection> db_;
    QString problem_;
    int delivered_ = 0;
};

} // namespace ostrelin
