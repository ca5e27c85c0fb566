#include "JournalRecords.h"

#include "ExamConnection.h"
#include "ExamLocation.h"
#include "ExamSchema.h"
#include "ExamTables.h"
#include "JournalFiles.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QMutex>
#include <QRandomGenerator>
#include <QSysInfo>

namespace exam::journal {

namespace {

// A sheet's questions as the journal keeps them: [key, answer given] in page order.
QJsonArray sheetRecord(const std::vector<DrawnQuestion> &questions)
{
    QJsonArray sheet;
    for (const DrawnQuestion &question : questions)
        sheet.append(QJsonArray{QJsonValue::fromVariant(question.key), question.answer});
    return sheet;
}

// The journal's secret of each database (by its journal name), once a connection has
// read it: entries are signed with it, and only entries whose code it verifies count.
QMutex &secretMutex()
{
    static QMutex mutex;
    return mutex;
}

QHash<QString, QByteArray> &secrets()
{
    static QHash<QString, QByteArray> known;
    return known;
}

QByteArray recordCode(const QJsonObject &record, const QByteArray &secret)
{
    return QMessageAuthenticationCode::hash(QJsonDocument(record).toJson(QJsonDocument::Compact), secret,
                                            QCryptographicHash::Sha256)
        .toHex();
}

} // namespace

std::vector<DrawnQuestion> sheetQuestions(const QJsonArray &sheet)
{
    std::vector<DrawnQuestion> questions;
    for (const QJsonValue &value : sheet) {
        const QJsonArray pair = value.toArray();
        DrawnQuestion question;
        question.key = pair.at(0).toVariant();
        question.answer = pair.at(1).toString();
        questions.push_back(question);
    }
    return questions;
}

QJsonObject resultRecord(const QString &id, const QString &databaseFile, const ExamResult &result,
                         const QString &reason)
{
    QJsonObject record{
        {QStringLiteral("kind"), KindResult},
        {QStringLiteral("id"), id},
        {QStringLiteral("database"), databaseName(databaseFile)},
        {QStringLiteral("date"), result.date.toString(Qt::ISODate)},
        {QStringLiteral("studentId"), result.studentId},
        {QStringLiteral("total"), result.total},
        {QStringLiteral("remark"), result.remark},
        {QStringLiteral("written"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
        {QStringLiteral("reason"), reason},
        {QStringLiteral("computer"), QSysInfo::machineHostName()},
    };
    if (result.hasSheet) {
        QJsonArray sections;
        for (double score : result.sections)
            sections.append(score);
        record.insert(QStringLiteral("sections"), sections);
        record.insert(QStringLiteral("judge"), sheetRecord(result.judge));
        record.insert(QStringLiteral("choice"), sheetRecord(result.choice));
        if (!result.handInCode.isEmpty())
            record.insert(QStringLiteral("code"), result.handInCode);
    }
    return record;
}

// Why an entry written ahead did not reach the database at its hand-in.
QJsonObject refusedRecord(const QString &id, const QString &reason)
{
    return QJsonObject{
        {QStringLiteral("kind"), KindRefused},
        {QStringLiteral("id"), id},
        {QStringLiteral("reason"), reason},
    };
}

QJsonObject deliveredRecord(const QString &id, const QString &gradeId)
{
    return QJsonObject{
        {QStringLiteral("kind"), KindDelivered},
        {QStringLiteral("id"), id},
        {QStringLiteral("gradeId"), gradeId},
        {QStringLiteral("delivered"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
    };
}

QByteArray cachedSecret(const QString &database)
{
    QMutexLocker lock(&secretMutex());
    return secrets().value(databaseName(database));
}

// The record with its code, when the database's secret is known (else as it is: it
// will be shown to the teacher as unsigned rather than delivered).
QJsonObject signedRecord(const QString &database, QJsonObject record)
{
    const QByteArray secret = cachedSecret(database);
    if (!secret.isEmpty())
        record.insert(QStringLiteral("mac"), QString::fromLatin1(recordCode(record, secret)));
    return record;
}

// True when the record's code verifies under the secret; the code is taken off.
bool verifyRecord(QJsonObject &record, const QByteArray &secret)
{
    const QByteArray code = record.take(QStringLiteral("mac")).toString().toLatin1();
    return !secret.isEmpty() && !code.isEmpty() && code == recordCode(record, secret);
}

// Appends to the journal beside the database, or to the per-user one when that folder
// cannot be written. The error names both failures when neither could take the line.
bool appendToJournal(const QString &databaseFile, const QJsonObject &unsignedRecord, QString *error)
{
    const QJsonObject record = signedRecord(databaseFile, unsignedRecord);
    QString besideError;
    // A server's journal folder (DataBase/ beside the program) may not exist yet.
    if (isServerPlace(databaseFile))
        makeFolderDurably(QFileInfo(journalFileBeside(databaseFile)).absolutePath());
    if (appendLine(journalFileBeside(databaseFile), record, &besideError))
        return true;
    const QString userFile = journalFileInUserFolder(databaseFile);
    QString userError;
    const bool userFolder = makeFolderDurably(QFileInfo(userFile).absolutePath());
    if (userFolder && appendLine(userFile, record, &userError))
        return true;
    if (userError.isEmpty())
        userError = QStringLiteral("cannot create %1").arg(QFileInfo(userFile).absolutePath());
    // Both names taken by something the program does not write through: a new fresh
    // file of its own beside either (never one made before, which may be anyone's).
    QString freshError;
    if (appendToFreshFile(journalFileBeside(databaseFile), record, &freshError))
        return true;
    QString userFreshError;
    if (userFolder && appendToFreshFile(userFile, record, &userFreshError))
        return true;
    *error = besideError + QStringLiteral("; ") + userError + QStringLiteral("; ") + freshError
             + (userFreshError.isEmpty() ? QString() : QStringLiteral("; ") + userFreshError);
    return false;
}

} // namespace exam::journal

namespace exam {

using namespace journal;

bool loadJournalSecret(ExamConnection &db, QString *error)
{
    // The exam role cannot read the secret, nor make one: the server vouches there.
    if (db.usesExamFunctions()) {
        if (error)
            *error = QStringLiteral("the exam role does not read the journal's secret");
        return false;
    }
    const QString name = databaseName(db.path());
    if (!cachedSecret(name).isEmpty())
        return true;
    auto read = [&]() -> QByteArray {
        ExamCursor row = db.openCursor(QStringLiteral("select Secret from %1").arg(tables::JournalKey));
        return row.isOpen() && !row.eof() ? QByteArray::fromHex(row.value(QStringLiteral("Secret")).toString().toLatin1())
                                          : QByteArray();
    };
    QByteArray secret = db.hasTable(tables::JournalKey) ? read() : QByteArray();
    if (secret.isEmpty() && !db.inTransaction()) {
        // A database made before the journal was signed gets its secret now, once: the
        // writer's lock keeps two programs from making two.
        SqlOutcome made = db.beginWrite();
        if (made.ok())
            made = db.execute(journalKeyTableDefinition());
        if (made.ok())
            secret = read();
        if (made.ok() && secret.isEmpty()) {
            QByteArray bytes(32, Qt::Uninitialized);
            QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
            made = db.execute(QStringLiteral("insert into %1(Secret) values(?)").arg(tables::JournalKey),
                              {QString::fromLatin1(bytes.toHex())});
            secret = bytes;
        }
        if (made.ok())
            made = db.execute(QStringLiteral("commit"));
        if (!made.ok()) {
            db.execute(QStringLiteral("rollback"));
            if (error)
                *error = made.message;
            return false;
        }
    }
    if (secret.isEmpty())
        return false;
    QMutexLocker lock(&secretMutex());
    secrets().insert(name, secret);
    return true;
}

} // namespace exam
