#pragma once
// The results as the teachers' window shows them: every row of tblGrade and every
// result still waiting in the local journal, the nine section scores read back out
// of the remark, filtered by date, student number and name, and summed up.
#include "Outcome.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <stop_token>

namespace exam {
class ExamConnection;
}

namespace ostrelin {

using SectionScores = std::array<double, 9>;

// The nine section scores of a remark written by the grading, in its order
// (planetary … multiple choice). Nothing when the remark is not in that form
// (another text, a section missing or out of order, a score that is no number,
// negative or above the section's full marks). Quick enough for every result at once.
std::optional<SectionScores> splitRemark(QStringView remark);

struct GradeRow {
    QString gradeId;        // empty for a result still in the journal
    QString studentId;
    QString studentName;    // empty when the number is not in tblStudent
    QString examPaperId;
    QDate date;             // invalid when the stored date is not a date
    QString dateText;       // the day as "yyyy-mm-dd" (with a time of day stored after it), or the stored text when it names no day
    double total = 0;
    double fullMarks = 955;
    QString remark;
    std::optional<SectionScores> sections;
    bool pending = false;   // waiting in the local journal, not yet in the database
    // For a result delivered from the local journal: when and where it was written and
    // why the database did not take it then (JournalMark::describe()); empty for a
    // result stored at its hand-in.
    QString journalMark;
    QStringList stored;     // tblGrade's columns (storedGradeColumns()) as stored; empty when pending
};

// Every result, in date and key order, then the journal's results of the same
// database. False with the reason when tblGrade cannot be read.
bool loadGrades(exam::ExamConnection &db, QList<GradeRow> *rows, QString *error);

struct GradeFilter {
    QDate from;             // invalid: no lower bound
    QDate to;               // invalid: no upper bound
    QString studentId;      // part of the number, without regard to case; empty: any
    QString name;           // part of the name; empty: any
    bool isEmpty() const { return !from.isValid() && !to.isValid() && studentId.isEmpty() && name.isEmpty(); }
    // The filter in words, for the head of a printed report.
    QString describe() const;
};

bool matches(const GradeRow &row, const GradeFilter &filter);
QList<GradeRow> filterGrades(const QList<GradeRow> &rows, const GradeFilter &filter);

struct GradeSummary {
    int count = 0;
    double mean = 0;      // 0 when there are no rows
    double highest = 0;   // 0 when there are no rows
    // "N 条成绩　平均分 M　最高分 H", the mean to one decimal place.
    QString describe() const;
};
GradeSummary summarize(const QList<GradeRow> &rows);

// The column headings of the results table and of its exports, and one row's cells.
QStringList gradeHeadings();
QStringList gradeCells(const GradeRow &row);

// The printed report's columns (number, name, date, the nine section scores, the
// total) and one row's cells; the date of a result still in the journal carries
// PendingMark, which the report's head explains.
inline const QString PendingMark = QStringLiteral("*");
QStringList reportHeadings();
QStringList reportCells(const GradeRow &row);

// Writes rows (what the window shows) as a CSV file: the headings, then one line a
// row. The file appears only once complete.
Outcome exportGradeRows(const QList<GradeRow> &rows, const QString &filePath);

// The order results are shown in: a column of gradeHeadings() and a direction, ties
// broken by date and key; column -1 is date and key, as the results were stored.
struct GradeOrder {
    int column = -1;
    Qt::SortOrder direction = Qt::AscendingOrder;
};

// The results a filter and an order choose, for a table of any length. Once, when
// first asked, every result is read a few thousand at a time into a compact index of
// what filters and orders it (its key, number, name, day, total, the nine section
// scores; a few dozen bytes a result, never the remarks): then every filter and every
// order is answered from memory at once. A result's other columns are read from the
// database, a block of results at a time, when it is shown. Results still in the local
// journal follow the database's. Works on the file and on the server alike.
class GradeTable {
public:
    explicit GradeTable(exam::ExamConnection *db = nullptr) : db_(db) {}

