/*
 * Turns CSV text into rows of one of three tables and stores them in one transaction, writes and
 * lists the results table, and builds a new exam database. ruleFor gives each kind its table and
 * column checks. checkedRows matches the header to those columns and checks every data row through
 * checkedValue. importCsv then binds the rows into a single insert statement between begin
 * immediate and commit. exportGrades and listGrades walk tblGrade with a cursor and format values
 * through exportText, and listGrades appends pendingResultsText. initDatabase builds under a
 * ".new" name, fills the database through importCsv, moves any old file aside and only then
 * renames the new one into place.
 */
#include "Ostrelin.h"

#include "Csv.h"
#include "ExamConnection.h"
#include "ExamSchema.h"
#include "ExamStatements.h"
#include "ResultJournal.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStringList>

namespace ostrelin {

namespace {

// How checkedValue treats a field. TextKey and Required keep the trimmed text, NumberKey needs a
// positive integer, TrueFalse needs "1" or "0", and OptionLetter needs one letter from A to D in
// either case.
enum class Check { TextKey, NumberKey, Required, TrueFalse, OptionLetter };

struct Column {
    QString name;
    Check check;
};

// The order of columns here sets the order of the bound values, of the insert's column list and of
// the expected header text. The first column's value is the one checked for repeats.
struct TableRule {
    QString table;
    QList<Column> columns;   // the first is the key
};

// Select reaches the return after the switch through the break, so any kind that is neither
// Students nor Judge gets the choice-question rule.
TableRule ruleFor(ImportKind kind)
{
    switch (kind) {
    case ImportKind::Students:
        return {QStringLiteral("tblStudent"),
                {{QStringLiteral("Student_Id"), Check::TextKey},
                 {QStringLiteral("StudentName"), Check::Required},
                 {QStringLiteral("TestPassword"), Check::Required}}};
    case ImportKind::Judge:
        return {QStringLiteral("tblSubjectJudge"),
                {{QStringLiteral("SubjectJudge_Id"), Check::NumberKey},
                 {QStringLiteral("Subject_Id"), Check::Required},
                 {QStringLiteral("content"), Check::Required},
                 {QStringLiteral("Result"), Check::TrueFalse}}};
    case ImportKind::Select:
        break;
    }
    return {QStringLiteral("tblSubjectSelect"),
            {{QStringLiteral("SubjectSelect_Id"), Check::NumberKey},
             {QStringLiteral("Subject_Id"), Check::Required},
             {QStringLiteral("content"), Check::Required},
             {QStringLiteral("OptionA"), Check::Required},
             {QStringLiteral("OptionB"), Check::Required},
             {QStringLiteral("OptionC"), Check::Required},
             {QStringLiteral("OptionD"), Check::Required},
             {QStringLiteral("Result"), Check::OptionLetter}}};
}

QString lineError(int line, const QString &why)
{
    return QStringLiteral("第 %1 行：%2").arg(line).arg(why);
}

// Checks one field and gives the value to store; an error text when it is not acceptable.
QVariant checkedValue(const Column &column, const QString &field, QString *error)
{
    // The trimmed text is what is checked and stored. A field of only spaces counts as empty for
    // every check.
    const QString value = field.trimmed();
    if (value.isEmpty()) {
        *error = QStringLiteral("%1 是空的").arg(column.name);
        return {};
    }
    switch (column.check) {
    case Check::TextKey:
    case Check::Required:
        return value;
    // toLongLong refuses anything but a whole number, such as "12a" or "3.5", and 0 or negatives
    // are refused after it. The value is returned as a qlonglong, so it is bound as an integer.
    case Check::NumberKey: {
        bool ok = false;
        const qlonglong number = value.toLongLong(&ok);
        if (!ok || number < 1) {
            *error = QStringLiteral("%1 应当是正整数，而不是“%2”").arg(column.name, value);
            return {};
        }
        return number;
    }
    // Only the exact text "1" or "0" passes after trimming, so "01" or "true" is refused. The
    // value is kept as text.
    case Check::TrueFalse:
        if (value != QLatin1String("1") && value != QLatin1String("0")) {
            *error = QStringLiteral("Result 应当是 1（正确）或 0（错误），而不是“%1”").arg(value);
            return {};
        }
        return value;
    // "b" is stored as "B". The size check is needed because "AB" would otherwise compare as lying
    // between "A" and "D".
    case Check::OptionLetter: {
        const QString letter = value.toUpper();
        if (letter.size() != 1 || letter < QLatin1String("A") || letter > QLatin1String("D")) {
            *error = QStringLiteral("Result 应当是 A、B、C 或 D，而不是“%1”").arg(value);
            return {};
        }
        return letter;
    }
    }
    // Reached only for a check value outside the five listed, and then the trimmed text is given.
    return value;
}

// Gives for example "Student_Id,StudentName,TestPassword". It serves both as the expected header
// in error messages and as the insert's column list.
QString columnNames(const TableRule &rule)
{
    QStringList names;
    for (const Column &column : rule.columns)
        names << column.name;
    return names.join(QLatin1Char(','));
}

// Reads the rows of a parsed file into bound values, checking every field; fills
// *error (with the line) at the first bad one.
QList<QPair<int, QVariantList>> checkedRows(const TableRule &rule, const CsvParse &csv, QString *error)
{
    // Each row's source line is paired with its values in rule order. On error an empty list is
    // returned, so callers test *error, because a file with only a header also gives no rows.
    QList<QPair<int, QVariantList>> rows;
    if (csv.records.isEmpty()) {
        *error = QStringLiteral("文件是空的，第一行应当是表头：%1").arg(columnNames(rule));
        return {};
    }
    // Header: every column once, in any order, nothing else.
    const CsvRecord &header = csv.records.first();
    // Maps each rule column to its header field, with -1 until it is found. This lets the header
    // list the columns in any order: "TestPassword,Student_Id,StudentName" gives {1, 2, 0}.
    QList<int> fieldOfColumn(rule.columns.size(), -1);
    for (int f = 0; f < header.fields.size(); ++f) {
        const QString name = header.fields.at(f).trimmed();
        int found = -1;
        for (int c = 0; c < rule.columns.size(); ++c) {
            // Names are compared ignoring case, after the header field is trimmed.
            if (rule.columns.at(c).name.compare(name, Qt::CaseInsensitive) == 0)
                found = c;
        }
        if (found < 0) {
            *error = lineError(header.line, QStringLiteral("表头里有不认识的列“%1”，表头应当是：%2").arg(name, columnNames(rule)));
            return {};
        }
        if (fieldOfColumn[found] >= 0) {
            *error = lineError(header.line, QStringLiteral("表头里的列“%1”出现了两次").arg(name));
            return {};
        }
        fieldOfColumn[found] = f;
    }
    // Every header field has matched a distinct column by now, so only absent columns are left to
    // report.
    for (int c = 0; c < rule.columns.size(); ++c) {
        if (fieldOfColumn[c] < 0) {
            *error = lineError(header.line, QStringLiteral("表头缺少列“%1”，表头应当是：%2")
                                                .arg(rule.columns.at(c).name, columnNames(rule)));
            return {};
        }
    }

    QHash<QString, int> keyLines;   // key as compared → the line it first appeared on
    for (qsizetype r = 1; r < csv.records.size(); ++r) {
        const CsvRecord &record = csv.records.at(r);
        // The header holds exactly the rule's columns, so this requires every data row to have
        // exactly that many fields.
        if (record.fields.size() != header.fields.size()) {
            *error = lineError(record.line, QStringLiteral("有 %1 个字段，表头有 %2 个")
                                                .arg(record.fields.size()).arg(header.fields.size()));
            return {};
        }
        QVariantList values;
        for (int c = 0; c < rule.columns.size(); ++c) {
            QString why;
            const QVariant value = checkedValue(rule.columns.at(c), record.fields.at(fieldOfColumn[c]), &why);
            if (!why.isEmpty()) {
                *error = lineError(record.line, why);
                return {};
            }
            values << value;
        }
        // Student numbers are matched without regard to case, so they must differ in more than case.
        const QString key = values.first().toString().toLower();
        if (keyLines.contains(key)) {
            *error = lineError(record.line, QStringLiteral("编号“%1”在第 %2 行已经出现过")
                                                .arg(values.first().toString()).arg(keyLines.value(key)));
            return {};
        }
        keyLines.insert(key, record.line);
        // Keys are checked only against this file. A key already in the table shows up as a failed
        // insert in importCsv.
        rows.append({record.line, values});
    }
    return rows;
}

// A null becomes empty text, a double goes through exam::formatNumber, and any other value gives
// its toString.
QString exportText(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::Double)
        return exam::formatNumber(value.toDouble());
    return value.toString();
}

// One list gives the select's columns, the export header and the order of each exported row's
// fields.
const QStringList kGradeColumns = {
    QStringLiteral("Grade_Id"), QStringLiteral("Student_Id"), QStringLiteral("ExamPaper_Id"),
    QStringLiteral("Test_Date"), QStringLiteral("ExamPaperSumGrade"), QStringLiteral("TestSumGrade"),
    QStringLiteral("Remark")};

} // namespace

