#include "ManagerContext.h"

#include "ExamConnection.h"
#include "ExamSchema.h"

namespace ostrelin {

ManagerContext::ManagerContext(const QString &databaseFile, const QString &password,
                               std::function<QList<DemoFile>()> demoFiles, QObject *parent)
    : QObject(parent), databaseFile_(databaseFile), password_(password), demoFiles_(std::move(demoFiles))
{
    db_ = exam::openExamDatabase(databaseFile_, password_, &problem_);
}

ManagerContext::~ManagerContext() = default;

void ManagerContext::reopen()
{
    db_.reset();
    problem_.clear();
    db_ = exam::openExamDatabase(databaseFile_, password_, &problem_);
    emit changed();
}

void ManagerContext::close()
{
    db_.reset();
}

} // namespace ostrelin
