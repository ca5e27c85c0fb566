/*
 * GradesModel is a flat table model over a GradeTable. Every change of database, filter, order or
 * reload goes through choose(), which resets the model around table_.select, keeps any failure
 * reason in problem_, and then emits selected(). data() fetches the row for each index from
 * table_. It prefixes the student id of journal-marked rows, right-aligns the score columns, and
 * colours pending rows, with tooltips for pending rows, journal marks and remarks.
 */
#include "GradesModel.h"

#include "ManagerTexts.h"
#include "resources/Theme.h"

namespace ostrelin {

namespace {

// Columns of gradeHeadings() that hold numbers: the nine sections and the total.
constexpr int StudentIdColumn = 1;
constexpr int FirstScoreColumn = 4;
constexpr int TotalColumn = 13;
constexpr int RemarkColumn = 14;

} // namespace

// The headings are taken once, at construction; columnCount and headerData use this copy.
GradesModel::GradesModel(QObject *parent) : QAbstractTableModel(parent), headings_(gradeHeadings()) {}

void GradesModel::setDatabase(exam::ExamConnection *db)
{
    beginResetModel();
    // The new table replaces the old one inside a reset, so views drop every row they held.
    table_ = GradeTable(db);
    endResetModel();
}

bool GradesModel::setFilter(const GradeFilter &filter, QString *error)
{
    filter_ = filter;
    return choose(error);
}

bool GradesModel::reload(QString *error)
{
    // forget discards what was read before; choose then reads afresh with the kept filter and
    // order.
    table_.forget();
    return choose(error);
}

void GradesModel::sort(int column, Qt::SortOrder order)
{
    order_ = {column, order};
    // A failed sort is not reported here; its reason is left in problem_.
    choose(nullptr);
}

bool GradesModel::choose(QString *error)
{
    // The reset begins before select because select changes the row count. problem_ is cleared so
    // an earlier failure does not outlive a successful read.
    beginResetModel();
    problem_.clear();
    const bool ok = table_.select(filter_, order_, &problem_);
    endResetModel();
    if (error)
        *error = problem_;
    // Emitted on failure too, so listeners can refresh their summary either way.
    emit selected();
    return ok;
}

QString GradesModel::gradeIdAt(int row) const
{
    return table_.gradeIdAt(row);
}

GradeRow GradesModel::rowAt(int row) const
{
    return table_.row(row);
}

int GradesModel::rowCount(const QModelIndex &parent) const
{
    // Flat table: a valid parent has no children.
    return parent.isValid() ? 0 : table_.rowCount();
}

int GradesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(headings_.size());
}

QVariant GradesModel::data(const QModelIndex &index, int role) const
{
    // A row past the end yields an empty value.
    if (!index.isValid() || index.row() >= table_.rowCount())
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole: {
        const GradeRow row = table_.row(index.row());
        // QStringList::value gives an empty string for a column that gradeCells did not fill.
        const QString cell = gradeCells(row).value(column);
        return column == StudentIdColumn && !row.journalMark.isEmpty() ? texts::JournalMarker + cell : cell;
    }
    case Qt::TextAlignmentRole:
        // Columns 4 to 13 inclusive are right-aligned; every other column is left-aligned.
        return column >= FirstScoreColumn && column <= TotalColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                                   : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        return table_.isPending(index.row()) ? QVariant(art::theme::AmberLight) : QVariant();
    case Qt::ToolTipRole: {
        // The pending tip takes precedence over the journal mark and the remark.
        if (table_.isPending(index.row()))
            return texts::PendingTip;
        const GradeRow row = table_.row(index.row());
        if (!row.journalMark.isEmpty())
            return column == RemarkColumn && !row.remark.isEmpty() ? row.journalMark + QLatin1Char('\n') + row.remark
                                                                   : row.journalMark;
        if (column == RemarkColumn)
            return row.remark.isEmpty() ? QVariant() : QVariant(row.remark);
        return {};
    }
    default:
        return {};
    }
}

QVariant GradesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return headings_.value(section);
    // Vertical headers and other roles fall back to the base class.
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace ostrelin
