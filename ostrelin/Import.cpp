#include "Import.h"

#include "Csv.h"
#include "PrintableText.h"
#include "exam/ExamTables.h"
#include "exam/ExamConnection.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace ostrelin {

namespace {

enum class Check { TextKey, NumberKey, Required, Subject, TrueFalse, OptionLetter };

// Longest field a column takes, in characters: a student number or name fits a
// login form and a grid cell, a question a page. Longer text is a mistake (a
// column shifted, a file pasted into a cell) and is refused.
constexpr int ShortText = 32;
constexpr int NameText = 50;
constexpr int OptionText = 300;
constexpr int QuestionText = 1000;

// The largest question key the grading answers: it reads the key back from the
// page as a double, which holds whole numbers exactly only up to 2^53.
constexpr qint64 MaxQuestionKey = qint64(1) << 53;

// The only subject the examination draws its questions from.
const QString ExamSubject = QStringLiteral("01");

struct Column {
    QString name;
    QString label;            // the column's name in the teachers' window, used in every message about a field
    Check check;
    int maxLength = ShortText;
    bool multiLine = false;   // a line break may be part of the text (a question, an option)
};

struct TableRule {
    QString table;
    QList<Column> columns;   // the first is the key
};

TableRule ruleFor(ImportKind kind)
{
    switch (kind) {
    case ImportKind::Students:
        return {exam::tables::Student,
                {{QStringLiteral("Student_Id"), QStringLiteral("学号"), Check::TextKey, ShortText},
                 {QStringLiteral("StudentName"), QStringLiteral("姓名"), Check::Required, NameText},
                 {QStringLiteral("TestPassword"), QStringLiteral("考试密码"), Check::Required, ShortText}}};
    case ImportKind::Judge:
        return {exam::tables::Judge,
                {{QStringLiteral("SubjectJudge_Id"), QStringLiteral("编号"), Check::NumberKey},
                 {QStringLiteral("Subject_Id"), QStringLiteral("科目"), Check::Subject},
                 {QStringLiteral("content"), QStringLiteral("题目"), Check::Required, QuestionText, true},
                 {QStringLiteral("Result"), QStringLiteral("答案"), Check::TrueFalse}}};
    case ImportKind::Select:
        break;
    }
    return {exam::tables::Select,
            {{QStringLiteral("SubjectSelect_Id"), QStringLiteral("编号"), Check::NumberKey},
             {QStringLiteral("Subject_Id"), QStringLiteral("科目"), Check::Subject},
             {QStringLiteral("content"), QStringLiteral("题目"), Check::Required, QuestionText, true},
             {QStringLiteral("OptionA"), QStringLiteral("选项A"), Check::Required, OptionText, true},
             {QStringLiteral("OptionB"), QStringLiteral("选项B"), Check::Required, OptionText, true},
             {QStringLiteral("OptionC"), QStringLiteral("选项C"), Check::Required, OptionText, true},
             {QStringLiteral("OptionD"), QStringLiteral("选项D"), Check::Required, OptionText, true},
             {QStringLiteral("Result"), QStringLiteral("答案"), Check::OptionLetter}}};
}

QString lineError(int line, const QString &why)
{
    return QStringLiteral("第 %1 行：%2").arg(line).arg(why);
}

// A blank a spreadsheet leaves around a field: spaces of any width, tabs and line
// ends. The line and paragraph separators are no blanks here (QString::trimmed would
// take them off unsaid): they are refused like the other invisible characters.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c.category() == QChar::Separator_Space;
}

// The field without the blanks around it, as the login takes them off a typed
// student number, so a stored number is one that can be typed.
QString withoutBlanksAround(const QString &field)
{
    qsizetype from = 0, to = field.size();
    while (from < to && isBlank(field.at(from)))
        ++from;
    while (to > from && isBlank(field.at(to - 1)))
        --to;
    return field.mid(from, to - from);
}

