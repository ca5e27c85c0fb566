#pragma once
// The bank tab's counts: beside each question, how often it was drawn into a paper
// and how often it was answered right, so that a question almost nobody (or
// everybody) gets right stands out.
#include "ostrelin/Import.h"

class QTableWidget;
class QWidget;

namespace exam {
class ExamConnection;
}

namespace ostrelin {

// Appends the columns 抽到次数, 答对次数 and 答对率 to a bank's table, whose rows carry
// their question key in column 0. A database that cannot give the counts leaves
// them empty and says why.
void addQuestionStatsColumns(QTableWidget *table, exam::ExamConnection &db, ImportKind bank, QWidget *parent);

} // namespace ostrelin
