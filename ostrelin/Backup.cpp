#include "Backup.h"

#include "exam/ExamConnection.h"
#include "exam/ExamSchema.h"
#include "exam/ExamTables.h"
#include "platform/FileSafety.h"
#include "Records.h"
#include "TableCopy.h"
#include "exam/ExamFileUpgrade.h"
#include "TeacherPassword.h"

#include <QFile>
#include <QFileInfo>

namespace ostrelin {

namespace {

// The tables kept beside the exam's own four. The journal's secret is not among
// them: a backup of a server must not carry the server's secret into a file, and a
// restore keeps the database's own anyway.
const QStringList TablesBeside = {exam::tables::GradeAnswer, exam::tables::JournalDelivery,
                                   QLatin1String(TeacherPasswordTable), QLatin1String(DatabaseIdentityTable)};
// Kept as they are by a restore: the teacher who restores keeps the password they
// signed in with, the database keeps the id that password is bound to, and results
// still waiting in a journal keep the secret they were signed with.
const QStringList KeptByRestore = {exam::tables::JournalKey, QLatin1String(TeacherPasswordTable),
                                    QLatin1String(DatabaseIdentityTable)};

Outcome failed(const QString &message)
{
    Outcome outcome;
    outcome.message = message;
    return outcome;
}

} // namespace

QStringList backupTables(exam::ExamConnection &db)
{
    QStringList present;
    for (const QString &table : exam::tables::Exam + TablesBeside) {
        if (db.openCursor(QStringLiteral("select * from %1 where 1 = 0").arg(table)).isOpen())
            present << table;
    }
    return present;
}

Outcome backupDatabase(exam::ExamConnection &db, const QString &password, const QString &filePath,
                       const Progress &progress)
{
    QList<TableRows> tables;
    QString error;
    // Found before the transaction: on a server a probe for an absent table would
    // spoil the transaction it ran in.
    const QStringList present = backupTables(db);
    if (!inTransaction(db, [&](QString *why) { return readTables(db, present, &tables, why); }, &error))
        return failed(QStringLiteral("没有备份：%1").arg(error));

    // Built in a private folder beside the target, so a half-written backup never
    // takes the real name and nobody can put a link where the backup is written.
    const platform::BuildFolder building(filePath);
    if (!building.isValid())
        return failed(QStringLiteral("没有备份：%1").arg(building.error()));
    const QString built = building.filePath(QFileInfo(filePath).fileName());
    {
        std::unique_ptr<exam::ExamConnection> copy = exam::ExamConnection::create(built, password, &error);
        // Tables the exam's own set already makes (the answers of each paper) keep
        // their definition; the others are made as the rows need them.
        bool ok = copy && exam::createExamTables(*copy, &error) && createMissingTables(*copy, tables, &error);
        ok = ok && inTransaction(*copy, [&](QString *why) { return insertRows(*copy, tables, progress, why); }, &error);
        if (!ok)
            return failed(QStringLiteral("没有备份：%1").arg(error));
    }
    QString keptAside;
    const platform::FileCheck there = platform::checkName(filePath, -1);
    if (there.kind != platform::FileKind::Missing) {
        // Only our own file is set aside: a link at the name is not followed.
        if (!there.ok())
            return failed(QStringLiteral("没有备份：“%1”%2，没有动它。").arg(filePath, platform::describeFileKind(there.kind)));
        keptAside = exam::backupNameBeside(filePath);
        if (!platform::moveFile(filePath, keptAside, platform::ExistingFile::Refuse, &error))
            return failed(QStringLiteral("没有备份：不能把已有的“%1”另存为“%2”：%3").arg(filePath, keptAside, error));
    }
    if (!platform::moveFile(built, filePath, platform::ExistingFile::Refuse, &error)) {
        if (!keptAside.isEmpty())
            platform::moveFile(keptAside, filePath, platform::ExistingFile::Refuse);
        return failed(QStringLiteral("没有备份：不能写入“%1”：%2").arg(filePath, error));
    }
    Outcome outcome;
    outcome.ok = true;
    outcome.rows = rowTotal(tables);
    outcome.message = QStringLiteral("已把数据库备份到 %1（%2 行）。").arg(filePath).arg(outcome.rows);
    if (!keptAside.isEmpty())
        outcome.message += QStringLiteral("\n原来的同名文件已另存为 %1。").arg(keptAside);
    return outcome;
}

Outcome restoreDatabase(exam::ExamConnection &db, const QString &password, const QString &backupFile,
                        const QString &safetyCopy, const Progress &progress)
{
    QString error;
    QList<TableRows> tables;
    {
        std::unique_ptr<exam::ExamConnection> source = exam::openExamDatabase(backupFile, password, &error);
        if (!source)
            return failed(QStringLiteral("没有恢复，数据库没有改动：%1").arg(error));
        // Only tables both have: a backup made before a table existed leaves that table as it is.
        QStringList shared;
        const QStringList present = backupTables(db);
        for (const QString &table : backupTables(*source)) {
            if (present.contains(table) && !KeptByRestore.contains(table))
                shared << table;
        }
        if (!readTables(*source, shared, &tables, &error))
            return failed(QStringLiteral("没有恢复，数据库没有改动：%1").arg(error));
        // Each stored paper's questions belong to the result of their Grade_Id: they are
        // replaced with the results, also by a backup made before papers were kept.
        if (present.contains(exam::tables::GradeAnswer) && !shared.contains(exam::tables::GradeAnswer))
            tables.append({exam::tables::GradeAnswer, {}, {}});   // emptied: none of the restored results has a paper
    }
    const Outcome kept = backupDatabase(db, password, safetyCopy);
    if (!kept.ok)
        return failed(QStringLiteral("没有恢复，数据库没有改动：现在的数据库备份不了，不能冒险覆盖它。%1").arg(kept.message));

    const bool ok = inTransaction(db, [&](QString *why) {
        for (const TableRows &table : tables) {
            const exam::SqlOutcome cleared = db.execute(QStringLiteral("delete from ") + table.table);
            if (!cleared.ok()) {
                *why = cleared.message;
                return false;
            }
        }
        return insertRows(db, tables, progress, why);
    }, &error);
    if (!ok)
        return failed(QStringLiteral("没有恢复，数据库没有改动：%1\n恢复前的备份在 %2。").arg(error, safetyCopy));
    Outcome outcome;
    outcome.ok = true;
    outcome.rows = rowTotal(tables);
    outcome.message = QStringLiteral("已从 %1 恢复数据库（%2 行）。\n恢复前的数据库已备份到 %3。")
                          .arg(backupFile).arg(outcome.rows).arg(safetyCopy);
    return outcome;
}

} // namespace ostrelin
