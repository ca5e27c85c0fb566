#pragma once
// A fresh encrypted exam database with the program's tables, for the exam tests.
#include "ExamConnection.h"
#include "ExamSchema.h"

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