// Checks one field and gives the value to store; an error text when it is not
// acceptable, and a warning when it was stored in another form.
QVariant checkedValue(const Column &column, const QString &field, QString *error, QString *warning)
{
    const QString value = withoutBlanksAround(field);
    if (value.isEmpty()) {
        *error = QStringLiteral("%1是空的").arg(column.label);
        return {};
    }
    for (const char32_t c : value.toUcs4()) {
        if (isControlCharacter(c, column.multiLine)) {
            *error = QStringLiteral("%1里有控制字符或看不见的字符 U+%2，这样的文字不能导入")
                         .arg(column.label, QStringLiteral("%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper());
            return {};
        }
    }
    if (value.size() > column.maxLength) {
        *error = QStringLiteral("%1太长：有 %2 个字，最多 %3 个").arg(column.label).arg(value.size()).arg(column.maxLength);
        return {};
    }
    switch (column.check) {
    case Check::TextKey:
    case Check::Required:
        return value;
    case Check::NumberKey: {
        const bool digitsOnly = std::all_of(value.begin(), value.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        bool ok = false;
        const qlonglong number = value.toLongLong(&ok);
        if (digitsOnly && (!ok || number > MaxQuestionKey)) {
            *error = QStringLiteral("%1“%2”太大：考试评分只能准确找到不超过 %3 的编号")
                         .arg(column.label, value)
                         .arg(MaxQuestionKey);
            return {};
        }
        // Digits only: a sign ("+902", "-0") is not how a key is written, and taken as a
        // number it would be stored as another text than the file shows.
        if (!digitsOnly || !ok || number < 1) {
            *error = QStringLiteral("%1应当是正整数，而不是“%2”").arg(column.label, printable(value));
            return {};
        }
        return number;
    }
    case Check::Subject: {
        if (value == ExamSubject)
            return value;
        // A spreadsheet turns "01" into the number 1; the subject meant is plain.
        const bool digitsOnly = std::all_of(value.begin(), value.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        if (digitsOnly && value.toInt() == ExamSubject.toInt()) {
            *warning = QStringLiteral("科目“%1”按“%2”存入（表格软件常把开头的 0 去掉）").arg(value, ExamSubject);
            return ExamSubject;
        }
        *error = QStringLiteral("科目是“%1”，而考试只从科目“%2”抽题，这道题永远不会被抽到")
                     .arg(printable(value), ExamSubject);
        return {};
    }
    case Check::TrueFalse:
        if (value != QLatin1String("1") && value != QLatin1String("0")) {
            *error = QStringLiteral("答案应当是 1（正确）或 0（错误），而不是“%1”").arg(printable(value));
            return {};
        }
        return value;
    case Check::OptionLetter: {
        const QString letter = value.toUpper();
        if (letter.size() != 1 || letter < QLatin1String("A") || letter > QLatin1String("D")) {
            *error = QStringLiteral("答案应当是 A、B、C 或 D，而不是“%1”").arg(printable(value));
            return {};
        }
        return letter;
    }
    }
    return value;
}

QString columnNames(const TableRule &rule)
{
    QStringList names;
    for (const Column &column : rule.columns)
        names << column.name;
    return names.join(QLatin1Char(','));
}

// Reads the rows of a parsed file into bound values, checking every field. A fault
// of the header ends the reading; every bad row is added to *errors with its line
// (its first bad field, or a key it repeats), and *warnings gets the fields stored in
// another form than written.
QList<QPair<int, QVariantList>> checkedRows(const TableRule &rule, const CsvParse &csv, QStringList *errors,
                                            QStringList *warnings)
{
    QList<QPair<int, QVariantList>> rows;
    if (csv.records.isEmpty()) {
        *errors << QStringLiteral("文件是空的，第一行应当是表头：%1").arg(columnNames(rule));
        return {};
    }
    // Header: every column once, in any order, nothing else.
    const CsvRecord &header = csv.records.first();
    QList<int> fieldOfColumn(rule.columns.size(), -1);
    for (int f = 0; f < header.fields.size(); ++f) {
        const QString name = withoutBlanksAround(header.fields.at(f));
        int found = -1;
        for (int c = 0; c < rule.columns.size(); ++c) {
            if (rule.columns.at(c).name.compare(name, Qt::CaseInsensitive) == 0)
                found = c;
        }
        if (found < 0) {
            *errors << lineError(header.line, QStringLiteral("表头里有不认识的列“%1”，表头应当是：%2")
                                                  .arg(printable(name), columnNames(rule)));
            return {};
        }
        if (fieldOfColumn[found] >= 0) {
            *errors << lineError(header.line, QStringLiteral("表头里的列“%1”出现了两次").arg(name));
            return {};
        }
        fieldOfColumn[found] = f;
    }
    for (int c = 0; c < rule.columns.size(); ++c) {
        if (fieldOfColumn[c] < 0) {
            *errors << lineError(header.line, QStringLiteral("表头缺少列“%1”，表头应当是：%2")
                                                  .arg(rule.columns.at(c).name, columnNames(rule)));
            return {};
        }
    }

    QHash<QString, int> keyLines;   // key as compared → the line it first appeared on
    for (qsizetype r = 1; r < csv.records.size(); ++r) {
        const CsvRecord &record = csv.records.at(r);
        if (record.fields.size() != header.fields.size()) {
            *errors << lineError(record.line, QStringLiteral("有 %1 个字段，表头有 %2 个")
                                                  .arg(record.fields.size()).arg(header.fields.size()));
            continue;
        }
        QVariantList values;
        QString why;
        QStringList rowWarnings;
        for (int c = 0; c < rule.columns.size() && why.isEmpty(); ++c) {
            QString warning;
            values << checkedValue(rule.columns.at(c), csvValue(record.fields.at(fieldOfColumn[c])), &why, &warning);
            if (!warning.isEmpty())
                rowWarnings << lineError(record.line, warning);
        }
        if (!why.isEmpty()) {
            *errors << lineError(record.line, why);
            continue;
        }
        *warnings << rowWarnings;
        // Student numbers are matched without regard to case, so they must differ in more than case.
        const QString key = values.first().toString().toLower();
        if (keyLines.contains(key)) {
            *errors << lineError(record.line, QStringLiteral("%1“%2”在第 %3 行已经出现过")
                                                  .arg(rule.columns.first().label,
                                                       printable(values.first().toString()))
                                                  .arg(keyLines.value(key)));
            continue;
        }
        keyLines.insert(key, record.line);
        rows.append({record.line, values});
    }
    return rows;
}

// The rows whose key the table already holds (student numbers without regard to case).
QStringList keysAlreadyStored(exam::ExamConnection &db, const TableRule &rule,
                              const QList<QPair<int, QVariantList>> &rows, QString *error)
{
    QStringList clashes;
    const QString keyColumn = rule.columns.first().name;
    exam::ExamCursor stored = db.openCursor(QStringLiteral("select %1 from %2").arg(keyColumn, rule.table));
    if (!stored.isOpen()) {
        *error = stored.error();
        return {};
    }
    QSet<QString> keys;
    for (; !stored.eof(); stored.moveNext())
        keys.insert(fieldText(stored.value(keyColumn)).toLower());
    for (const auto &[line, values] : rows) {
        if (keys.contains(values.first().toString().toLower()))
            clashes << lineError(line, QStringLiteral("%1“%2”已经在数据库里")
                                           .arg(rule.columns.first().label, printable(values.first().toString())));
    }
    return clashes;
}

// Every bad row, up to a number a teacher reads through, and how many more there are.
QString listOfBadRows(const QStringList &errors)
{
    constexpr int Listed = 20;
    if (errors.size() == 1)
        return errors.first();
    QString text = QStringLiteral("有 %1 行不对：\n").arg(errors.size()) + errors.mid(0, Listed).join(QLatin1Char('\n'));
    if (errors.size() > Listed)
        text += QStringLiteral("\n……另有 %1 行也不对，改好上面这些后再导入一次就会列出来。").arg(errors.size() - Listed);
    return text;
}

} // namespace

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

QString tableName(ImportKind kind)
{
    return ruleFor(kind).table;
}

QStringList columnNamesOf(ImportKind kind)
{
    return columnNames(ruleFor(kind)).split(QLatin1Char(','));
}

QString checkRecord(ImportKind kind, const QStringList &fields, QVariantList *values)
{
    const TableRule rule = ruleFor(kind);
    if (fields.size() != rule.columns.size())
        return QStringLiteral("应当有 %1 个字段，而不是 %2 个").arg(rule.columns.size()).arg(fields.size());
    values->clear();
    for (qsizetype c = 0; c < rule.columns.size(); ++c) {
        QString why;
        QString warning;
        const QVariant value = checkedValue(rule.columns.at(c), fields.at(c), &why, &warning);
        if (!why.isEmpty()) {
            values->clear();
            return why;
        }
        *values << value;
    }
    return {};
}

Outcome importCsv(exam::ExamConnection &db, ImportKind kind, const QByteArray &csvUtf8, const Progress &progress)
{
    const TableRule rule = ruleFor(kind);
    Outcome outcome;
    auto refuse = [&outcome](const QString &why) {
        outcome.ok = false;
        outcome.rows = 0;
        outcome.message = QStringLiteral("导入失败，这个文件的内容一行也没有存入。%1").arg(why);
        return outcome;
    };

    if (csvUtf8.size() > MaxImportFileBytes)
        return refuse(QStringLiteral("文件太大（%1 字节，最多 %2 字节）。").arg(csvUtf8.size()).arg(MaxImportFileBytes));
    const CsvParse csv = parseCsv(csvUtf8);
    if (!csv.ok())
        return refuse(lineError(csv.errorLine, csv.error));
    QStringList errors, warnings;
    const QList<QPair<int, QVariantList>> rows = checkedRows(rule, csv, &errors, &warnings);
    if (errors.isEmpty()) {
        QString error;
        errors = keysAlreadyStored(db, rule, rows, &error);
        if (!error.isEmpty())
            return refuse(QStringLiteral("读不出数据库里已有的编号：%1").arg(error));
    }
    if (!errors.isEmpty())
        return refuse(listOfBadRows(errors));

    QStringList placeholders;
    for (qsizetype c = 0; c < rule.columns.size(); ++c)
        placeholders << QStringLiteral("?");
    const QString insert = QStringLiteral("insert into %1(%2) values(%3)")
                               .arg(rule.table, columnNames(rule), placeholders.join(QLatin1Char(',')));

    exam::SqlOutcome step = db.execute(QStringLiteral("begin immediate"));
    if (!step.ok())
        return refuse(QStringLiteral("数据库正忙或不能写入：%1").arg(step.message));
    int done = 0;
    for (const auto &[line, values] : rows) {
        if (progress && !progress(done, int(rows.size()))) {
            db.execute(QStringLiteral("rollback"));
            return refuse(QStringLiteral("导入已取消。"));
        }
        ++done;
        step = db.execute(insert, values);
        if (!step.ok()) {
            db.execute(QStringLiteral("rollback"));
            if (step.keyTaken())
                return refuse(lineError(line, QStringLiteral("编号“%1”已经在数据库里").arg(printable(values.first().toString()))));
            return refuse(lineError(line, step.message));
        }
    }
    step = db.execute(QStringLiteral("commit"));
    if (!step.ok()) {
        db.execute(QStringLiteral("rollback"));
        return refuse(QStringLiteral("不能写入数据库：%1").arg(step.message));
    }
    outcome.ok = true;
    outcome.rows = int(rows.size());
    outcome.message = QStringLiteral("已导入 %1 行到 %2。").arg(rows.size()).arg(rule.table);
    outcome.warnings = warnings;
    for (const QString &warning : warnings)
        outcome.message += QStringLiteral("\n  注意：") + warning;
    return outcome;
}

bool importDemoFiles(exam::ExamConnection &db, const QList<DemoFile> &demo, QString *summary, QString *error)
{
    for (const DemoFile &file : demo) {
        const Outcome imported = importCsv(db, file.kind, file.csvUtf8);
        if (!imported.ok) {
            *error = QStringLiteral("示例数据有误（%1）：%2").arg(importHeader(file.kind), imported.message);
            return false;
        }
        *summary += QStringLiteral("\n  %1").arg(imported.message);
    }
    return true;
}

} // namespace ostrelin
