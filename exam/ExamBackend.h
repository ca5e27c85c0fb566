#pragma once
// The engine under an ExamConnection: the encrypted SQLite file or a PostgreSQL
// server. Each runs one statement at a time and reports in the connection's neutral
// terms; ExamConnection holds one and builds cursors from what it reads.
#include "ExamConnection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

struct sqlite3;

namespace exam {

// Every row of a query, read at once (the cursor is static).
struct QueryRows {
    SqlOutcome outcome;
    QStringList columns;
    QList<QVariantList> rows;
};

class ExamBackend {
public:
    virtual ~ExamBackend() = default;
    virtual QueryRows query(const QString &sql, const QVariantList &parameters) = 0;
    virtual SqlOutcome execute(const QString &sql, const QVariantList &parameters) = 0;
    virtual QStringList tableNames() = 0;
    virtual bool inTransaction() = 0;
    virtual SqlOutcome beginWrite() = 0;
    virtual SqlOutcome lockDailyKeys() = 0;
    virtual void setBusyTimeout(int milliseconds) = 0;
    virtual bool isServer() const = 0;
    virtual bool usesExamFunctions() const { return false; }
    virtual sqlite3 *sqliteHandle() const { return nullptr; }
    // A server's SCRAM verifier of a role's password; empty (with *error) elsewhere.
    virtual QString passwordVerifier(const QString &role, const QString &password, QString *error)
    {
        Q_UNUSED(role);
        Q_UNUSED(password);
        if (error)
            *error = QStringLiteral("only a server keeps role passwords");
        return {};
    }
};

// The advisory lock that makes a server's day keys one writer at a time ("PELLINOR"
// in hex) where the server has no tblGrade yet (a copy making its tables); once it
// has one, the writers take tblGrade's own lock instead, which, unlike an advisory
// lock, no role without rights on the table can take and hold.
inline constexpr qint64 ServerDailyKeyLock = 0x50454C4C494E4F52ll;

// The server's engine; null with a sentence in *error when it cannot connect.
// *place receives the server's place for ExamConnection::path().
std::unique_ptr<ExamBackend> connectServerBackend(const QString &connectionString, QString *place,
                                                  QString *error);

} // namespace exam

namespace exam {

// A statement as the server reads it: its `?` placeholders numbered $1, $2… in order;
// a `?` inside a quoted text or name, a dollar-quoted text or a comment is left as it
// is. *placeholders receives how many there are, or -1 when a `?` is followed by a
// number (?2): values bind in order only, on both engines.
QByteArray numberedPlaceholders(const QString &sql, int *placeholders);

} // namespace exam
