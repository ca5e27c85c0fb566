#include "Grades.h"

#include "Csv.h"
#include "DateText.h"
#include "ExamConnection.h"
#include "ExamStatements.h"
#include "FileSafety.h"
#include "GradingTexts.h"
#include "ResultJournal.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace ostrelin {

namespace {

// The full marks each section's text after the score names ("分/60分）" → 60).
const std::array<double, 9> &fullMarks()
{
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
    return c >= u'0' && c <= u'9';
}

// One result read from a cursor that selects the columns of kRowColumns.
GradeRow gradeRowOf(const exam::ExamCursor &grades)
{
    GradeRow row;
    row.gradeId = grades.value(QStringLiteral("Grade_Id")).toString();
    row.studentId = grades.value(QStringLiteral("Student_Id")).toString();
    row.studentName = grades.value(QStringLiteral("StudentName")).toString();
    row.examPaperId = grades.value(QStringLiteral("ExamPaper_Id")).toString();
    const QVariant date = grades.value(QStringLiteral("Test_Date"));
    row.date = readDate(date);
    row.dateText = row.date.isValid() ? row.date.toString(Qt::ISODate) : date.toString();
    row.total = grades.value(QStringLiteral("TestSumGrade")).toDouble();
    row.fullMarks = grades.value(QStringLiteral("ExamPaperSumGrade")).toDouble();
    row.remark = grades.value(QStringLiteral("Remark")).toString();
    row.sections = splitRemark(row.remark);
    for (const QString &column : storedGradeColumns())
        row.stored << fieldText(grades.value(column));
    return row;
}

// The columns a shown result is read with.
const QString kRowColumns = QStringLiteral(
    "g.Grade_Id, g.Student_Id, s.StudentName, g.ExamPaper_Id, g.Test_Date, g.TestSumGrade, g.ExamPaperSumGrade, "
    "g.Remark");
const QString kRowSource = QStringLiteral("from tblGrade g left join tblStudent s on s.Student_Id = g.Student_Id");

// The results of the local journal (with the names of their students) that the filter lets through.
QList<GradeRow> pendingRows(exam::ExamConnection &db, const GradeFilter *filter)
{
    QList<GradeRow> rows;
    QHash<QString, QString> names;
    for (const exam::JournalEntry &entry : exam::pendingJournalEntries(db.path())) {
        GradeRow row;
        row.pending = true;
        row.studentId = entry.result.studentId;
        if (!names.contains(row.studentId.toLower())) {
            exam::ExamCursor student = db.openCursor(
                QStringLiteral("select StudentName from tblStudent where Student_Id = ?"), {row.studentId});
            names.insert(row.studentId.toLower(),
                         student.isOpen() && !student.eof() ? student.value(QStringLiteral("StudentName")).toString()
                                                            : QString());
        }
        row.studentName = names.value(row.studentId.toLower());
        row.examPaperId = QStringLiteral("01");
        row.date = entry.result.date;
        row.dateText = row.date.toString(Qt::ISODate);
        row.total = entry.result.total;
        row.remark = entry.result.remark;
        row.sections = splitRemark(row.remark);
        if (!filter || matches(row, *filter))
            rows.append(row);
    }
    return rows;
}

} // namespace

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
        if (at + 1 < size && remark[at] == u'.' && isAsciiDigit(remark[at + 1])) {
            at += 2;
            while (at < size && isAsciiDigit(remark[at]))
                ++at;
        }
        scores[s] = remark.mid(start, at - start).toDouble();
        if (!remark.mid(at).startsWith(section.after) || scores[s] > fullMarks()[s])
            return std::nullopt;
        at += section.after.size();
    }
    if (at != size)
        return std::nullopt;
    return scores;
}

bool loadGrades(exam::ExamConnection &db, QList<GradeRow> *rows, QString *error)
{
    rows->clear();
    exam::ExamCursor grades = db.openCursor(QStringLiteral("select %1 %2 order by g.Test_Date, len(g.Grade_Id), g.Grade_Id")
                                                .arg(kRowColumns, kRowSource));
    if (!grades.isOpen()) {
        *error = QStringLiteral("读不出成绩：%1").arg(grades.error());
        return false;
    }
    for (; !grades.eof(); grades.moveNext())
        rows->append(gradeRowOf(grades));
    grades.close();
    rows->append(pendingRows(db, nullptr));
    return true;
}

