/*
 * Reads exam results and shows, filters, sums up and exports them. A result's remark splits into
 * section scores when it follows RemarkSections exactly, and those scores fill the section
 * columns. loadGrades reads whole rows at once. GradeTable instead reads a small index once (key,
 * student, day, total, section scores, name index) and ranks it, so select() filters and sorts in
 * memory, and row() fetches full rows by key in blocks of BlockRows, keeping at most HeldBlocks of
 * them. In both paths, results still only in the local journal follow the database rows and are
 * marked pending.
 */
#include "Grades.h"

#include "Csv.h"
#include "PrintableText.h"
#include "ResultsExport.h"
#include "exam/DateText.h"
#include "exam/ExamConnection.h"
#include "exam/ExamStatements.h"
#include "platform/FileSafety.h"
#include "exam/GradingTexts.h"
#include "exam/ResultJournal.h"
#include "platform/SqlcipherCalls.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace ostrelin {

namespace {

// The full marks each section's text after the score names ("分/60分）" → 60).
const std::array<double, 9> &fullMarks()
{
    // Worked out on first call only. A section whose after text has no such number gets 0, since
    // an empty capture converts to 0, and then any score above 0 fails splitRemark's check.
    static const std::array<double, 9> marks = [] {
        std::array<double, 9> found{};
        static const QRegularExpression number(QStringLiteral("/(\\d+)分"));
        for (std::size_t s = 0; s < found.size(); ++s)
            found[s] = number.match(exam::gradingtexts::RemarkSections[s].after).captured(1).toDouble();
        return found;
    }();
    return marks;
}

// A stored date by the exam database's own rule (DateText.h), or a date the
// server's engine gave as one.
QDate readDate(const QVariant &value)
{
    // A date-time keeps only its day; any other value, a null one included, goes through
    // readDateText as text.
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    return exam::readDateText(value.toString());
}

QString numberText(double value)
{
    return exam::formatNumber(value);
}

bool isAsciiDigit(QChar c)
{
    // Only '0' to '9': splitRemark subtracts '0' from each digit, which would give nonsense for
    // other scripts' digits that QChar::isDigit accepts.
    return c >= u'0' && c <= u'9';
}

// One result read from a cursor that selects the columns of rowQuery().
GradeRow gradeRowOf(const exam::ExamCursor &grades, bool withMarks)
{
    GradeRow row;
    row.gradeId = grades.value(QStringLiteral("Grade_Id")).toString();
    row.studentId = grades.value(QStringLiteral("Student_Id")).toString();
    row.studentName = grades.value(QStringLiteral("StudentName")).toString();
    row.examPaperId = grades.value(QStringLiteral("ExamPaper_Id")).toString();
    const QVariant date = grades.value(QStringLiteral("Test_Date"));
    // An unreadable date shows its raw text, stored text passes through storedDateText, and a date
    // value from the engine prints as yyyy-MM-dd.
    row.date = readDate(date);
    // A time of day another tool wrote after the day stays in view.
    row.dateText = !row.date.isValid()                        ? date.toString()
                   : date.typeId() == QMetaType::QString ? exam::storedDateText(date.toString())
                                                              : row.date.toString(Qt::ISODate);
    row.total = grades.value(QStringLiteral("TestSumGrade")).toDouble();
    row.fullMarks = grades.value(QStringLiteral("ExamPaperSumGrade")).toDouble();
    row.remark = grades.value(QStringLiteral("Remark")).toString();
    row.sections = splitRemark(row.remark);
    // row.stored keeps the raw fields in storedGradeColumns() order, for the Stored CSV format.
    for (const QString &column : storedGradeColumns())
        row.stored << fieldText(grades.value(column));
    // The journal columns exist only when rowQuery was built withMarks; a null Computer means no
    // delivery row was joined, so no journalMark is set.
    if (withMarks && !grades.value(QStringLiteral("Journal_Computer")).isNull()) {
        exam::JournalMark mark;
        // Any text not in ISO form with milliseconds gives an invalid QDateTime.
        mark.written = QDateTime::fromString(grades.value(QStringLiteral("Journal_Written")).toString(), Qt::ISODateWithMs);
        mark.computer = grades.value(QStringLiteral("Journal_Computer")).toString();
        mark.reason = grades.value(QStringLiteral("Journal_Reason")).toString();
        mark.received = grades.value(QStringLiteral("Journal_Received")).toString();
        mark.sittingStarted = grades.value(QStringLiteral("Journal_Started")).toString();
        mark.claimWritten = grades.value(QStringLiteral("Journal_ClaimWritten")).toString();
        mark.claimReason = grades.value(QStringLiteral("Journal_ClaimReason")).toString();
        row.journalMark = mark.describe();
    }
    return row;
}

// The statement a shown result is read with, up to its condition or order: its
// columns, the student's name, and its journal mark when the file keeps marks (a
// result stored at its hand-in has a row in tblJournalDelivery without one); on a
// server with the exam role also what the server knows of a delivered sheet and the
// exam computer's claim (`withClaims`).
QString rowQuery(bool withMarks, bool withClaims = false)
{
    // Callers append their own where or order. For example, withMarks without withClaims adds
    // three journal columns and joins tblJournalDelivery only.
    QString sql = QStringLiteral(
        "select g.Grade_Id, g.Student_Id, s.StudentName, g.ExamPaper_Id, g.Test_Date, g.TestSumGrade, "
        "g.ExamPaperSumGrade, g.Remark");
    if (withMarks)
        sql += QStringLiteral(", d.Written as Journal_Written, d.Computer as Journal_Computer, d.Reason as Journal_Reason");
    if (withMarks && withClaims)
        sql += QStringLiteral(", d.Received as Journal_Received, d.ClaimWritten as Journal_ClaimWritten, "
                              "d.ClaimReason as Journal_ClaimReason, t.Started as Journal_Started");
    sql += QStringLiteral(" from tblGrade g left join tblStudent s on s.Student_Id = g.Student_Id");
    if (withMarks)
        sql += QStringLiteral(" left join tblJournalDelivery d on d.Grade_Id = g.Grade_Id and d.Computer is not null");
    if (withMarks && withClaims)
        sql += QStringLiteral(" left join tblSitting t on t.Sitting_Id = d.Journal_Id");
    return sql;
}

// The results of the local journal (with the names of their students) that the filter lets through.
QList<GradeRow> pendingRows(exam::ExamConnection &db, const GradeFilter *filter)
{
    QList<GradeRow> rows;
    QHash<QString, QString> names;
    for (const exam::JournalEntry &entry : exam::pendingJournalEntries(db.path())) {
        GradeRow row;
        row.pending = true;
        row.studentId = entry.result.studentId;
        // Names are cached by lower-cased number, so each student is queried once; a missing
        // student or a failed cursor caches an empty name, which is not asked for again.
        if (!names.contains(row.studentId.toLower())) {
            exam::ExamCursor student = db.openCursor(
                QStringLiteral("select StudentName from tblStudent where Student_Id = ?"), {row.studentId});
            names.insert(row.studentId.toLower(),
                         student.isOpen() && !student.eof() ? student.value(QStringLiteral("StudentName")).toString()
                                                            : QString());
        }
        row.studentName = names.value(row.studentId.toLower());
        // Every pending row is shown under paper "01"; it has no grade key, and gradeCells puts a
        // note in that column instead.
        row.examPaperId = QStringLiteral("01");
        row.date = entry.result.date;
        row.dateText = row.date.toString(Qt::ISODate);
        row.total = entry.result.total;
        row.remark = entry.result.remark;
        row.sections = splitRemark(row.remark);
        // The filter is applied here, so select() gets only matching pending rows, while a null
        // filter keeps them all.
        if (!filter || matches(row, *filter))
            rows.append(row);
    }
    return rows;
}

} // namespace

