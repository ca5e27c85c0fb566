/*
 * Opens the database connection that the teachers' tabs share. Each way of opening first delivers
 * the local journal's waiting results, then opens the location and keeps the reason for any
 * failure in problem_. reopen() drops the old connection before it opens the new one, then signals
 * every tab.
 */
#include "ManagerContext.h"

#include "exam/ExamConnection.h"
#include "exam/ResultJournal.h"

namespace ostrelin {

ManagerContext::ManagerContext(const exam::ExamLocation &location, std::function<QList<DemoFile>()> demoFiles,
                               QObject *parent)
    : QObject(parent), location_(location), demoFiles_(std::move(demoFiles))
{
    open();
}

ManagerContext::ManagerContext(const exam::ExamLocation &location, std::function<QList<DemoFile>()> demoFiles,
                               std::unique_ptr<exam::ExamConnection> opened, QObject *parent)
    : QObject(parent), location_(location), demoFiles_(std::move(demoFiles)), db_(std::move(opened))
{
    if (!db_) {
        open();
        return;
    }
    // A connection that was handed in is already open, so the journal is delivered over it and the
    // location is not opened a second time.
    delivered_ = exam::deliverJournal(*db_).delivered;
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
    delivered_ = exam::deliverJournalTo(location_).delivered;
    problem_.clear();
    db_ = exam::openExamLocation(location_, &problem_);
}

void ManagerContext::close()
{
    db_.reset();
}

} // namespace ostrelin