// The match is exact and case-sensitive: "Students" is refused.
bool importKindFromName(const QString &name, ImportKind *kind)
{
    if (name == QLatin1String("students"))
        *kind = ImportKind::Students;
    else if (name == QLatin1String("judge"))
        *kind = ImportKind::Judge;
    else if (name == QLatin1String("select"))
        *kind = ImportKind::Select;
    else
        return false;
    return true;
}

QString importHeader(ImportKind kind)
{
    return columnNames(ruleFor(kind));
}

// Parsing and checking finish before the database is touched, so a bad row never starts a
// transaction.
Outcome importCsv(exam::ExamConnection &db, ImportKind kind, const QByteArray &csvUtf8)
{
    const TableRule rule = ruleFor(kind);
    Outcome outcome;
    // Clears the row count and returns a copy of the outcome, with a message saying that nothing
    // of the file was stored.
    auto refuse = [&outcome](const QString &why) {
        outcome.ok = false;
        outcome.rows = 0;
        outcome.message = QStringLiteral("导入失败，这个文件的内容一行也没有存入。%1").arg(why);
        return outcome;
    };

    const CsvParse csv = parseCsv(csvUtf8);
    if (!csv.ok())
        return refuse(lineError(csv.errorLine, csv.error));
    QString error;
    const QList<QPair<int, QVariantList>> rows = checkedRows(rule, csv, &error);
    if (!error.isEmpty())
        return refuse(error);

    // One placeholder per column. Students give "insert into
    // tblStudent(Student_Id,StudentName,TestPassword) values(?,?,?)". Only field values are bound,
    // while the table and column names come from ruleFor.
    QStringList placeholders;
    for (qsizetype c = 0; c < rule.columns.size(); ++c)
        placeholders << QStringLiteral("?");
    const QString insert = QStringLiteral("insert into %1(%2) values(%3)")
                               .arg(rule.table, columnNames(rule), placeholders.join(QLatin1Char(',')));

    // Opens the transaction that makes the file's rows all or nothing. If it cannot start, nothing
    // has been written.
    exam::SqlOutcome step = db.execute(QStringLiteral("begin immediate"));
    if (!step.ok())
        return refuse(QStringLiteral("数据库正忙或不能写入：%1").arg(step.message));
    for (const auto &[line, values] : rows) {
        step = db.execute(insert, values);
        // The first failing insert rolls back every row stored before it. keyTaken names the key
        // that is already in the table, together with the file line it came from.
        if (!step.ok()) {
            db.execute(QStringLiteral("rollback"));
            if (step.keyTaken())
                return refuse(lineError(line, QStringLiteral("编号“%1”已经在数据库里").arg(values.first().toString())));
            return refuse(lineError(line, step.message));
        }
    }
    step = db.execute(QStringLiteral("commit"));
    // A failed commit is also rolled back, so the refusal still means nothing was kept.
    if (!step.ok()) {
        db.execute(QStringLiteral("rollback"));
        return refuse(QStringLiteral("不能写入数据库：%1").arg(step.message));
    }
    outcome.ok = true;
    // A file with only a header gives success with 0 rows.
    outcome.rows = int(rows.size());
    outcome.message = QStringLiteral("已导入 %1 行到 %2。").arg(rows.size()).arg(rule.table);
    return outcome;
}