// Walks the remark through the sections in order: each section's before text, a score, then its
// after text, and nothing left at the end. A mismatch, a missing number or a score above that
// section's full marks gives nullopt.
std::optional<SectionScores> splitRemark(QStringView remark)
{
    SectionScores scores{};
    qsizetype at = 0;
    const qsizetype size = remark.size();
    for (std::size_t s = 0; s < exam::gradingtexts::RemarkSections.size(); ++s) {
        const exam::gradingtexts::RemarkSection &section = exam::gradingtexts::RemarkSections[s];
        if (!remark.mid(at).startsWith(section.before))
            return std::nullopt;
        at += section.before.size();
        // A score: digits, and a fraction after a point.
        const qsizetype start = at;
        while (at < size && isAsciiDigit(remark[at]))
            ++at;
        if (at == start)
            return std::nullopt;
        // A point counts only with a digit after it: in "12." the point is left for the after text
        // to match, while "12.5" is taken whole.
        if (at + 1 < size && remark[at] == u'.' && isAsciiDigit(remark[at + 1])) {
            at += 2;
            while (at < size && isAsciiDigit(remark[at]))
                ++at;
        }
        // Read by hand (digits, a point, digits): exact as the text is, and quick.
        double whole = 0, fraction = 0, scale = 1;
        qsizetype i = start;
        // Example: "12.75" gives whole 12, then fraction 75 with scale 100, so 12.75. Without a
        // point the second loop starts past at and adds nothing (fraction 0, scale 1).
        for (; i < at && remark[i] != u'.'; ++i)
            whole = whole * 10 + (remark[i].unicode() - u'0');
        for (++i; i < at; ++i) {
            fraction = fraction * 10 + (remark[i].unicode() - u'0');
            scale *= 10;
        }
        scores[s] = whole + fraction / scale;
        // A score of 61 against a section whose after text says 60 makes the whole remark unsplit,
        // so it is shown as plain remark text.
        if (!remark.mid(at).startsWith(section.after) || scores[s] > fullMarks()[s])
            return std::nullopt;
        at += section.after.size();
    }
    // Any text after the last section also leaves the remark unsplit.
    if (at != size)
        return std::nullopt;
    return scores;
}

