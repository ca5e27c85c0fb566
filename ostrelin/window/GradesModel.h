#pragma once
// The results table of the 成绩 tab as a model over a GradeTable: the database
// filters and orders, the model reads the rows the view shows, a block at a time,
// so a school's years of results open and answer as quickly as a term's.
#include "ostrelin/Grades.h"

#include <QAbstractTableModel>

namespace ostrelin {

class GradesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GradesModel(QObject *parent = nullptr);

    // The database read from (null: none); what was read before is forgotten.
    void setDatabase(exam::ExamConnection *db);
    // Chooses the results again with this filter (in the current order). False, with
    // the reason, when the database cannot be read; the table is then empty.
    bool setFilter(const GradeFilter &filter, QString *error = nullptr);
    // Reads everything afresh (after the database changed), same filter and order.
    bool reload(QString *error = nullptr);
    GradeFilter filter() const { return filter_; }
    GradeOrder order() const { return order_; }

    // The key of the result shown at `row` (its Grade_Id); empty for a result still in
    // the journal.
    QString gradeIdAt(int row) const;
    GradeRow rowAt(int row) const;
    GradeSummary summary() const { return table_.summary(); }
    int pendingCount() const { return table_.pendingCount(); }
    bool hasOtherRemarks() const { return table_.hasOtherRemarks(); }
    GradeTable &table() { return table_; }
    // Why the last choosing failed; empty when it worked.
    QString problem() const { return problem_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // A click on a heading: the database orders by that column.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    // The results shown were chosen again (filter, order or reload).
    void selected();

private:
    bool choose(QString *error);

    mutable GradeTable table_;
    GradeFilter filter_;
    GradeOrder order_;
    QStringList headings_;
    QString problem_;
};

} // namespace ostrelin
