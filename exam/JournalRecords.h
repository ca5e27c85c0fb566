#pragma once
// The lines of the results journal: one JSON object each, of a kind, and the code
// each carries under the secret kept inside the database (tblJournalKey), so that
// only what the program wrote counts.
#include "ResultJournal.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <vector>

namespace exam::journal {

inline const QString KindResult = QStringLiteral("result");
inline const QString KindDelivered = QStringLiteral("delivered");
inline const QString KindRefused = QStringLiteral("refused");
inline const QString KindAside = QStringLiteral("aside");
inline const QString KindStarted = QStringLiteral("started");
// The reason an entry carries while its hand-in is still storing it.
inline const QString WrittenAheadReason = QStringLiteral("written ahead of storing");

std::vector<DrawnQuestion> sheetQuestions(const QJsonArray &sheet);
QJsonObject resultRecord(const QString &id, const QString &databaseFile, const ExamResult &result,
                         const QString &reason);
QJsonObject refusedRecord(const QString &id, const QString &reason);
QJsonObject deliveredRecord(const QString &id, const QString &gradeId);

// The secret of a database once a connection has read it (loadJournalSecret), or empty.
QByteArray cachedSecret(const QString &database);
QJsonObject signedRecord(const QString &database, QJsonObject record);
bool verifyRecord(QJsonObject &record, const QByteArray &secret);

// A signed record appended to a journal of the database: beside it, else the
// per-user one, else a new fresh file beside either.
bool appendToJournal(const QString &databaseFile, const QJsonObject &unsignedRecord, QString *error);

} // namespace exam::journal