Outcome exportGrades(exam::ExamConnection &db, const QString &filePath)
{
    Outcome outcome;
    // Ordering by key length before key puts "G9" ahead of "G10" within a date.
    exam::ExamCursor grades = db.openCursor(
        QStringLiteral("select %1 from tblGrade order by Test_Date, len(Grade_Id), Grade_Id")
            .arg(kGradeColumns.join(QLatin1Char(','))));
    if (!grades.isOpen()) {
        outcome.message = QStringLiteral("读不出成绩：%1").arg(grades.error());
        return outcome;
    }
    // The text begins with U+FEFF, a byte order mark once toUtf8 encodes it, followed by the
    // header line.
    QString text = QString(QChar(0xFEFF)) + csvLine(kGradeColumns);
    for (; !grades.eof(); grades.moveNext()) {
        QStringList fields;
        for (const QString &column : kGradeColumns)
            fields << exportText(grades.value(column));
        text += csvLine(fields);
        ++outcome.rows;
    }
    grades.close();
    QSaveFile file(filePath);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure at
    // any step leaves an existing file untouched. The row count is reset in that case.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        outcome.rows = 0;
        outcome.message = QStringLiteral("不能写文件“%1”：%2").arg(filePath, file.errorString());
        return outcome;
    }
    outcome.ok = true;
    outcome.message = QStringLiteral("已导出 %1 条成绩到 %2。").arg(outcome.rows).arg(filePath);
    return outcome;
}

