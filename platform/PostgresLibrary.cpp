#include "PostgresLibrary.h"

#include "LoadedLibrary.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace platform {

namespace {

// The reason of the process's failed load, for the stand-ins (which get no table).
std::atomic<const char *> failure{""};

// Every entry that can be reached without a connection or a result refuses with the
// reason; the others cannot be reached (they need what only libpq makes) and answer
// zero or nothing (StandIn).
char *copyOfFailure()
{
    return strdup(failure.load());
}

PGconn *refuseConnection(const char *const *, const char *const *, int) { return nullptr; }
ConnStatusType noConnectionStatus(const PGconn *) { return CONNECTION_BAD; }
char *failureMessage(const PGconn *) { return const_cast<char *>(failure.load()); }
void freeMemory(void *memory) { std::free(memory); }   // what copyOfFailure gave
PQconninfoOption *refuseConnectionString(const char *, char **message)
{
    if (message)
        *message = copyOfFailure();
    return nullptr;
}

} // namespace

PostgresLibrary::PostgresLibrary(const QString &fileName)
{
    LibraryLoader loader(fileName);
#define PELLINOR_LIBPQ_RESOLVE(function) loader.resolve(#function, function);
    PELLINOR_LIBPQ_FUNCTIONS(PELLINOR_LIBPQ_RESOLVE)
#undef PELLINOR_LIBPQ_RESOLVE
    handle_ = loader.take();
    if (handle_)
        return;
    error_ = loader.loadError().isEmpty()
                 ? QStringLiteral("PostgreSQL 客户端库 %1 无法使用：缺少 %2").arg(fileName, loader.missing())
                 : QStringLiteral("PostgreSQL 客户端库 %1 无法载入：%2").arg(fileName, loader.loadError());
#define PELLINOR_LIBPQ_STAND_IN(function) function = &StandIn<decltype(function)>::call;
    PELLINOR_LIBPQ_FUNCTIONS(PELLINOR_LIBPQ_STAND_IN)
#undef PELLINOR_LIBPQ_STAND_IN
    PQconnectdbParams = refuseConnection;
    PQstatus = noConnectionStatus;
    PQerrorMessage = failureMessage;
    PQfreemem = freeMemory;
    PQconninfoParse = refuseConnectionString;
    failure.store(keptForProcess(error_));
}

PostgresLibrary::~PostgresLibrary()
{
    if (handle_)
        dlclose(handle_);
}

const PostgresLibrary &libpq()
{
    return processLibrary<PostgresLibrary>();
}

void replacePostgresForTesting(const PostgresLibrary *library)
{
    replacementOf<PostgresLibrary>().store(library);
}

} // namespace platform
