#pragma once
// 成绩: every result, the nine section scores in columns of their own, filters by
// date range, student number and name, what is shown summed up, and its export.
#include "Grades.h"

#include <QWidget>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace ostrelin {

class ManagerContext;

class GradesTab : public QWidget {
    Q_OBJECT
public:
    explicit GradesTab(ManagerContext *context, QWidget *parent = nullptr);

    // Reads the results again from the database and the journal.
    void reload();
    GradeFilter filter() const;
    void setFilter(const GradeFilter &filter);
    // The rows the table shows, in the order it shows them (after sorting).
    QList<GradeRow> shownRows() const;
    QString summaryText() const;
    // The key of the result a table row shows; empty for one still in the journal.
    QString gradeIdAt(int tableRow) const;
    QTableWidget *table() const { return table_; }

    Outcome exportCsv(const QString &filePath);
    Outcome exportPdf(const QString &filePath);
    void openPreview();

private:
    void applyFilter();
    void chooseCsv();
    void choosePdf();

    ManagerContext *context_;
    QList<GradeRow> all_;
    QList<GradeRow> shown_;
    QCheckBox *useDates_;
    QDateEdit *from_;
    QDateEdit *to_;
    QLineEdit *studentId_;
    QLineEdit *name_;
    QTableWidget *table_;
    QLabel *summary_;
};

} // namespace ostrelin