Outcome listGrades(exam::ExamConnection &db)
{
    Outcome outcome;
    // The left join keeps results whose student number is missing from tblStudent. A null name
    // then shows the placeholder text.
    exam::ExamCursor grades = db.openCursor(QStringLiteral(
        "select g.Grade_Id, g.Student_Id, s.StudentName, g.Test_Date, g.TestSumGrade, g.ExamPaperSumGrade, g.Remark "
        "from tblGrade g left join tblStudent s on s.Student_Id = g.Student_Id "
        "order by g.Test_Date, len(g.Grade_Id), g.Grade_Id"));
    if (!grades.isOpen()) {
        outcome.message = QStringLiteral("读不出成绩：%1").arg(grades.error());
        return outcome;
    }
    QString text;
    for (; !grades.eof(); grades.moveNext()) {
        // Each result takes two lines. The first holds the key, number, name, date and score over
        // full marks, and the remark follows indented.
        text += QStringLiteral("%1  %2  %3  %4  %5/%6\n    %7\n")
                    .arg(exportText(grades.value(QStringLiteral("Grade_Id"))),
                         exportText(grades.value(QStringLiteral("Student_Id"))),
                         grades.value(QStringLiteral("StudentName")).isNull()
                             ? QStringLiteral("（不在学生表中）")
                             : exportText(grades.value(QStringLiteral("StudentName"))),
                         exportText(grades.value(QStringLiteral("Test_Date"))),
                         exportText(grades.value(QStringLiteral("TestSumGrade"))),
                         exportText(grades.value(QStringLiteral("ExamPaperSumGrade"))),
                         exportText(grades.value(QStringLiteral("Remark"))));
        ++outcome.rows;
    }
    grades.close();
    text += outcome.rows == 0 ? QStringLiteral("还没有成绩记录。")
                              : QStringLiteral("共 %1 条成绩记录。").arg(outcome.rows);
    // The count line has no trailing line break, so a newline is added before any journal entries.
    const QString pending = pendingResultsText(db.path(), &db);
    if (!pending.isEmpty())
        text += QLatin1Char('\n') + pending;
    outcome.ok = true;
    outcome.message = text;
    return outcome;
}

