/*
 * Adds the statistics columns to a bank's table. It loads per-question counts keyed by question
 * id, appends one heading per entry of StatsHeadings, then fills each row by looking up the id
 * held in column 0. If the counts cannot be read, a warning is shown and the new columns keep
 * their headings with no cells.
 */
#include "BankStats.h"

#include "ManagerWidgets.h"
#include "PaperTexts.h"
#include "ostrelin/Papers.h"

#include <QTableWidget>

namespace ostrelin {

void addQuestionStatsColumns(QTableWidget *table, exam::ExamConnection &db, ImportKind bank, QWidget *parent)
{
    QHash<qint64, QuestionStats> stats;
    QString error;
    const bool read = loadQuestionStats(db, bank, &stats, &error);
    if (!read)
        warn(parent, error);
    // New columns go after the existing ones: a table with 3 columns and three headings gets
    // columns 3, 4 and 5.
    const int first = table->columnCount();
    table->setColumnCount(first + int(texts::StatsHeadings.size()));
    for (int c = 0; c < texts::StatsHeadings.size(); ++c) {
        table->setHorizontalHeaderItem(first + c, new QTableWidgetItem(texts::StatsHeadings.at(c)));
        table->setColumnWidth(first + c, 60);
    }
    // Headings are added even when reading failed, so the table's shape does not depend on the
    // database.
    if (!read)
        return;
    for (int r = 0; r < table->rowCount(); ++r) {
        const QTableWidgetItem *key = table->item(r, 0);
        // A row with no key item, a key missing from the counts, or a non-numeric key (which
        // toLongLong reads as 0) gets zero counts.
        const QuestionStats counts = key ? stats.value(key->text().toLongLong()) : QuestionStats{};
        const QStringList cells{QString::number(counts.drawn), QString::number(counts.right), counts.rateText()};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells.at(c));
            item->setTextAlignment(Qt::AlignCenter);
            item->setToolTip(texts::StatsTip.arg(counts.drawn).arg(counts.right));
            table->setItem(r, first + c, item);
        }
    }
}

} // namespace ostrelin