bool loadGrades(exam::ExamConnection &db, QList<GradeRow> *rows, QString *error)
{
    rows->clear();
    // Journal columns are asked for only when the table and its mark columns exist, and claim
    // columns only on top of those, so files without them still read.
    const bool withMarks = db.hasTable(QStringLiteral("tblJournalDelivery")) && exam::hasJournalMarkColumns(db);
    const bool withClaims = withMarks && exam::hasJournalClaimColumns(db);
    exam::ExamCursor grades = db.openCursor(rowQuery(withMarks, withClaims)
                                            + QStringLiteral(" order by g.Test_Date, len(g.Grade_Id), g.Grade_Id"));
    if (!grades.isOpen()) {
        *error = QStringLiteral("读不出成绩：%1").arg(grades.error());
        return false;
    }
    for (; !grades.eof(); grades.moveNext())
        rows->append(gradeRowOf(grades, withMarks));
    grades.close();
    // Journal results not yet in the database come after every stored one, unfiltered.
    rows->append(pendingRows(db, nullptr));
    return true;
}

QString GradeFilter::describe() const
{
    if (isEmpty())
        return QStringLiteral("全部成绩");
    QStringList parts;
    // An open end of the range is shown by a word in place of the date.
    if (from.isValid() || to.isValid())
        parts << QStringLiteral("考试日期 %1 至 %2")
                     .arg(from.isValid() ? from.toString(Qt::ISODate) : QStringLiteral("最早"),
                          to.isValid() ? to.toString(Qt::ISODate) : QStringLiteral("最近"));
    if (!studentId.isEmpty())
        parts << QStringLiteral("学号含“%1”").arg(studentId);
    if (!name.isEmpty())
        parts << QStringLiteral("姓名含“%1”").arg(name);
    return parts.join(QStringLiteral("，"));
}

bool matches(const GradeRow &row, const GradeFilter &filter)
{
    // A row whose date cannot be read is kept out of any date range rather than guessed into one.
    if ((filter.from.isValid() || filter.to.isValid()) && !row.date.isValid())
        return false;
    // Both ends are inclusive: a day equal to from or to is kept.
    if (filter.from.isValid() && row.date < filter.from)
        return false;
    if (filter.to.isValid() && row.date > filter.to)
        return false;
    // Number and name are substring tests that ignore case, after trimming; a filter of spaces
    // alone filters nothing.
    if (!filter.studentId.trimmed().isEmpty()
        && !row.studentId.contains(filter.studentId.trimmed(), Qt::CaseInsensitive))
        return false;
    if (!filter.name.trimmed().isEmpty() && !row.studentName.contains(filter.name.trimmed(), Qt::CaseInsensitive))
        return false;
    return true;
}

QList<GradeRow> filterGrades(const QList<GradeRow> &rows, const GradeFilter &filter)
{
    // Rows keep their given order.
    QList<GradeRow> shown;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(shown),
                 [&filter](const GradeRow &row) { return matches(row, filter); });
    return shown;
}

namespace {

// The mean of totals added one at a time. The plain sum is exact enough for real
// totals; totals near the largest double (a database edited by hand) overflow it,
// and then the running mean is taken, whose terms never exceed the largest total.
class MeanOfTotals {
public:
    void add(double total)
    {
        ++count_;
        sum_ += total;
        // Example: totals 4 then 8. After the first, 0 × 0 + 4/1 = 4; after the second, 4 × 1/2 +
        // 8/2 = 6.
        running_ = running_ * (double(count_ - 1) / double(count_)) + total / double(count_);
    }
    // No totals gives 0. While the sum stays finite it is used; once it is not, the running mean
    // stands in.
    double mean() const { return count_ == 0 ? 0 : std::isfinite(sum_) ? sum_ / double(count_) : running_; }

private:
    qint64 count_ = 0;
    double sum_ = 0;
    double running_ = 0;
};

} // namespace

GradeSummary summarize(const QList<GradeRow> &rows)
{
    GradeSummary summary;
    summary.count = int(rows.size());
    if (rows.isEmpty())
        return summary;
    MeanOfTotals mean;
    // highest starts from the first total rather than 0, so totals that are all negative still
    // report the largest of them.
    summary.highest = rows.first().total;
    for (const GradeRow &row : rows) {
        mean.add(row.total);
        summary.highest = std::max(summary.highest, row.total);
    }
    summary.mean = mean.mean();
    return summary;
}

