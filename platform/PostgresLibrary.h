#pragma once
// PostgreSQL's client library (libpq) loaded when a classroom server is first
// used rather than when the program starts: libpq brings Kerberos, LDAP, SASL and
// GnuTLS, some twenty shared libraries that a start with the exam database file
// (the default) never needs. The functions the program calls are resolved once
// into a table of typed pointers, as FfmpegLibrary does for FFmpeg. Where libpq
// cannot be loaded, every entry still answers: a connection or a connection
// string is refused with the reason (errorString()), so the user reads why the
// server cannot be reached instead of the program ending.
#include <libpq-fe.h>

#include <QString>

// Every libpq function the program calls.
#define PELLINOR_LIBPQ_FUNCTIONS(X)                                                              \
    X(PQconnectdbParams) X(PQstatus) X(PQerrorMessage) X(PQfinish) X(PQreset)                   \
    X(PQsetNoticeProcessor) X(PQexec) X(PQexecParams) X(PQresultStatus) X(PQresultErrorMessage) \
    X(PQresultErrorField) X(PQclear) X(PQcmdTuples) X(PQntuples) X(PQnfields) X(PQfname)         \
    X(PQftype) X(PQgetvalue) X(PQgetlength) X(PQgetisnull) X(PQunescapeBytea) X(PQfreemem)       \
    X(PQtransactionStatus) X(PQconninfoParse) X(PQconninfoFree) X(PQencryptPasswordConn)

namespace platform {

class PostgresLibrary {
public:
    // The soname of libpq's ABI the program was built against (stable since 2006).
    static constexpr char Soname[] = "libpq.so.5";

    // Loads the library and resolves every function; on failure the table holds
    // stand-ins that refuse (see above) and errorString() says what was missing.
    explicit PostgresLibrary(const QString &fileName = QLatin1String(Soname));
    ~PostgresLibrary();
    PostgresLibrary(const PostgresLibrary &) = delete;
    PostgresLibrary &operator=(const PostgresLibrary &) = delete;

    bool isLoaded() const { return handle_ != nullptr; }
    // Why the library is not loaded, in Chinese, naming the file; empty when loaded.
    QString errorString() const { return error_; }

#define PELLINOR_LIBPQ_POINTER(name) decltype(&::name) name = nullptr;
    PELLINOR_LIBPQ_FUNCTIONS(PELLINOR_LIBPQ_POINTER)
#undef PELLINOR_LIBPQ_POINTER

private:
    void *handle_ = nullptr;
    QString error_;
};

// The libpq of this process, loaded on the first call (from any thread) and kept
// until the process ends.
const PostgresLibrary &libpq();

// For tests: makes libpq() return `library` (not owned) instead, until called
// again with nullptr.
void replacePostgresForTesting(const PostgresLibrary *library);

} // namespace platform
