#include "ManagerContext.h"

#include "ExamConnection.h"
#include "ExamSchema.h"
#include "ResultJournal.h"

namespace ostrelin {

ManagerContext::ManagerContext(const QString &databaseFile, const QString &password,
                               std::function<QList<DemoFile>()> demoFiles, QObject *parent)
    : QObject(parent), databaseFile_(databaseFile), password_(password), demoFiles_(std::move(demoFiles))
{
    open();
}

ManagerContext::~ManagerContext() = default;

void ManagerContext::reopen()
{
    db_.reset();
    open();
    emit changed();
}

void ManagerContext::open()
{
    // Results an examination could not store go into the database before anything is shown.
    delivered_ = exam::deliverJournalTo(databaseFile_, password_).delivered;
    problem_.clear();
    db_ = exam::openExamDatabase(databaseFile_, password_, &problem_);
}

void ManagerContext::close()
{
    db_.reset();
}

} // namespace ostrelin
