#pragma once
// 考生 and 题库: a table of students, or of the true/false or multiple-choice
// questions of the exam's subject, with add, edit, delete, CSV import and export.
// The students' tab also hands out new exam passwords and prints login slips; the
// banks' tab shows each bank's size against what a paper draws from it.
#include "ostrelin/Import.h"
#include "ostrelin/Records.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace ostrelin {

class ManagerContext;
class RecordDialog;

class RecordsTab : public QWidget {
    Q_OBJECT
public:
    // `kinds`: {Students}, or {Judge, Select} for the banks.
    RecordsTab(ManagerContext *context, const QList<ImportKind> &kinds, QWidget *parent = nullptr);

    ImportKind kind() const;
    void setKind(ImportKind kind);
    void reload();
    QTableWidget *table() const { return table_; }
    QString sizeText() const;
    // The students' search: rows whose number or name holds the text stay shown.
    void setSearch(const QString &text);

    // What the buttons do once the file or the rows are chosen and confirmed. Rows
    // are rows of the table as it shows them (sorted, searched).
    Outcome importFile(const QString &filePath);
    Outcome exportFile(const QString &filePath);
    Outcome deleteRows(const QList<int> &rows);
    Outcome renewPasswords(const QList<int> &rows);   // empty: every student
    // The login slips of these students (empty: every student), with their passwords as stored.
    QList<NewPassword> slips(const QList<int> &rows) const;
    Outcome writeSlipsPdf(const QList<int> &rows, const QString &filePath);
    // The question 删除 asks about these rows: the students by number and name.
    QString deleteQuestion(const QList<int> &rows) const;

    // The form for a new row or for the row shown at `row`; the caller runs it.
    RecordDialog *addDialog();
    RecordDialog *editDialog(int row);
    // The rows selected in the table (shown ones only), top to bottom.
    QList<int> chosenRows() const;

private:
    // The record (index into rows_) a row of the table shows.
    int recordAt(int row) const;
    QStringList rowFields(int row) const;
    void runDialog(RecordDialog *dialog);
    void showRecord(const QString &key);
    void chooseImport();
    void chooseExport();
    void chooseSlipsPdf();
    void deleteChosen();
    void renewChosen(bool all);

    ManagerContext *context_;
    QList<ImportKind> kinds_;
    QComboBox *bank_ = nullptr;
    QLineEdit *search_ = nullptr;
    QTableWidget *table_;
    QLabel *size_;
    QList<QStringList> rows_;
    QString added_;   // the key of a row just added, shown once the table is read again
};

} // namespace ostrelin