QString GradeSummary::describe() const
{
    // Rounded to a tenth in double precision: forced into an int, a mean beyond
    // 2^31 / 10 would come out as some other number.
    const double tenths = std::round(mean * 10);
    // Example: a mean of 72.346 gives 723.46, rounded to 723, shown as 72.3. A mean whose tenths
    // overflow is shown unrounded.
    const double shown = std::isfinite(tenths) ? tenths / 10 : mean;
    return QStringLiteral("%1 条成绩　平均分 %2　最高分 %3").arg(count).arg(numberText(shown), numberText(highest));
}

QStringList gradeHeadings()
{
    // Fifteen columns whose positions match the column constants below and gradeCells; the nine in
    // the middle are section scores in RemarkSections order.
    return {QStringLiteral("成绩编号"), QStringLiteral("学号"),   QStringLiteral("姓名"),  QStringLiteral("考试日期"),
            QStringLiteral("行星齿轮"), QStringLiteral("C2"),     QStringLiteral("差速器"), QStringLiteral("C4"),
            QStringLiteral("C1C3"),     QStringLiteral("总成"),   QStringLiteral("变矩器"), QStringLiteral("判断题"),
            QStringLiteral("选择题"),   QStringLiteral("总分"),   QStringLiteral("备注")};
}

QStringList gradeCells(const GradeRow &row)
{
    // A pending row has no grade key, so its first cell shows a fixed note instead.
    QStringList cells{row.pending ? QStringLiteral("（未交入数据库）") : row.gradeId, row.studentId,
                      row.studentName, row.dateText};
    for (std::size_t s = 0; s < 9; ++s)
        cells << (row.sections ? numberText((*row.sections)[s]) : QString());
    cells << numberText(row.total);
    // The remark itself only where it could not be split: the columns already say the rest.
    cells << (row.sections ? QString() : row.remark);
    return cells;
}

QStringList reportHeadings()
{
    // Columns 1 to 13, student number through total: the key and the remark are left out.
    return gradeHeadings().mid(1, 13);
}

QStringList reportCells(const GradeRow &row)
{
    QStringList cells = gradeCells(row).mid(1, 13);
    // Cells here start at the student number, so cells[2] is the date, and a pending result's date
    // carries PendingMark.
    if (row.pending)
        cells[2] += PendingMark;
    return cells;
}

Outcome exportGradeRows(const QList<GradeRow> &rows, const QString &filePath)
{
    Outcome outcome;
    // A byte-order mark at the start lets spreadsheet programs read the text as UTF-8.
    QString text = QString(QChar(0xFEFF)) + csvLine(gradeHeadings());
    for (const GradeRow &row : rows)
        text += csvLine(gradeCells(row));
    // Results are personal data: readable by the teacher alone.
    if (QString why; !platform::writeFileReplacing(filePath, text.toUtf8(), &why, 0600)) {
        outcome.message = QStringLiteral("没有导出：%1").arg(why);
        return outcome;
    }
    outcome.ok = true;
    outcome.rows = int(rows.size());
    outcome.message = QStringLiteral("已导出 %1 条成绩到 %2。").arg(rows.size()).arg(filePath);
    return outcome;
}

QStringList storedGradeColumns()
{
    // The raw tblGrade columns; gradeRowOf fills row.stored in this order, and the Stored CSV uses
    // them as its headings.
    return {QStringLiteral("Grade_Id"),          QStringLiteral("Student_Id"),   QStringLiteral("ExamPaper_Id"),
            QStringLiteral("Test_Date"),         QStringLiteral("ExamPaperSumGrade"), QStringLiteral("TestSumGrade"),
            QStringLiteral("Remark")};
}

namespace {

// Columns of gradeHeadings() by what they hold.
constexpr int KeyColumn = 0;
constexpr int StudentIdColumn = 1;
constexpr int NameColumn = 2;
constexpr int DateColumn = 3;
constexpr int FirstSectionColumn = 4;
// Columns 4 to 12 are the section scores; compare() maps column minus FirstSectionColumn to a
// section index.
constexpr int LastSectionColumn = 12;
constexpr int TotalColumn = 13;
constexpr int RemarkColumn = 14;

} // namespace

// Reads every result once (never holding more than a page of remarks) and ranks what
// the orders compare, so that choosing is work in memory only.
bool GradeTable::readIndex(QString *error, std::stop_token stop)
{
    // Everything is cleared first, and indexRead_ is set only after every step has succeeded.
    if (!db_) {
        *error = QStringLiteral("没有可读的考试数据库。");
        return false;
    }
    entries_.clear();
    names_.clear();
    nameRanks_.clear();
    otherRemarkTexts_.clear();
    withMarks_ = db_->hasTable(QStringLiteral("tblJournalDelivery")) && exam::hasJournalMarkColumns(*db_);
    withClaims_ = withMarks_ && exam::hasJournalClaimColumns(*db_);
    QHash<QString, int> nameOfStudent;
    if (!readStudentNames(&nameOfStudent, error))
        return false;
    // A handle means a local file read straight through SQLite; without one the results are read
    // from the server in pages.
    if (!(db_->handle() ? readResultsFromFile(nameOfStudent, error, stop)
                        : readResultsFromServer(nameOfStudent, error, stop)))
        return false;
    // Ranking needs every entry, so it waits until all are read.
    rankEntries();
    indexRead_ = true;
    return true;
}

