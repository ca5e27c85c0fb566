#include "TableCopy.h"

#include "PrintableText.h"
#include "TeacherPassword.h"
#include "exam/ExamConnection.h"
#include "exam/ExamTables.h"

#include <QHash>

namespace ostrelin {

namespace {

// The column that names a row of a table in a message: its key (the first column of
// a table the program does not know).
QString keyColumnOf(const QString &table, const QStringList &columns)
{
    static const QHash<QString, QString> keys = {
        {exam::tables::Student.toLower(), QStringLiteral("Student_Id")},
        {exam::tables::Judge.toLower(), QStringLiteral("SubjectJudge_Id")},
        {exam::tables::Select.toLower(), QStringLiteral("SubjectSelect_Id")},
        {exam::tables::Grade.toLower(), QStringLiteral("Grade_Id")},
        {exam::tables::GradeAnswer.toLower(), QStringLiteral("Grade_Id")},
        {exam::tables::JournalDelivery.toLower(), QStringLiteral("Journal_Id")},
    };
    const QString key = keys.value(table.toLower());
    for (const QString &column : columns)
        if (column.compare(key, Qt::CaseInsensitive) == 0)
            return column;
    return columns.value(0);
}

// A table or column name as a statement takes it, quoted: the names come from the
// database copied from, which may hold any name at all (a space, a quote, a keyword).
// The server folds the names the program made unquoted to lower case, and a quoted
// name keeps its case there, so it is quoted in lower case; the file ignores case.
QString quotedName(const QString &name, bool server)
{
    QString quoted = server ? name.toLower() : name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QStringList quotedNames(const QStringList &names, bool server)
{
    QStringList quoted;
    for (const QString &name : names)
        quoted << quotedName(name, server);
    return quoted;
}

// The column type a server table gets for values like `sample`.
QString serverType(const QVariant &sample)
{
    switch (sample.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool:
        return QStringLiteral("bigint");
    case QMetaType::Double:
        return QStringLiteral("double precision");
    case QMetaType::QByteArray:
        return QStringLiteral("bytea");
    default:
        return QStringLiteral("text");
    }
}

// How a table the target lacks is made.
QString definitionOf(const TableRows &table, bool server)
{
    if (table.table.compare(QLatin1String(TeacherPasswordTable), Qt::CaseInsensitive) == 0)
        return teacherPasswordTableDefinition();
    if (table.table.compare(QLatin1String(DatabaseIdentityTable), Qt::CaseInsensitive) == 0)
        return databaseIdentityTableDefinition();
    QStringList definitions;
    for (qsizetype c = 0; c < table.columns.size(); ++c) {
        QVariant sample;
        for (qsizetype r = 0; r < table.rows.size() && sample.isNull(); ++r)
            sample = table.rows.at(r).at(c);
        const QString column = quotedName(table.columns.at(c), server);
        definitions << (server ? column + QLatin1Char(' ') + serverType(sample) : column);
    }
    return QStringLiteral("create table %1(%2)").arg(quotedName(table.table, server), definitions.join(QStringLiteral(", ")));
}

} // namespace

bool readTables(exam::ExamConnection &db, const QStringList &tables, QList<TableRows> *read, QString *error)
{
    read->clear();
    for (const QString &table : tables) {
        exam::ExamCursor cursor = db.openCursor(QStringLiteral("select * from ") + quotedName(table, db.isServer()));
        if (!cursor.isOpen()) {
            *error = QStringLiteral("读不出表 %1：%2").arg(table, cursor.error());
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

bool createMissingTables(exam::ExamConnection &to, const QList<TableRows> &tables, QString *error)
{
    for (const TableRows &table : tables) {
        if (to.hasTable(table.table))
            continue;
        const exam::SqlOutcome made = to.execute(definitionOf(table, to.isServer()));
        if (!made.ok()) {
            *error = QStringLiteral("不能在目标数据库里建表 %1：%2").arg(table.table, made.message);
            return false;
        }
    }
    return true;
}

bool insertRows(exam::ExamConnection &to, const QList<TableRows> &tables, const Progress &progress, QString *error)
{
    const int total = rowTotal(tables);
    int done = 0;
    for (const TableRows &table : tables) {
        const QString insert =
            QStringLiteral("insert into %1(%2) values(%3)")
                .arg(quotedName(table.table, to.isServer()), quotedNames(table.columns, to.isServer()).join(QLatin1Char(',')),
                     QStringList(table.columns.size(), QStringLiteral("?")).join(QLatin1Char(',')));
        const QString keyColumn = keyColumnOf(table.table, table.columns);
        const qsizetype key = table.columns.indexOf(keyColumn);
        for (const QVariantList &row : table.rows) {
            if (progress && !progress(done, total)) {
                *error = QStringLiteral("已取消。");
                return false;
            }
            ++done;
            const exam::SqlOutcome outcome = to.execute(insert, row);
            // The row named by its key; the order rows come in is nobody's.
            if (!outcome.ok()) {
                *error = QStringLiteral("表 %1 里 %2 为“%3”的一行复制不了：%4")
                             .arg(table.table, keyColumn, printable(fieldText(row.value(key))), outcome.message);
                return false;
            }
        }
    }
    return true;
}

} // namespace ostrelin