QString GradeFilter::describe() const
{
    if (isEmpty())
        return QStringLiteral("全部成绩");
    QStringList parts;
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
    if (filter.from.isValid() && row.date < filter.from)
        return false;
    if (filter.to.isValid() && row.date > filter.to)
        return false;
    if (!filter.studentId.trimmed().isEmpty()
        && !row.studentId.contains(filter.studentId.trimmed(), Qt::CaseInsensitive))
        return false;
    if (!filter.name.trimmed().isEmpty() && !row.studentName.contains(filter.name.trimmed(), Qt::CaseInsensitive))
        return false;
    return true;
}

QList<GradeRow> filterGrades(const QList<GradeRow> &rows, const GradeFilter &filter)
{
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
        running_ = running_ * (double(count_ - 1) / double(count_)) + total / double(count_);
    }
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
    const double shown = std::isfinite(tenths) ? tenths / 10 : mean;
    return QStringLiteral("%1 条成绩　平均分 %2　最高分 %3").arg(count).arg(numberText(shown), numberText(highest));
}

QStringList gradeHeadings()
{
    return {QStringLiteral("成绩编号"), QStringLiteral("学号"),   QStringLiteral("姓名"),  QStringLiteral("考试日期"),
            QStringLiteral("行星齿轮"), QStringLiteral("C2"),     QStringLiteral("差速器"), QStringLiteral("C4"),
            QStringLiteral("C1C3"),     QStringLiteral("总成"),   QStringLiteral("变矩器"), QStringLiteral("判断题"),
            QStringLiteral("选择题"),   QStringLiteral("总分"),   QStringLiteral("备注")};
}

QStringList gradeCells(const GradeRow &row)
{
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
    return gradeHeadings().mid(1, 13);
}

QStringList reportCells(const GradeRow &row)
{
    QStringList cells = gradeCells(row).mid(1, 13);
    if (row.pending)
        cells[2] += PendingMark;
    return cells;
}