bool GradeTable::readStudentNames(QHash<QString, int> *nameOfStudent, QString *error)
{
    exam::ExamCursor students = db_->openCursor(QStringLiteral("select Student_Id, StudentName from tblStudent"));
    if (!students.isOpen()) {
        *error = QStringLiteral("读不出考生：%1").arg(students.error());
        return false;
    }
    QHash<QString, int> nameIndex;
    for (; !students.eof(); students.moveNext()) {
        const QString name = students.value(QStringLiteral("StudentName")).toString();
        // Each distinct name is kept once in names_ and students map to its index, so select()
        // tests each name once rather than once per result.
        auto found = nameIndex.constFind(name);
        if (found == nameIndex.constEnd()) {
            found = nameIndex.insert(name, int(names_.size()));
            names_ << name;
        }
        // By the number as stored and in lower case: results mostly carry it as stored.
        const QString number = students.value(QStringLiteral("Student_Id")).toString();
        nameOfStudent->insert(number, *found);
        nameOfStudent->insert(number.toLower(), *found);
    }
    return true;
}

void GradeTable::addEntry(Entry entry, const QDate &day, const QString &remark, const QHash<QString, int> &nameOfStudent)
{
    // Day 0 stands for no readable date; filters, ranks and dayRange all treat 0 that way.
    entry.day = day.isValid() ? day.toJulianDay() : 0;
    const auto named = nameOfStudent.constFind(entry.studentId);
    // The number as stored is tried first, then lower case; -1 marks an unknown student, who fails
    // any name filter and sorts first by name.
    entry.name = named != nameOfStudent.constEnd() ? *named : nameOfStudent.value(entry.studentId.toLower(), -1);
    if (const std::optional<SectionScores> scores = splitRemark(remark)) {
        for (std::size_t s = 0; s < scores->size(); ++s)
            entry.sections[s] = float((*scores)[s]);
    } else {
        // An unsplit remark gives NaN sections, which select() sorts before every score; only a
        // non-empty remark counts as another remark, and its text is kept for sorting by that
        // column.
        entry.sections.fill(std::numeric_limits<float>::quiet_NaN());
        entry.otherRemark = !remark.isEmpty();
        if (entry.otherRemark)
            otherRemarkTexts_.insert(entry.key, remark);
    }
    entries_.append(std::move(entry));
}

namespace {
const QString IndexColumns = QStringLiteral("select Grade_Id, Student_Id, Test_Date, TestSumGrade, Remark from tblGrade");
} // namespace

// The file is read in one pass in the order it is stored, a row at a time: the
// quickest way through a large encrypted file, holding no more than a row.
bool GradeTable::readResultsFromFile(const QHash<QString, int> &nameOfStudent, QString *error, std::stop_token stop)
{
    sqlite3 *file = db_->handle();
    sqlite3_stmt *statement = nullptr;
    const QByteArray sql = IndexColumns.toUtf8();
    // If preparing fails, code is not SQLITE_OK, the loop never runs, and SQLite's message is
    // reported below.
    int code = sqlite3_prepare_v2(file, sql.constData(), int(sql.size()), &statement, nullptr);
    auto text = [statement](int column) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                                 sqlite3_column_bytes(statement, column));
    };
    // Columns follow IndexColumns: 0 key, 1 student, 2 date, 3 total, 4 remark. code goes back to
    // SQLITE_OK after each row, so the loop ends on SQLITE_DONE, an error, or a stop.
    while (code == SQLITE_OK && !stop.stop_requested() && (code = sqlite3_step(statement)) == SQLITE_ROW) {
        Entry entry;
        entry.key = text(0);
        entry.studentId = text(1);
        entry.total = sqlite3_column_double(statement, 3);
        // A NULL date comes back as a null pointer and becomes an invalid QDate.
        const auto *date = reinterpret_cast<const char *>(sqlite3_column_text(statement, 2));
        addEntry(std::move(entry), date ? exam::readDateText(date, sqlite3_column_bytes(statement, 2)) : QDate(), text(4),
                 nameOfStudent);
        code = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    // A stop is reported before any SQLite error, since the loop ends with code still SQLITE_OK
    // when stopped.
    if (stop.stop_requested()) {
        *error = QStringLiteral("读取成绩已停止。");
        return false;
    }
    if (code != SQLITE_DONE && code != SQLITE_OK) {
        *error = QStringLiteral("读不出成绩：%1").arg(QString::fromUtf8(sqlite3_errmsg(file)));
        return false;
    }
    return true;
}

