#pragma once
// 考生 and 题库: a table of students, or of the true/false or multiple-choice
// questions of the exam's subject, with add, edit, delete, CSV import and export.
// The students' tab also hands out new exam passwords and prints login slips; the
// banks' tab shows each bank's size against what a paper draws from it.
#include "Ostrelin.h"
#include "Records.h"

#include <QWidget>

class QComboBox;
class QLabel;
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

    // What the buttons do once the file or the rows are chosen and confirmed.
    Outcome importFile(const QString &filePath);
    Outcome exportFile(const QString &filePath);
    Outcome deleteRows(const QList<int> &rows);
    Outcome renewPasswords(const QList<int> &rows);   // empty: every student
    // The login slips of these students (empty: every student), with their passwords as stored.
    QList<NewPassword> slips(const QList<int> &rows) const;

    // The form for a new row or for the row shown at `row`; the caller runs it.
    RecordDialog *addDialog();
    RecordDialog *editDialog(int row);

private:
    QStringList rowFields(int row) const;
    void runDialog(RecordDialog *dialog);
    void chooseImport();
    void chooseExport();
    void deleteChosen();
    void renewChosen(bool all);

    ManagerContext *context_;
    QList<ImportKind> kinds_;
    QComboBox *bank_ = nullptr;
    QTableWidget *table_;
    QLabel *size_;
    QList<QStringList> rows_;
};

} // namespace ostrelin
