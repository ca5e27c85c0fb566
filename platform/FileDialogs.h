#pragma once
// The program's file dialogs (through the file-dialog seam): they start in the
// user's documents folder, or where the last file was chosen in this run, never in
// the program's folder; a file saved gets the suffix of its kind when its name has
// another or none ("成绩" saved as CSV becomes "成绩.csv").
#include <QString>
#include <QStringList>

class QWidget;

namespace platform {

// The folder a file dialog starts in.
QString fileDialogFolder();

// Asks where to save; `filters` like "CSV 文件 (*.csv)", whose first pattern gives
// the suffix. Empty when cancelled. *chosenFilter receives the filter chosen.
QString chooseSaveFile(QWidget *parent, const QString &caption, const QString &suggestedName,
                       const QStringList &filters, QString *chosenFilter = nullptr);
// Asks which existing file to open; empty when cancelled.
QString chooseOpenFile(QWidget *parent, const QString &caption, const QStringList &filters);

// `path` with the suffix of `filter` ("PDF 文件 (*.pdf)" → ".pdf") unless it ends so already.
QString withSuffixOf(const QString &path, const QString &filter);

} // namespace platform