// A server: a few thousand at a time, so no more than a page of remarks is in memory.
bool GradeTable::readResultsFromServer(const QHash<QString, int> &nameOfStudent, QString *error, std::stop_token stop)
{
    constexpr int Page = 5000;
    QString after;
    // Keyset paging: each page asks for keys greater than the last one seen, 5000 at a time, so
    // 12000 results come as 5000, 5000 and 2000. A stop is noticed between pages.
    for (bool first = true;; first = false) {
        if (stop.stop_requested()) {
            *error = QStringLiteral("读取成绩已停止。");
            return false;
        }
        exam::ExamCursor page = db_->openCursor(
            IndexColumns + (first ? QString() : QStringLiteral(" where Grade_Id > ?"))
                + QStringLiteral(" order by Grade_Id limit %1").arg(Page),
            first ? QVariantList() : QVariantList{after});
        if (!page.isOpen()) {
            *error = QStringLiteral("读不出成绩：%1").arg(page.error());
            return false;
        }
        for (; !page.eof(); page.moveNext()) {
            Entry entry;
            entry.key = page.value(QStringLiteral("Grade_Id")).toString();
            entry.studentId = page.value(QStringLiteral("Student_Id")).toString();
            entry.total = page.value(QStringLiteral("TestSumGrade")).toDouble();
            after = entry.key;
            addEntry(std::move(entry), readDate(page.value(QStringLiteral("Test_Date"))),
                     page.value(QStringLiteral("Remark")).toString(), nameOfStudent);
        }
        // A page with fewer rows than asked for is the last.
        if (page.recordCount() < Page)
            return true;
    }
}

// The ranks the orders compare by, worked out once. Stored order: the day (a text
// that names no day after every day), then the key by length and text.
void GradeTable::rankEntries()
{
    QList<int> order(entries_.size());
    std::iota(order.begin(), order.end(), 0);
    // Day 0 becomes the largest value, so results with no readable day sort after every real day.
    // Keys "9" and "10" on one day sort by length, "9" first.
    std::sort(order.begin(), order.end(), [this](int a, int b) {
        const Entry &x = entries_.at(a), &y = entries_.at(b);
        const qint64 dx = x.day ? x.day : std::numeric_limits<qint64>::max();
        const qint64 dy = y.day ? y.day : std::numeric_limits<qint64>::max();
        if (dx != dy)
            return dx < dy;
        return x.key.size() != y.key.size() ? x.key.size() < y.key.size() : x.key < y.key;
    });
    for (qsizetype i = 0; i < order.size(); ++i)
        entries_[order.at(i)].storedRank = int(i);
    // Student numbers: each number once, without regard to case.
    QHash<QString, int> numbers;
    for (const Entry &entry : std::as_const(entries_))
        numbers.insert(entry.studentId.toLower(), 0);
    QStringList distinct = numbers.keys();
    std::sort(distinct.begin(), distinct.end());
    for (qsizetype i = 0; i < distinct.size(); ++i)
        numbers[distinct.at(i)] = int(i);
    for (Entry &entry : entries_)
        entry.numberRank = numbers.value(entry.studentId.toLower());
    // The key rank is worked out in select() only when the key column is the order.
    keyRanked_ = false;
    QList<int> nameOrder(names_.size());
    std::iota(nameOrder.begin(), nameOrder.end(), 0);
    // Names are ranked by their UTF-16 text.
    std::sort(nameOrder.begin(), nameOrder.end(), [this](int a, int b) { return names_.at(a) < names_.at(b); });
    nameRanks_.resize(names_.size());
    for (qsizetype i = 0; i < nameOrder.size(); ++i)
        nameRanks_[nameOrder.at(i)] = int(i);
}

