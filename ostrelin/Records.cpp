/*
 * Reads and edits the student table and the two question banks through ExamConnection, limiting
 * the banks to one subject. loadRecords() is the shared reader, and exportRecords() writes its
 * rows as CSV. addRecord() and updateRecord() run fields through checkRecord() before any
 * statement is sent. deleteRecords() and renewPasswords() put all their statements inside
 * inTransaction(), so the first failure or a cancel rolls back every change.
 */
#include "Records.h"

#include "Csv.h"
#include "PrintableText.h"
#include "exam/ExamConnection.h"
#include "platform/FileSafety.h"
#include "exam/QuestionDraw.h"

#include <QRandomGenerator>

namespace ostrelin {

namespace {

// The only subject the examination draws its questions from.
const QString ExamSubject = QStringLiteral("01");

bool isBank(ImportKind kind)
{
    // Every kind other than Students is a question bank, filtered by subject and keyed by a
    // number.
    return kind != ImportKind::Students;
}

QString keyColumn(ImportKind kind)
{
    // The key is the first column of the kind's column list. That list must not be empty, because
    // first() needs at least one element.
    return columnNamesOf(kind).first();
}

Outcome failed(const QString &message)
{
    Outcome outcome;
    outcome.message = message;
    return outcome;
}

Outcome done(const QString &message, int rows)
{
    Outcome outcome;
    outcome.ok = true;
    outcome.rows = rows;
    outcome.message = message;
    return outcome;
}

// The key as the table compares it: a number for the banks, text for students.
QVariant keyValue(ImportKind kind, const QString &key)
{
    // The text is trimmed and converted, so a key of " 12 " matches the integer key 12 in the
    // table.
    if (isBank(kind))
        return key.trimmed().toLongLong();
    return key;
}

} // namespace

int minimumBankSize(ImportKind kind)
{
    switch (kind) {
    case ImportKind::Judge:
        return exam::JudgeQuestionCount;
    case ImportKind::Select:
        return exam::SelectQuestionCount;
    case ImportKind::Students:
        // Students fall through to 0, because no paper draws from them.
        break;
    }
    return 0;
}

bool loadRecords(exam::ExamConnection &db, ImportKind kind, QList<QStringList> *rows, QString *error)
{
    rows->clear();
    const QStringList columns = columnNamesOf(kind);
    // Table and column names are formatted into the statement, while the subject is sent as a
    // bound parameter.
    QString sql = QStringLiteral("select %1 from %2").arg(columns.join(QLatin1Char(',')), tableName(kind));
    QVariantList parameters;
    if (isBank(kind)) {
        sql += QStringLiteral(" where Subject_Id = ?");
        parameters << ExamSubject;
    }
    sql += QStringLiteral(" order by ") + keyColumn(kind);
    exam::ExamCursor cursor = db.openCursor(sql, parameters);
    if (!cursor.isOpen()) {
        *error = QStringLiteral("读不出 %1：%2").arg(tableName(kind), cursor.error());
        return false;
    }
    // Every value goes through fieldText, so a NULL becomes an empty field and the fields keep the
    // order of the column list.
    for (; !cursor.eof(); cursor.moveNext()) {
        QStringList row;
        for (const QString &column : columns)
            row << fieldText(cursor.value(column));
        rows->append(row);
    }
    return true;
}

int bankSize(exam::ExamConnection &db, ImportKind kind)
{
    exam::ExamCursor cursor = db.openCursor(
        QStringLiteral("select count(*) as n from %1 where Subject_Id = ?").arg(tableName(kind)), {ExamSubject});
    // Returning -1 keeps an unreadable table apart from an empty bank, which counts 0.
    return cursor.isOpen() && !cursor.eof() ? cursor.value(QStringLiteral("n")).toInt() : -1;
}

qint64 nextQuestionKey(exam::ExamConnection &db, ImportKind kind)
{
    exam::ExamCursor cursor =
        db.openCursor(QStringLiteral("select max(%1) as k from %2").arg(keyColumn(kind), tableName(kind)));
    // max() runs over the whole table with no subject filter, so the new key lies above every
    // stored key. An empty table returns one row whose k is NULL, which converts to 0, giving 1.
    // Keys 1 to 40 give 41.
    return cursor.isOpen() && !cursor.eof() ? cursor.value(QStringLiteral("k")).toLongLong() + 1 : 1;
}

Outcome addRecord(exam::ExamConnection &db, ImportKind kind, const QStringList &fields)
{
    QVariantList values;
    // An empty reason means the fields passed. values then holds the converted fields in column
    // order, and values.first() is the key used in the messages.
    const QString why = checkRecord(kind, fields, &values);
    if (!why.isEmpty())
        return failed(QStringLiteral("没有保存：%1。").arg(why));
    const QStringList columns = columnNamesOf(kind);
    const QString insert = QStringLiteral("insert into %1(%2) values(%3)")
                               .arg(tableName(kind), columns.join(QLatin1Char(',')),
                                    QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')));
    const exam::SqlOutcome outcome = db.execute(insert, values);
    // A key collision gets its own message naming the key. Any other failure passes on the
    // database's own message.
    if (outcome.keyTaken())
        return failed(QStringLiteral("没有保存：编号“%1”已经有了。").arg(printable(values.first().toString())));
    if (!outcome.ok())
        return failed(QStringLiteral("没有保存：%1").arg(outcome.message));
    return done(QStringLiteral("已添加“%1”。").arg(printable(values.first().toString())), 1);
}

Outcome updateRecord(exam::ExamConnection &db, ImportKind kind, const QString &key, const QStringList &fields)
{
    QVariantList values;
    const QString why = checkRecord(kind, fields, &values);
    if (!why.isEmpty())
        return failed(QStringLiteral("没有保存：%1。").arg(why));
    QStringList assignments;
    for (const QString &column : columnNamesOf(kind))
        assignments << column + QStringLiteral(" = ?");
    const exam::SqlOutcome outcome = db.execute(
        QStringLiteral("update %1 set %2 where %3 = ?").arg(tableName(kind), assignments.join(QStringLiteral(", ")),
                                                            keyColumn(kind)),
        values + QVariantList{keyValue(kind, key)});
    if (outcome.keyTaken())
        return failed(QStringLiteral("没有保存：编号“%1”已经有了。").arg(printable(values.first().toString())));
    if (!outcome.ok())
        return failed(QStringLiteral("没有保存：%1").arg(outcome.message));
    // No row had the old key, so nothing was updated.
    if (outcome.changes == 0)
        return failed(QStringLiteral("没有保存：“%1”已经不在数据库里了（也许刚被删除）。").arg(printable(key)));
    return done(QStringLiteral("已保存“%1”。").arg(printable(values.first().toString())), 1);
}

Outcome deleteRecords(exam::ExamConnection &db, ImportKind kind, const QStringList &keys)
{
    int deleted = 0;
    QString error;
    // All deletes share one transaction, so the first failing statement undoes the earlier ones. A
    // key that matches no row, or appears twice in the list, adds 0, so the count can be smaller
    // than keys.size().
    const bool ok = inTransaction(db, [&](QString *why) {
        for (const QString &key : keys) {
            const exam::SqlOutcome outcome = db.execute(
                QStringLiteral("delete from %1 where %2 = ?").arg(tableName(kind), keyColumn(kind)),
                {keyValue(kind, key)});
            if (!outcome.ok()) {
                *why = outcome.message;
                return false;
            }
            deleted += outcome.changes;
        }
        return true;
    }, &error);
    if (!ok)
        return failed(QStringLiteral("没有删除：%1").arg(error));
    return done(QStringLiteral("已删除 %1 行。").arg(deleted), deleted);
}

int resultCount(exam::ExamConnection &db, const QString &studentId)
{
    exam::ExamCursor cursor =
        db.openCursor(QStringLiteral("select count(*) as n from tblGrade where Student_Id = ?"), {studentId});
    // An unreadable table counts as 0 here, unlike bankSize's -1.
    return cursor.isOpen() && !cursor.eof() ? cursor.value(QStringLiteral("n")).toInt() : 0;
}

Outcome exportRecords(exam::ExamConnection &db, ImportKind kind, const QString &filePath)
{
    QList<QStringList> rows;
    QString error;
    if (!loadRecords(db, kind, &rows, &error))
        return failed(error);
    // U+FEFF opens the text and is encoded as UTF-8 with the rest. The header row comes from the
    // same column list the rows were read in.
    QString text = QString(QChar(0xFEFF)) + csvLine(columnNamesOf(kind));
    for (const QStringList &row : rows)
        text += csvLine(row);
    // Students' passwords and the answers: readable by the teacher alone.
    if (QString why; !platform::writeFileReplacing(filePath, text.toUtf8(), &why, 0600))
        return failed(QStringLiteral("没有导出：%1").arg(why));
    return done(QStringLiteral("已导出 %1 行到 %2。").arg(rows.size()).arg(filePath), int(rows.size()));
}

QString newExamPassword(QRandomGenerator &random)
{
    // 23 letters and 8 digits make 31 symbols. Six draws allow 31^6 = 887,503,681 passwords, and
    // bounded(31) picks an index from 0 to 30.
    static const QString alphabet = QStringLiteral("abcdefghjkmnpqrstuvwxyz23456789");
    QString password;
    for (int i = 0; i < 6; ++i)
        password += alphabet.at(random.bounded(int(alphabet.size())));
    return password;
}

Outcome renewPasswords(exam::ExamConnection &db, const QStringList &studentIds, QRandomGenerator &random,
                       QList<NewPassword> *given, const Progress &progress)
{
    // Cleared first, so *given is empty on every failure path.
    given->clear();
    QList<QStringList> students;
    QString error;
    if (!loadRecords(db, ImportKind::Students, &students, &error))
        return failed(error);
    QList<NewPassword> planned;
    for (const QStringList &student : students) {
        // Column 0 is the student number and column 1 the name. Matching ignores case, and because
        // the loop runs over students, an id listed twice still plans one password.
        const bool chosen = studentIds.isEmpty() || studentIds.contains(student.at(0), Qt::CaseInsensitive);
        if (chosen)
            planned.append({student.at(0), student.at(1), newExamPassword(random)});
    }
    if (planned.isEmpty())
        return failed(QStringLiteral("没有找到要换密码的考生。"));
    // Passwords are drawn before the transaction begins, so progress knows the total and the
    // transaction holds only the updates.
    const bool ok = inTransaction(db, [&](QString *why) {
        for (qsizetype i = 0; i < planned.size(); ++i) {
            // Progress is asked before each update with (done, total). A false return rolls back
            // the whole transaction, so no student's password changes.
            if (progress && !progress(int(i), int(planned.size()))) {
                *why = QStringLiteral("已取消，密码都没有改。");
                return false;
            }
            const exam::SqlOutcome outcome =
                db.execute(QStringLiteral("update tblStudent set TestPassword = ? where Student_Id = ?"),
                           {planned.at(i).password, planned.at(i).studentId});
            if (!outcome.ok()) {
                *why = outcome.message;
                return false;
            }
        }
        return true;
    }, &error);
    if (!ok)
        return failed(QStringLiteral("没有换密码：%1").arg(error));
    *given = planned;
    return done(QStringLiteral("已给 %1 名考生换了新的考试密码。").arg(planned.size()), int(planned.size()));
}

bool inTransaction(exam::ExamConnection &db, const std::function<bool(QString *error)> &work, QString *error)
{
    // In SQLite, "begin immediate" takes the write lock at once, so a busy database is reported
    // here before work runs.
    const exam::SqlOutcome begin = db.execute(QStringLiteral("begin immediate"));
    if (!begin.ok()) {
        *error = QStringLiteral("数据库正忙或不能写入：%1").arg(begin.message);
        return false;
    }
    // work writes its own reason into *error before returning false.
    if (!work(error)) {
        db.execute(QStringLiteral("rollback"));
        return false;
    }
    const exam::SqlOutcome commit = db.execute(QStringLiteral("commit"));
    if (!commit.ok()) {
        // Rolling back after a failed commit keeps the connection from staying inside an open
        // transaction. The rollback's own outcome is not checked.
        db.execute(QStringLiteral("rollback"));
        *error = QStringLiteral("不能写入数据库：%1").arg(commit.message);
        return false;
    }
    return true;
}

} // namespace ostrelin
