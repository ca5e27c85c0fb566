#include "Backup.h"

#include "exam/ExamConnection.h"
#include "exam/ExamSchema.h"
#include "platform/FileSafety.h"
#include "Records.h"
#include "exam/ExamFileUpgrade.h"
#include "TeacherPassword.h"

#include <QFile>
#include <QFileInfo>

namespace ostrelin {

namespace {

// The exam's own tables first, then those other parts of the program keep beside them.
const QStringList kExamTables = {QStringLiteral("tblStudent"), QStringLiteral("tblSubjectJudge"),
                                 QStringLiteral("tblSubjectSelect"), QStringLiteral("tblGrade")};
// The journal's secret is not among them: a backup of a server must not carry the
// server's secret into a file, and a restore keeps the database's own anyway.
const QStringList kTablesBeside = {QStringLiteral("tblGradeAnswer"), QStringLiteral("tblJournalDelivery"),
                                   QLatin1String(kTeacherPasswordTable), QLatin1String(kDatabaseIdentityTable)};
// Each stored paper's questions belong to the result of their Grade_Id: they are
// replaced with the results, also by a backup made before papers were kept.
const QString kPapers = QStringLiteral("tblGradeAnswer");
// Kept as they are by a restore: the teacher who restores keeps the password they
// signed in with, the database keeps the id that password is bound to, and results
// still waiting in a journal keep the secret they were signed with.
const QStringList kKeptByRestore = {QStringLiteral("tblJournalKey"), QLatin1String(kTeacherPasswordTable),
                                    QLatin1String(kDatabaseIdentityTable)};

struct TableRows {
    QString table;
    QStringList columns;
    QList<QVariantList> rows;
};

// Every row of the tables, read as they stand.
bool readTables(exam::ExamConnection &db, const QStringList &tables, QList<TableRows> *read, QString *error)
{
    read->clear();
    for (const QString &table : tables) {
        exam::ExamCursor cursor = db.openCursor(QStringLiteral("select * from ") + table);
        if (!cursor.isOpen()) {
            *error = QStringLiteral("读不出 %1：%2").arg(table, cursor.error());
            return false;
        }
        TableRows rows{table, cursor.columnNames(), {}};
        for (; !cursor.eof(); cursor.moveNext()) {
            QVariantList values;
            for (const QString &column : rows.columns)
                values << cursor.value(column);
            rows.rows << values;
        }
        read->append(rows);
    }
    return true;
}

int rowTotal(const QList<TableRows> &tables)
{
    int total = 0;
    for (const TableRows &table : tables)
        total += int(table.rows.size());
    return total;
}

// Inserts the rows read into db's tables of the same names (inside the caller's
// transaction), telling `progress` of each row against `total`.
bool insertRows(exam::ExamConnection &db, const QList<TableRows> &tables, const Progress &progress, QString *error)
{
    const int total = rowTotal(tables);
    int done = 0;
    for (const TableRows &table : tables) {
        const QString insert =
            QStringLiteral("insert into %1(%2) values(%3)")
                .arg(table.table, table.columns.join(QLatin1Char(',')),
                     QStringList(table.columns.size(), QStringLiteral("?")).join(QLatin1Char(',')));
        for (const QVariantList &row : table.rows) {
            if (progress && !progress(done, total)) {
                *error = QStringLiteral("已取消。");
                return false;
            }
            ++done;
            const exam::SqlOutcome outcome = db.execute(insert, row);
            if (!outcome.ok()) {
                *error = QStringLiteral("%1 的一行存不进去：%2").arg(table.table, outcome.message);
                return false;
            }
        }
    }
    return true;
}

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
    for (const QString &table : kExamTables + kTablesBeside) {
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
        bool ok = copy && exam::createExamTables(*copy, &error);
        for (const TableRows &table : tables) {
            // Tables the exam's own set already makes (the answers of each paper) keep
            // their definition; the others are made as the rows need them.
            if (ok && !kExamTables.contains(table.table) && !copy->hasTable(table.table)) {
                const exam::SqlOutcome made = copy->execute(
                    table.table == QLatin1String(kTeacherPasswordTable)    ? teacherPasswordTableDefinition()
                    : table.table == QLatin1String(kDatabaseIdentityTable) ? databaseIdentityTableDefinition()
                    : QStringLiteral("create table %1(%2)").arg(table.table, table.columns.join(QLatin1Char(','))));
                ok = made.ok();
                error = made.message;
            }
        }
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
            if (present.contains(table) && !kKeptByRestore.contains(table))
                shared << table;
        }
        if (!readTables(*source, shared, &tables, &error))
            return failed(QStringLiteral("没有恢复，数据库没有改动：%1").arg(error));
        if (present.contains(kPapers) && !shared.contains(kPapers))
            tables.append({kPapers, {}, {}});   // emptied: none of the restored results has a paper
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