bool GradeTable::select(const GradeFilter &filter, const GradeOrder &order, QString *error)
{
    // Each call starts from an empty selection and summary; without a database it succeeds with
    // nothing chosen.
    clearSelection();
    if (!db_)
        return true;
    if (!indexRead_ && !readIndex(error))
        return false;

    // The filter, as matches() has it for one row.
    const qint64 from = filter.from.isValid() ? filter.from.toJulianDay() : 0;
    const qint64 to = filter.to.isValid() ? filter.to.toJulianDay() : 0;
    const QString number = filter.studentId.trimmed();
    const QString name = filter.name.trimmed();
    QList<bool> nameMatches;
    // One test per distinct name; each result then only looks up its name's index.
    if (!name.isEmpty()) {
        nameMatches.reserve(names_.size());
        for (const QString &each : std::as_const(names_))
            nameMatches << each.contains(name, Qt::CaseInsensitive);
    }
    MeanOfTotals mean;
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        const Entry &entry = entries_.at(i);
        // With either bound set, results without a readable day are left out, as matches() does.
        if ((from || to) && (!entry.day || (from && entry.day < from) || (to && entry.day > to)))
            continue;
        if (!number.isEmpty() && !entry.studentId.contains(number, Qt::CaseInsensitive))
            continue;
        if (!name.isEmpty() && (entry.name < 0 || !nameMatches.at(entry.name)))
            continue;
        chosen_ << int(i);
        mean.add(entry.total);
        // The first chosen total starts highest, and larger ones replace it.
        summary_.highest = summary_.count == 0 ? entry.total : std::max(summary_.highest, entry.total);
        ++summary_.count;
        otherRemarks_ += entry.otherRemark ? 1 : 0;
    }

    // The order: the column chosen, ties in the stored order.
    if (order.column == KeyColumn && !keyRanked_) {
        QList<int> byKey(entries_.size());
        std::iota(byKey.begin(), byKey.end(), 0);
        std::sort(byKey.begin(), byKey.end(), [this](int a, int b) {
            const QString &x = entries_.at(a).key, &y = entries_.at(b).key;
            return x.size() != y.size() ? x.size() < y.size() : x < y;
        });
        for (qsizetype i = 0; i < byKey.size(); ++i)
            entries_[byKey.at(i)].keyRank = int(i);
        keyRanked_ = true;
    }
    const bool down = order.direction == Qt::DescendingOrder;
    auto compare = [&](const Entry &x, const Entry &y) -> int {
        const int column = order.column;
        if (column >= FirstSectionColumn && column <= LastSectionColumn) {
            // A result without section scores comes before every score, as an empty cell does.
            const float a = x.sections[std::size_t(column - FirstSectionColumn)];
            const float b = y.sections[std::size_t(column - FirstSectionColumn)];
            // -1 works because split scores are built from digits and are never negative.
            const float ax = std::isnan(a) ? -1.0f : a, bx = std::isnan(b) ? -1.0f : b;
            return ax < bx ? -1 : ax > bx ? 1 : 0;
        }
        switch (column) {
        case KeyColumn:
            return x.keyRank - y.keyRank;
        case StudentIdColumn:
            return x.numberRank - y.numberRank;
        case NameColumn: {
            // Results of unknown students (-1) come before every named one.
            const int a = x.name < 0 ? -1 : nameRanks_.at(x.name), b = y.name < 0 ? -1 : nameRanks_.at(y.name);
            return a - b;
        }
        case DateColumn:
            return x.storedRank - y.storedRank;
        case TotalColumn:
            return x.total < y.total ? -1 : x.total > y.total ? 1 : 0;
        case RemarkColumn:
            // Results without another remark compare as empty text, before any text.
            return otherRemarkTexts_.value(x.key).compare(otherRemarkTexts_.value(y.key));
        // Other columns tie, so the stored order decides.
        default:
            return 0;
        }
    };
    std::sort(chosen_.begin(), chosen_.end(), [&](int a, int b) {
        const Entry &x = entries_.at(a), &y = entries_.at(b);
        const int c = compare(x, y);
        if (c != 0)
            return down ? c > 0 : c < 0;
        // The key and the date order the stored order itself, in the direction chosen.
        if (down && (order.column == KeyColumn || order.column == DateColumn))
            return x.storedRank > y.storedRank;
        return x.storedRank < y.storedRank;
    });

    // Pending rows are read again on every select, so new journal results show without rereading
    // the index; they are not sorted and always follow the database rows.
    pending_ = pendingRows(*db_, &filter);
    for (const GradeRow &row : std::as_const(pending_)) {
        mean.add(row.total);
        summary_.highest = summary_.count == 0 ? row.total : std::max(summary_.highest, row.total);
        ++summary_.count;
        // A pending row counts as another remark under the same rule as an index entry: not split
        // and not empty.
        otherRemarks_ += row.sections || row.remark.isEmpty() ? 0 : 1;
    }
    summary_.mean = mean.mean();
    return true;
}

void GradeTable::forget()
{
    // The next select() or dayRange() reads the index again.
    indexRead_ = false;
    entries_.clear();
    names_.clear();
    nameRanks_.clear();
    otherRemarkTexts_.clear();
    clearSelection();
}

void GradeTable::takeIndex(GradeTable &&other)
{
    // This table's selection is cleared, so select() must run before rows are shown; other is left
    // with no index.
    clearSelection();
    indexRead_ = other.indexRead_;
    withMarks_ = other.withMarks_;
    withClaims_ = other.withClaims_;
    keyRanked_ = other.keyRanked_;
    entries_ = std::move(other.entries_);
    names_ = std::move(other.names_);
    nameRanks_ = std::move(other.nameRanks_);
    otherRemarkTexts_ = std::move(other.otherRemarkTexts_);
    other.forget();
}

void GradeTable::clearSelection()
{
    chosen_.clear();
    pending_.clear();
    blocks_.clear();
    blockUse_.clear();
    summary_ = {};
    otherRemarks_ = 0;
}

