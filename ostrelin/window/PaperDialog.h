#pragma once
// One stored result's paper in the teachers' window: the student, the date and the
// total, the nine section scores, and the true/false and choice questions as they
// were drawn with the answer given, the right answer and right or wrong; printed or
// written to PDF through the print preview. A result stored before papers were kept
// says so and still shows its section scores.
#include "ostrelin/Outcome.h"
#include "ostrelin/print/PaperDocument.h"
#include "ostrelin/Papers.h"

#include <QDialog>

class QLabel;
class QTabWidget;
class QTableWidget;

namespace ostrelin {

class ManagerContext;

class PaperDialog : public QDialog {
    Q_OBJECT
public:
    explicit PaperDialog(const StoredPaper &paper, QWidget *parent = nullptr);

    QLabel *head() const { return head_; }
    QLabel *note() const { return note_; }
    QTableWidget *sections() const { return sections_; }
    QTabWidget *questions() const { return questions_; }
    QTableWidget *judgeTable() const { return judge_; }
    QTableWidget *choiceTable() const { return choice_; }

    Outcome exportPdf(const QString &filePath);
    void openPreview();

private:
    void choosePdf();

    StoredPaper paper_;
    QLabel *head_;
    QLabel *note_;
    QTableWidget *sections_;
    QTabWidget *questions_;
    QTableWidget *judge_;
    QTableWidget *choice_;
};

// The paper as the printed document shows it.
print::PaperPrint paperPrint(const StoredPaper &paper);

// Opens the paper of the result `gradeId` (empty: a result still waiting in the
// local journal) over `parent`, or says why it cannot.
void showPaper(ManagerContext *context, const QString &gradeId, QWidget *parent);

} // namespace ostrelin
