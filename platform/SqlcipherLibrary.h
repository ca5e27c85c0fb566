#pragma once
// SQLCipher (the exam database's engine, with OpenSSL's libcrypto behind it)
// loaded when the exam database is first opened rather than when the program
// starts: the splash and the main menu need neither. The functions the program
// calls are resolved once into a table of typed pointers, as PostgresLibrary
// does for libpq. Where the library cannot be loaded, every entry still answers:
// opening a database fails and sqlite3_errmsg() gives the reason (errorString()),
// so the user reads why the exam database cannot be opened.
#include <sqlite3.h>

#include <QString>

// Every SQLCipher function the program calls.
#define PELLINOR_SQLCIPHER_FUNCTIONS(X)                                                      \
    X(sqlite3_open_v2) X(sqlite3_close_v2) X(sqlite3_key) X(sqlite3_errmsg)                  \
    X(sqlite3_errcode) X(sqlite3_extended_errcode) X(sqlite3_extended_result_codes)          \
    X(sqlite3_busy_timeout) X(sqlite3_busy_handler) X(sqlite3_sleep) X(sqlite3_exec)         \
    X(sqlite3_prepare_v2) X(sqlite3_step) X(sqlite3_finalize) X(sqlite3_changes)             \
    X(sqlite3_get_autocommit) X(sqlite3_bind_parameter_count) X(sqlite3_bind_parameter_name) \
    X(sqlite3_bind_blob) X(sqlite3_bind_double) X(sqlite3_bind_int64) X(sqlite3_bind_null)   \
    X(sqlite3_bind_text) X(sqlite3_column_count) X(sqlite3_column_name)                      \
    X(sqlite3_column_type) X(sqlite3_column_blob) X(sqlite3_column_bytes)                    \
    X(sqlite3_column_double) X(sqlite3_column_int64) X(sqlite3_column_text)                  \
    X(sqlite3_create_function) X(sqlite3_create_collation) X(sqlite3_value_type)             \
    X(sqlite3_value_text) X(sqlite3_value_bytes) X(sqlite3_result_null)                      \
    X(sqlite3_result_int64) X(sqlite3_result_text) X(sqlite3_result_value)                   \
    X(sqlite3_vfs_find)

namespace platform {

class SqlcipherLibrary {
public:
    // The soname of the SQLCipher the program was built against (Debian's libsqlcipher0).
    static constexpr char Soname[] = "libsqlcipher.so.0";

    // Loads the library and resolves every function; on failure the table holds
    // stand-ins that refuse (see above) and errorString() says what was missing.
    explicit SqlcipherLibrary(const QString &fileName = QLatin1String(Soname));
    ~SqlcipherLibrary();
    SqlcipherLibrary(const SqlcipherLibrary &) = delete;
    SqlcipherLibrary &operator=(const SqlcipherLibrary &) = delete;

    bool isLoaded() const { return handle_ != nullptr; }
    // Why the library is not loaded, in Chinese, naming the file; empty when loaded.
    QString errorString() const { return error_; }

#define PELLINOR_SQLCIPHER_POINTER(name) decltype(&::name) name = nullptr;
    PELLINOR_SQLCIPHER_FUNCTIONS(PELLINOR_SQLCIPHER_POINTER)
#undef PELLINOR_SQLCIPHER_POINTER

private:
    void *handle_ = nullptr;
    QString error_;
};

// The SQLCipher of this process, loaded on the first call (from any thread) and
// kept until the process ends.
const SqlcipherLibrary &sqlcipher();

// For tests: makes sqlcipher() return `library` (not owned) instead, until called
// again with nullptr.
void replaceSqlcipherForTesting(const SqlcipherLibrary *library);

} // namespace platform