QString GradeTable::gradeIdAt(int index) const
{
    // Only database rows have keys: an index into the pending rows or out of range gives an empty
    // string.
    return index >= 0 && index < chosen_.size() ? entries_.at(chosen_.at(index)).key : QString();
}

bool GradeTable::readBlock(int block)
{
    // Block b covers chosen rows b × BlockRows up to the next block; the last block can be
    // shorter.
    const qsizetype first = qsizetype(block) * BlockRows;
    QStringList keys;
    for (qsizetype i = first; i < chosen_.size() && i < first + BlockRows; ++i)
        keys << entries_.at(chosen_.at(i)).key;
    QStringList placeholders;
    for (qsizetype i = 0; i < keys.size(); ++i)
        placeholders << QStringLiteral("?");
    // One query with a ? for each key in the block.
    exam::ExamCursor grades = db_->openCursor(
        rowQuery(withMarks_, withClaims_) + QStringLiteral(" where g.Grade_Id in (%1)").arg(placeholders.join(QLatin1Char(','))),
        QVariantList(keys.begin(), keys.end()));
    if (!grades.isOpen())
        return false;
    // Rows come back in any order, so they are keyed by id and laid out again in the chosen order.
    QHash<QString, GradeRow> read;
    for (; !grades.eof(); grades.moveNext()) {
        GradeRow row = gradeRowOf(grades, withMarks_);
        read.insert(row.gradeId, row);
    }
    QList<GradeRow> rows;
    rows.reserve(keys.size());
    for (const QString &key : keys) {
        // A result deleted since it was chosen keeps its key and shows nothing else.
        GradeRow row = read.value(key);
        row.gradeId = key;
        rows.append(row);
    }
    // blockUse_ runs from least to most recently used; beyond HeldBlocks the oldest block is
    // dropped.
    blocks_.insert(block, rows);
    blockUse_.append(block);
    while (blockUse_.size() > HeldBlocks)
        blocks_.remove(blockUse_.takeFirst());
    return true;
}

GradeRow GradeTable::row(int index)
{
    // Indexes past the chosen database rows are pending rows, in pendingRows order.
    if (index < 0 || index >= rowCount())
        return {};
    if (index >= chosen_.size())
        return pending_.at(index - chosen_.size());
    const int block = index / BlockRows;
    if (blocks_.contains(block)) {
        // A held block moves to the end of the use list, as the most recently used.
        blockUse_.removeOne(block);
        blockUse_.append(block);
    } else if (!db_ || !readBlock(block)) {
        // If the block cannot be read, only the key is filled, and the next call tries the read
        // again.
        GradeRow unread;
        unread.gradeId = entries_.at(chosen_.at(index)).key;
        return unread;
    }
    return blocks_.value(block).at(index % BlockRows);
}

bool GradeTable::dayRange(QDate *first, QDate *last, QString *error)
{
    *first = *last = QDate();
    if (!db_)
        return true;
    if (!indexRead_ && !readIndex(error))
        return false;
    qint64 earliest = 0, latest = 0;
    for (const Entry &entry : std::as_const(entries_)) {
        if (!entry.day)
            continue;
        // earliest 0 means none found yet, since day 0 marks no date.
        earliest = earliest ? std::min(earliest, entry.day) : entry.day;
        latest = std::max(latest, entry.day);
    }
    if (earliest) {
        *first = QDate::fromJulianDay(earliest);
        *last = QDate::fromJulianDay(latest);
    }
    // Pending journal results widen the range as well.
    for (const GradeRow &row : pendingRows(*db_, nullptr)) {
        *first = first->isValid() ? std::min(*first, row.date) : row.date;
        *last = last->isValid() ? std::max(*last, row.date) : row.date;
    }
    return true;
}

Outcome exportGradeTable(GradeTable &table, GradeCsv format, const QString &filePath, const Progress &progress)
{
    Outcome outcome;
    const QStringList headings = format == GradeCsv::Table ? gradeHeadings() : storedGradeColumns();
    QString text = QString(QChar(0xFEFF)) + csvLine(headings);
    const int total = table.rowCount();
    for (int index = 0; index < total; ++index) {
        // Progress is asked once per block of rows, before that block is fetched; false cancels,
        // and nothing is written.
        if (progress && index % GradeTable::BlockRows == 0 && !progress(index, total)) {
            outcome.message = QStringLiteral("已取消，没有导出。");
            return outcome;
        }
        // Rows come through table.row(), so the export follows the current selection and order and
        // reads blocks as the view does.
        const GradeRow row = table.row(index);
        // The stored format holds only database columns, so pending rows are skipped and not
        // counted.
        if (format == GradeCsv::Stored && row.pending)
            continue;
        text += csvLine(format == GradeCsv::Table ? gradeCells(row) : row.stored);
        ++outcome.rows;
    }
    return writeResultsCsv(filePath, text, outcome.rows);
}

} // namespace ostrelin