Outcome exportGradeRows(const QList<GradeRow> &rows, const QString &filePath)
{
    Outcome outcome;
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
constexpr int LastSectionColumn = 12;
constexpr int TotalColumn = 13;
constexpr int RemarkColumn = 14;

// A stored date that names a day: in the file such a date is kept "yyyy-mm-dd"
// (the connection writes it so), on a server the column holds dates only.
QString namesADay(exam::ExamConnection &db)
{
    return db.isServer() ? QStringLiteral("g.Test_Date is not null")
                         : QStringLiteral("g.Test_Date glob '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'");
}

// "%part%" for LIKE … escape '!', the part in lower case and its wildcards taken literally.
QString containsPattern(const QString &part)
{
    QString escaped = part.toLower();
    escaped.replace(QLatin1Char('!'), QLatin1String("!!"));
    escaped.replace(QLatin1Char('%'), QLatin1String("!%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("!_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// The where clause of a filter (with its values), and whether it needs the students' names.
struct FilterSql {
    QString where;
    QVariantList values;
    bool names = false;
};

FilterSql filterSql(exam::ExamConnection &db, const GradeFilter &filter)
{
    FilterSql sql;
    QStringList conditions;
    if (filter.from.isValid() || filter.to.isValid()) {
        // A result whose date names no day is kept out of any range rather than guessed into one.
        conditions << namesADay(db);
        if (filter.from.isValid()) {
            conditions << QStringLiteral("g.Test_Date >= ?");
            sql.values << filter.from.toString(Qt::ISODate);
        }
        if (filter.to.isValid()) {
            conditions << QStringLiteral("g.Test_Date <= ?");
            sql.values << filter.to.toString(Qt::ISODate);
        }
    }
    if (!filter.studentId.trimmed().isEmpty()) {
        conditions << QStringLiteral("lower(g.Student_Id) like ? escape '!'");
        sql.values << containsPattern(filter.studentId.trimmed());
    }
    if (!filter.name.trimmed().isEmpty()) {
        conditions << QStringLiteral("lower(s.StudentName) like ? escape '!'");
        sql.values << containsPattern(filter.name.trimmed());
        sql.names = true;
    }
    if (!conditions.isEmpty())
        sql.where = QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    return sql;
}

// The order by clause of an order the database makes itself (every column but the sections).
QString orderSql(const GradeOrder &order, bool *names)
{
    const QString direction = order.direction == Qt::DescendingOrder ? QStringLiteral(" desc") : QString();
    const QString byDate = QStringLiteral("g.Test_Date%1, len(g.Grade_Id)%1, g.Grade_Id%1");
    switch (order.column) {
    case KeyColumn:
        return QStringLiteral(" order by len(g.Grade_Id)%1, g.Grade_Id%1").arg(direction);
    case StudentIdColumn:
        return QStringLiteral(" order by g.Student_Id%1, ").arg(direction) + byDate.arg(QString());
    case NameColumn:
        *names = true;
        return QStringLiteral(" order by coalesce(s.StudentName, '')%1, ").arg(direction) + byDate.arg(QString());
    case DateColumn:
        return QStringLiteral(" order by ") + byDate.arg(direction);
    case TotalColumn:
        return QStringLiteral(" order by g.TestSumGrade%1, ").arg(direction) + byDate.arg(QString());
    case RemarkColumn:
        return QStringLiteral(" order by g.Remark%1, ").arg(direction) + byDate.arg(QString());
    default:
        return QStringLiteral(" order by ") + byDate.arg(QString());
    }
}

} // namespace

bool GradeTable::select(const GradeFilter &filter, const GradeOrder &order, QString *error)
{
    keys_.clear();
    pending_.clear();
    blocks_.clear();
    blockUse_.clear();
    summary_ = {};
    otherRemarks_ = 0;
    if (!db_)
        return true;
    const FilterSql where = filterSql(*db_, filter);
    const bool bySection = order.column >= FirstSectionColumn && order.column <= LastSectionColumn;
    bool names = where.names;
    const QString orderBy = orderSql(bySection ? GradeOrder{} : order, &names);
    QVariantList values{exam::gradingtexts::RemarkSections[0].before + QLatin1Char('%')};
    values += where.values;
    exam::ExamCursor grades = db_->openCursor(
        QStringLiteral("select g.Grade_Id, g.TestSumGrade, "
                       "case when g.Remark is null or g.Remark = '' or g.Remark like ? then 0 else 1 end as other "
                       "from tblGrade g")
            + (names ? QStringLiteral(" left join tblStudent s on s.Student_Id = g.Student_Id") : QString())
            + where.where + orderBy,
        values);
    if (!grades.isOpen()) {
        *error = QStringLiteral("读不出成绩：%1").arg(grades.error());
        return false;
    }
    keys_.reserve(grades.recordCount());
    MeanOfTotals mean;
    for (; !grades.eof(); grades.moveNext()) {
        keys_ << grades.value(QStringLiteral("Grade_Id")).toString();
        const double total = grades.value(QStringLiteral("TestSumGrade")).toDouble();
        mean.add(total);
        summary_.highest = summary_.count == 0 ? total : std::max(summary_.highest, total);
        ++summary_.count;
        otherRemarks_ += grades.value(QStringLiteral("other")).toInt();
    }
    grades.close();
    if (bySection && !orderBySections(order.column - FirstSectionColumn, order.direction, error))
        return false;
    pending_ = pendingRows(*db_, &filter);
    for (const GradeRow &row : std::as_const(pending_)) {
        mean.add(row.total);
        summary_.highest = summary_.count == 0 ? row.total : std::max(summary_.highest, row.total);
        ++summary_.count;
        otherRemarks_ += row.sections || row.remark.isEmpty() ? 0 : 1;
    }
    summary_.mean = mean.mean();
    return true;
}

// The section scores of every result are read once (a few thousand at a time, so
// the remarks are never all in memory) and kept by key, so ordering by another
// section or under another filter needs no second reading.
bool GradeTable::orderBySections(int section, Qt::SortOrder direction, QString *error)
{
    if (!sectionsRead_) {
        constexpr int Page = 5000;
        QString after;
        for (bool first = true;; first = false) {
            exam::ExamCursor page = db_->openCursor(
                QStringLiteral("select Grade_Id, Remark from tblGrade%1 order by Grade_Id limit %2")
                    .arg(first ? QString() : QStringLiteral(" where Grade_Id > ?"))
                    .arg(Page),
                first ? QVariantList() : QVariantList{after});
            if (!page.isOpen()) {
                *error = QStringLiteral("读不出成绩：%1").arg(page.error());
                return false;
            }
            for (; !page.eof(); page.moveNext()) {
                after = page.value(QStringLiteral("Grade_Id")).toString();
                if (const std::optional<SectionScores> scores = splitRemark(page.value(QStringLiteral("Remark")).toString()))
                    sections_.insert(after, *scores);
            }
            if (page.recordCount() < Page)
                break;
        }
        sectionsRead_ = true;
    }
    // A result without section scores comes before every score, as an empty cell does.
    auto score = [this, section](const QString &key) {
        const auto found = sections_.constFind(key);
        return found == sections_.constEnd() ? -1.0 : (*found)[std::size_t(section)];
    };
    QList<std::pair<double, qsizetype>> ordered;
    ordered.reserve(keys_.size());
    for (qsizetype i = 0; i < keys_.size(); ++i)
        ordered.append({score(keys_.at(i)), i});
    std::stable_sort(ordered.begin(), ordered.end(), [direction](const auto &a, const auto &b) {
        return direction == Qt::DescendingOrder ? a.first > b.first : a.first < b.first;
    });
    QStringList keys;
    keys.reserve(keys_.size());
    for (const auto &[value, index] : ordered)
        keys << keys_.at(index);
    keys_ = keys;
    return true;
}

void GradeTable::forget()
{
    keys_.clear();
    pending_.clear();
    blocks_.clear();
    blockUse_.clear();
    sections_.clear();
    sectionsRead_ = false;
    summary_ = {};
    otherRemarks_ = 0;
}

QString GradeTable::gradeIdAt(int index) const
{
    return index >= 0 && index < keys_.size() ? keys_.at(index) : QString();
}

bool GradeTable::readBlock(int block)
{
    const qsizetype first = qsizetype(block) * BlockRows;
    const QStringList keys = keys_.mid(first, BlockRows);
    QStringList placeholders;
    for (qsizetype i = 0; i < keys.size(); ++i)
        placeholders << QStringLiteral("?");
    exam::ExamCursor grades = db_->openCursor(QStringLiteral("select %1 %2 where g.Grade_Id in (%3)")
                                                  .arg(kRowColumns, kRowSource, placeholders.join(QLatin1Char(','))),
                                              QVariantList(keys.begin(), keys.end()));
    if (!grades.isOpen())
        return false;
    QHash<QString, GradeRow> read;
    for (; !grades.eof(); grades.moveNext()) {
        GradeRow row = gradeRowOf(grades);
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
    blocks_.insert(block, rows);
    blockUse_.append(block);
    while (blockUse_.size() > HeldBlocks)
        blocks_.remove(blockUse_.takeFirst());
    return true;
}

GradeRow GradeTable::row(int index)
{
    if (index < 0 || index >= rowCount())
        return {};
    if (index >= keys_.size())
        return pending_.at(index - keys_.size());
    const int block = index / BlockRows;
    if (blocks_.contains(block)) {
        blockUse_.removeOne(block);
        blockUse_.append(block);
    } else if (!db_ || !readBlock(block)) {
        GradeRow unread;
        unread.gradeId = keys_.at(index);
        return unread;
    }
    return blocks_.value(block).at(index % BlockRows);
}

bool GradeTable::dayRange(QDate *first, QDate *last, QString *error)
{
    *first = *last = QDate();
    if (!db_)
        return true;
    for (const QString &direction : {QString(), QStringLiteral(" desc")}) {
        exam::ExamCursor day = db_->openCursor(
            QStringLiteral("select g.Test_Date from tblGrade g where %1 order by g.Test_Date%2 limit 1")
                .arg(namesADay(*db_), direction));
        if (!day.isOpen()) {
            *error = QStringLiteral("读不出成绩：%1").arg(day.error());
            return false;
        }
        (direction.isEmpty() ? *first : *last) = readDate(day.value(QStringLiteral("Test_Date")));
    }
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
        if (progress && index % GradeTable::BlockRows == 0 && !progress(index, total)) {
            outcome.message = QStringLiteral("已取消，没有导出。");
            return outcome;
        }
        const GradeRow row = table.row(index);
        if (format == GradeCsv::Stored && row.pending)
            continue;
        text += csvLine(format == GradeCsv::Table ? gradeCells(row) : row.stored);
        ++outcome.rows;
    }
    // Results are personal data: readable by the teacher alone, and written beside
    // the name and renamed into place, never through a link at it.
    if (QString why; !platform::writeFileReplacing(filePath, text.toUtf8(), &why, 0600)) {
        outcome.rows = 0;
        outcome.message = QStringLiteral("没有导出：%1").arg(why);
        return outcome;
    }
    outcome.ok = true;
    outcome.message = QStringLiteral("已导出 %1 条成绩到 %2。").arg(outcome.rows).arg(filePath);
    return outcome;
}

} // namespace ostrelin
