#pragma once
// A fresh encrypted exam database with the program's tables, for the exam tests.
#include "ExamConnection.h"
#include "ExamSchema.h"

#include <QFile>
#include <QString>
#include <QTest>

inline const QString kExamPassword = QStringLiteral("prawdukelm");

inline std::unique_ptr<exam::ExamConnection> createExamTestDb(const QString &path)
{
    QString error;
    std::unique_ptr<exam::ExamConnection> db = exam::ExamConnection::create(path, kExamPassword, &error);
    if (!db)
        qFatal("cannot create %s: %s", qPrintable(path), qPrintable(error));
    if (!exam::createExamTables(*db, &error))
        qFatal("cannot create the tables: %s", qPrintable(error));
    return db;
}

// Runs a statement that must succeed (fixture set-up).
inline void mustExecute(exam::ExamConnection &db, const QString &sql, const QVariantList &parameters = {})
{
    const exam::SqlOutcome outcome = db.execute(sql, parameters);
    if (!outcome.ok())
        qFatal("%s: %s", qPrintable(sql), qPrintable(outcome.message));
}

inline qlonglong countRows(exam::ExamConnection &db, const QString &table)
{
    exam::ExamCursor cursor = db.openCursor(QStringLiteral("select count(*) as n from ") + table);
    return cursor.isOpen() ? cursor.value(QStringLiteral("n")).toLongLong() : -1;
}

// A database of several pages (`rows` students with long names) whose page in
// the middle of the file is overwritten with other bytes, as a failing disk or
// an interrupted copy leaves it. The first page is intact, so the file opens.
inline void makeDatabaseWithDamagedPage(const QString &path, int rows = 400)
{
    {
        std::unique_ptr<exam::ExamConnection> db = createExamTestDb(path);
        mustExecute(*db, QStringLiteral("begin"));
        for (int i = 0; i < rows; ++i)
            mustExecute(*db, QStringLiteral("insert into tblStudent values(?, ?, 'pw')"),
                        {QStringLiteral("S%1").arg(i), QString(60, QChar(u'名'))});
        mustExecute(*db, QStringLiteral("commit"));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || file.size() < 4 * 4096)
        qFatal("cannot damage %s", qPrintable(path));
    const qint64 page = (file.size() / 4096 / 2) * 4096;
    file.seek(page + 512);
    file.write(QByteArray(256, '\x5a'));
}