// db may be null, and then every name shows as "-". Each journal entry costs one student lookup,
// and the full marks are written as 955 whatever the entry holds.
QString pendingResultsText(const QString &databaseFile, exam::ExamConnection *db)
{
    const QList<exam::JournalEntry> pending = exam::pendingJournalEntries(databaseFile);
    if (pending.isEmpty())
        return {};
    QString text;
    for (const exam::JournalEntry &entry : pending) {
        QString name;
        if (db) {
            exam::ExamCursor student = db->openCursor(
                QStringLiteral("select StudentName from tblStudent where Student_Id = ?"), {entry.result.studentId});
            // A cursor that failed to open or found no row leaves the name empty, which is shown
            // as "-".
            if (student.isOpen() && !student.eof())
                name = student.value(QStringLiteral("StudentName")).toString();
        }
        text += QStringLiteral("（未交入数据库）  %1  %2  %3  %4/955\n    %5\n    暂存于 %6\n")
                    .arg(entry.result.studentId, name.isEmpty() ? QStringLiteral("-") : name,
                         entry.result.date.toString(QStringLiteral("yyyy-MM-dd")),
                         exam::formatNumber(entry.result.total), entry.result.remark, entry.journalFile);
    }
    return text + QStringLiteral("另有 %1 条成绩暂存在本机日志中，未交入数据库。").arg(pending.size());
}

Outcome initDatabase(const QString &path, const QString &password, const QList<DemoFile> &demo, bool force)
{
    Outcome outcome;
    const QFileInfo target(path);
    // Without force an existing file is never touched, and the refusal names the flag that allows
    // it.
    if (target.exists() && !force) {
        outcome.message = QStringLiteral("“%1”已经有考试数据库，没有改动它。要重新建立，请加 --force（旧文件会先另存为备份）。")
                              .arg(path);
        return outcome;
    }
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(target.absolutePath())) {
        outcome.message = QStringLiteral("不能建立文件夹“%1”。").arg(target.absolutePath());
        return outcome;
    }

    // Built under a temporary name, so a half-made database never takes the real name.
    const QString building = path + QStringLiteral(".new");
    // Removes a ".new" file left from an earlier attempt, so that create starts from nothing.
    QFile::remove(building);
    QString summary;
    {
        QString error;
        std::unique_ptr<exam::ExamConnection> db = exam::ExamConnection::create(building, password, &error);
        if (!db || !exam::createExamTables(*db, &error)) {
            db.reset();
            QFile::remove(building);
            outcome.message = QStringLiteral("不能建立数据库“%1”：%2").arg(path, error);
            return outcome;
        }
        // Each demo file is imported in its own transaction. The first refusal discards the whole
        // new database, and the message names the header of the failing file.
        for (const DemoFile &file : demo) {
            const Outcome imported = importCsv(*db, file.kind, file.csvUtf8);
            if (!imported.ok) {
                db.reset();
                QFile::remove(building);
                outcome.message = QStringLiteral("示例数据有误（%1）：%2").arg(importHeader(file.kind), imported.message);
                return outcome;
            }
            summary += QStringLiteral("\n  %1").arg(imported.message);
        }
    }

    QString backup;
    if (target.exists()) {
        // The backup name carries the current time. When that name is taken, "-2", "-3" and so on
        // are added after the time, with the time read again on each try.
        backup = path + QLatin1Char('.') + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))
                 + QStringLiteral(".bak");
        for (int n = 2; QFileInfo::exists(backup); ++n)
            backup = path + QStringLiteral(".%1-%2.bak")
                                .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")))
                                .arg(n);
        // If the old file cannot be moved aside, the new database is deleted and the old one stays
        // as it was.
        if (!QFile::rename(path, backup)) {
            QFile::remove(building);
            outcome.message = QStringLiteral("不能把旧数据库另存为“%1”，没有改动它。").arg(backup);
            return outcome;
        }
    }
    // If the new file cannot take the name, the backup is renamed back, so path keeps the old
    // database.
    if (!QFile::rename(building, path)) {
        if (!backup.isEmpty())
            QFile::rename(backup, path);
        QFile::remove(building);
        outcome.message = QStringLiteral("不能写入“%1”。").arg(path);
        return outcome;
    }
    outcome.ok = true;
    outcome.message = QStringLiteral("已建立考试数据库 %1").arg(path) + summary;
    if (!backup.isEmpty())
        outcome.message += QStringLiteral("\n  旧数据库已另存为 %1").arg(backup);
    return outcome;
}

} // namespace ostrelin
