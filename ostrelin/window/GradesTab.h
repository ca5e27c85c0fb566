#pragma once
// 成绩: the results, the nine section scores in columns of their own, filters by
// date range, student number and name, what is shown summed up, and its export.
// The database filters and orders (GradesModel), so years of results answer at once.
// The results are read once the tab has painted, on a connection and a thread of
// their own (or at once when first asked for, whichever comes first): the window
// shows at once and stays usable, saying "正在读取成绩…" until they are in; closed
// meanwhile, it stops the reading.
#include "ostrelin/Grades.h"

#include <QWidget>

#include <memory>
#include <thread>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableView;

namespace ostrelin {

class GradesModel;
class ManagerContext;

class GradesTab : public QWidget {
    Q_OBJECT
public:
    explicit GradesTab(ManagerContext *context, QWidget *parent = nullptr);
    ~GradesTab() override;

    // Reads the results again from the database and the journal.
    void reload();
    // Whether the results have been read since the tab was made.
    bool isRead() const { return read_; }
    GradeFilter filter() const;
    void setFilter(const GradeFilter &filter);
    // Every row the table shows, in the order it shows them (for the report).
    QList<GradeRow> shownRows();
    // The key (Grade_Id) of the result at a row of the table; empty for one still
    // in the journal. The rows the teacher selected, top to bottom.
    QString gradeIdAt(int row);
    QList<int> selectedRows();
    QString summaryText();
    QTableView *table();
    GradesModel *model();

    // What is shown as CSV: the results table, or tblGrade's columns as stored.
    Outcome exportCsv(const QString &filePath, GradeCsv format = GradeCsv::Table);
    Outcome exportPdf(const QString &filePath);
    void openPreview();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Reads the results unless they were read already.
    void readOnce();
    // The first reading, on a connection and a thread of their own; what they read
    // is shown by showResults(), or, when they could not read it, read here.
    void startReading();
    // Shows the results: read afresh here, or taken over from `readElsewhere`.
    void showResults(GradeTable *readElsewhere);
    // A reading that failed: said once, and the tab stays unread (never an empty
    // list in its place) until 刷新 reads again.
    void showNotRead(const QString &why);
    void applyFilter();
    void showSelected();
    void chooseCsv();
    void choosePdf();

    ManagerContext *context_;
    GradesModel *model_;
    QCheckBox *useDates_;
    QDateEdit *from_;
    QDateEdit *to_;
    QLineEdit *studentId_;
    QLineEdit *name_;
    QTableView *table_;
    QLabel *summary_;
    bool read_ = false;
    bool readDue_ = false;   // the first paint has been, the reading comes next
    bool readingAside_ = false;   // the reading thread is at work, nothing shown yet
    bool readFailed_ = false;     // the last reading failed: only 刷新 reads again
    std::jthread reader_;    // last: stopped and joined before the rest goes
};

} // namespace ostrelin