    // Chooses the results; false with the reason when the database cannot be read.
    bool select(const GradeFilter &filter, const GradeOrder &order, QString *error);
    // Forgets what was read; the next select() reads the database afresh.
    void forget();
    // Reads what select() chooses from, as select() does when first asked: on a
    // connection of its own, a thread may read it while another keeps the window
    // going. False with the reason when it cannot be read, or once `stop` is requested.
    bool readIndex(QString *error, std::stop_token stop = {});
    // Takes over what `other` read from the same database (on another connection):
    // select() then works from it without reading the database again.
    void takeIndex(GradeTable &&other);

    int rowCount() const { return int(chosen_.size() + pending_.size()); }
    // The result at `index` (0 … rowCount() - 1), read with its block when not held.
    GradeRow row(int index);
    // The Grade_Id of the result at `index`; empty for one still in the journal.
    QString gradeIdAt(int index) const;
    bool isPending(int index) const { return index >= chosen_.size() && index < rowCount(); }
    GradeSummary summary() const { return summary_; }
    int pendingCount() const { return int(pending_.size()); }
    // Whether a chosen result has a remark in another form than the grading's, whose
    // text then has its own column.
    bool hasOtherRemarks() const { return otherRemarks_ > 0; }
    // The first and last day of the database's results (invalid when there are none).
    bool dayRange(QDate *first, QDate *last, QString *error);

    // Results read at a time; how many blocks are held at most.
    static constexpr int BlockRows = 100;
    static constexpr int HeldBlocks = 40;

private:
    // What a result is chosen and ordered by.
    struct Entry {
        QString key;
        QString studentId;
        qint64 day = 0;           // Julian day; 0 when the stored date names no day
        double total = 0;
        int name = -1;            // index into names_; -1 when the student is not in tblStudent
        int numberRank = 0;       // place of the student number among all (without regard to case)
        int keyRank = 0;          // place of the key by length, then text (worked out when first needed)
        int storedRank = 0;       // place in the stored order: day, then key
        std::array<float, 9> sections{};   // NaN when the remark is not the grading's
        bool otherRemark = false;
    };
    // Drops the rows chosen by the last select and what was read for them.
    void clearSelection();
    // The pieces of readIndex. nameOfStudent: student number (as stored, and in lower
    // case) → index into names_.
    bool readStudentNames(QHash<QString, int> *nameOfStudent, QString *error);
    bool readResultsFromFile(const QHash<QString, int> &nameOfStudent, QString *error, std::stop_token stop);
    bool readResultsFromServer(const QHash<QString, int> &nameOfStudent, QString *error, std::stop_token stop);
    void addEntry(Entry entry, const QDate &day, const QString &remark, const QHash<QString, int> &nameOfStudent);
    void rankEntries();
    bool readBlock(int block);

    exam::ExamConnection *db_;
    bool indexRead_ = false;
    bool withMarks_ = false;               // tblJournalDelivery has the journal marks' columns
    bool withClaims_ = false;              // and a server's columns of received sheets and claims
    bool keyRanked_ = false;
    QList<Entry> entries_;
    QStringList names_;
    QList<int> nameRanks_;                 // place of each name in code point order
    QHash<QString, QString> otherRemarkTexts_;   // remark text of the results with another form
    QList<int> chosen_;                    // indexes into entries_, in the order shown
    QList<GradeRow> pending_;
    GradeSummary summary_;
    int otherRemarks_ = 0;
    QHash<int, QList<GradeRow>> blocks_;
    QList<int> blockUse_;                  // least recently used first
};

// The two ways results are written as CSV. Table: the columns of the results table
// (gradeHeadings(), numbers and names, the nine sections split out), as the window
// shows and exports them and `ostrelin export --table` writes them. Stored: tblGrade's
// seven columns as stored, as `ostrelin export` writes them (results still in the
// journal are not in tblGrade and are left out).
enum class GradeCsv { Table, Stored };
QStringList storedGradeColumns();

// Writes every result of the table in its order, a block at a time, with progress;
// the file appears only once complete, and not at all when cancelled.
Outcome exportGradeTable(GradeTable &table, GradeCsv format, const QString &filePath, const Progress &progress = {});

} // namespace ostrelin
