/*
 * Lists either the students or the question banks from the database in one table and lets the
 * teacher add, edit and delete rows, import and export CSV, and, for students, renew passwords and
 * print login slips. reload loads rows_ through loadRecords and fills the table; column 0 of each
 * row keeps its index into rows_, so rowFields finds the loaded record behind a table row even
 * after sorting or filtering. Every change is written to the database and then announced by
 * context_->notifyChanged, whose changed signal calls reload; added_ carries a newly added key
 * across that reload so it can be selected. With no database connection each action returns the
 * NoDatabase message instead.
 */
#include "RecordsTab.h"

#include "BankStats.h"
#include "exam/ExamConnection.h"
#include "platform/FileDialogs.h"
#include "platform/FileSafety.h"
#include "LongWork.h"
#include "ManagerContext.h"
#include "ManagerTexts.h"
#include "ManagerWidgets.h"
#include "Printing.h"
#include "RecordDialog.h"
#include "platform/XpButton.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ostrelin {

namespace {

// The subject every new question gets; the record form shows it and does not let it be edited.
const QString ExamSubject = QStringLiteral("01");

QString bankName(ImportKind kind)
{
    return kind == ImportKind::Judge ? texts::JudgeBank : texts::SelectBank;
}

// Returned by every action when the context has no database connection, so the caller shows the
// NoDatabase message.
Outcome noDatabase()
{
    Outcome outcome;
    outcome.message = texts::NoDatabase;
    return outcome;
}

} // namespace

RecordsTab::RecordsTab(ManagerContext *context, const QList<ImportKind> &kinds, QWidget *parent)
    : QWidget(parent), context_(context), kinds_(kinds)
{
    auto *layout = new QVBoxLayout(this);
    // The first kind decides the tab: a students tab, or a tab whose combo chooses among the banks
    // in kinds_.
    const bool students = kinds_.first() == ImportKind::Students;
    if (students) {
        // A class is found by number or name, and sorted by any column.
        search_ = new QLineEdit(this);
        search_->setPlaceholderText(texts::SearchStudents);
        search_->setClearButtonEnabled(true);
        auto *searchLabel = new QLabel(texts::SearchLabel, this);
        searchLabel->setBuddy(search_);
        auto *top = new QHBoxLayout;
        top->addWidget(searchLabel);
        top->addWidget(search_, 1);
        layout->addLayout(top);
        connect(search_, &QLineEdit::textChanged, this, &RecordsTab::setSearch);
    } else {
        bank_ = new QComboBox(this);
        // Each bank's kind is kept as the item's data; kind() reads it back.
        for (ImportKind kind : kinds_)
            bank_->addItem(bankName(kind), int(kind));
        auto *top = new QHBoxLayout;
        top->addWidget(bank_);
        top->addStretch(1);
        layout->addLayout(top);
    }
    // The headings of the first kind only start the table; reload sets them again for the kind
    // shown.
    table_ = makeTable(this, texts::headingsOf(kinds_.first()));
    layout->addWidget(table_, 1);
    // Only the students table sorts; a bank keeps the order it was loaded in.
    if (students)
        table_->setSortingEnabled(true);
    size_ = new QLabel(this);
    size_->setWordWrap(true);
    layout->addWidget(size_);

    auto *buttons = new QHBoxLayout;
    auto *add = new platform::XpButton(texts::Add, this);
    auto *edit = new platform::XpButton(texts::Edit, this);
    auto *remove = new platform::XpButton(texts::Delete, this);
    auto *import = new platform::XpButton(texts::ImportCsv, this);
    auto *exporting = new platform::XpButton(texts::ExportCsv, this);
    for (QPushButton *button : {add, edit, remove})
        buttons->addWidget(button);
    buttons->addSpacing(12);
    buttons->addWidget(import);
    buttons->addWidget(exporting);
    buttons->addStretch(1);
    if (students) {
        // The passwords and their slips on a row of their own: at 800 x 600 nine
        // buttons in one row would cut their words.
        auto *passwords = new QHBoxLayout;
        auto *renew = new platform::XpButton(texts::NewPassword, this);
        auto *renewAll = new platform::XpButton(texts::NewPasswordsAll, this);
        auto *slipsButton = new platform::XpButton(texts::LoginSlips, this);
        auto *slipsPdf = new platform::XpButton(texts::LoginSlipsPdf, this);
        passwords->addWidget(renew);
        passwords->addWidget(renewAll);
        passwords->addSpacing(12);
        passwords->addWidget(slipsButton);
        passwords->addWidget(slipsPdf);
        passwords->addStretch(1);
        layout->addLayout(buttons);
        layout->addLayout(passwords);
        connect(slipsButton, &QPushButton::clicked, this,
                [this] { previewLoginSlips({slips(chosenRows())}, this); });
        connect(slipsPdf, &QPushButton::clicked, this, &RecordsTab::chooseSlipsPdf);
        connect(renew, &QPushButton::clicked, this, [this] { renewChosen(false); });
        connect(renewAll, &QPushButton::clicked, this, [this] { renewChosen(true); });
    } else {
        layout->addLayout(buttons);
    }

    connect(add, &QPushButton::clicked, this, [this] { runDialog(addDialog()); });
    connect(edit, &QPushButton::clicked, this, [this] {
        const QList<int> rows = chosenRows();
        if (rows.isEmpty())
            warn(this, texts::NothingChosen);
        else
            runDialog(editDialog(rows.first()));
    });
    // `row` is a table position; editDialog maps it to the record through rowFields.
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row) { runDialog(editDialog(row)); });
    connect(remove, &QPushButton::clicked, this, &RecordsTab::deleteChosen);
    connect(import, &QPushButton::clicked, this, &RecordsTab::chooseImport);
    connect(exporting, &QPushButton::clicked, this, &RecordsTab::chooseExport);
    if (bank_)
        connect(bank_, &QComboBox::currentIndexChanged, this, &RecordsTab::reload);
    // This tab's own changes come back here too, so it reloads after each of them.
    connect(context_, &ManagerContext::changed, this, &RecordsTab::reload);
    reload();
}

ImportKind RecordsTab::kind() const
{
    // Without a bank combo the tab shows its first kind.
    return bank_ ? ImportKind(bank_->currentData().toInt()) : kinds_.first();
}

void RecordsTab::setKind(ImportKind kind)
{
    // Choosing the combo's item fires currentIndexChanged, which reloads the table.
    if (bank_)
        bank_->setCurrentIndex(bank_->findData(int(kind)));
}

void RecordsTab::reload()
{
    // Cleared first, so with no database or a failed load the table comes up empty; a load failure
    // is also warned.
    rows_.clear();
    const ImportKind shown = kind();
    exam::ExamConnection *db = context_->db();
    if (db) {
        QString error;
        if (!loadRecords(*db, shown, &rows_, &error))
            warn(this, error);
    }
    const QStringList headings = texts::headingsOf(shown);
    // Filled unsorted; the order the teacher chose is made again afterwards.
    const bool sorted = table_->isSortingEnabled();
    // With sorting on, each setItem could move its row while the row is being filled, sending
    // later cells to the wrong row; turning sorting back on re-sorts by the chosen column.
    table_->setSortingEnabled(false);
    table_->clear();
    table_->setColumnCount(int(headings.size()));
    table_->setHorizontalHeaderLabels(headings);
    table_->setRowCount(int(rows_.size()));
    for (int r = 0; r < rows_.size(); ++r) {
        for (int c = 0; c < rows_.at(r).size(); ++c) {
            // Whitespace and line breaks are collapsed for the cell; the tooltip keeps the text as
            // stored.
            QString shownText = rows_.at(r).at(c).simplified();
            // A true/false answer in words as well as its digit.
            if (shown == ImportKind::Judge && c == rows_.at(r).size() - 1)
                shownText = shownText == QLatin1String("1") ? texts::JudgeTrue : texts::JudgeFalse;
            auto *item = new QTableWidgetItem(shownText);
            item->setToolTip(rows_.at(r).at(c));
            if (c == 0)
                item->setData(Qt::UserRole, r);
            table_->setItem(r, c, item);
        }
    }
    table_->setSortingEnabled(sorted);
    if (search_)
        setSearch(search_->text());
    // Set by the add dialog before notifyChanged; cleared here so later reloads do not select it
    // again.
    if (!added_.isEmpty()) {
        showRecord(added_);
        added_.clear();
    }
    if (shown == ImportKind::Students) {
        table_->setColumnWidth(0, 160);
        table_->setColumnWidth(1, 240);
    } else {
        table_->setColumnWidth(0, 50);
        table_->setColumnWidth(1, 40);
        table_->setColumnWidth(2, shown == ImportKind::Judge ? 380 : 220);
        if (db)
            addQuestionStatsColumns(table_, *db, shown, this);
    }
    size_->setText(sizeText());
    // Red and bold whenever the text contains the full-width '！'; any other text resets the style.
    const bool small = size_->text().contains(QStringLiteral("！"));
    size_->setStyleSheet(small ? QStringLiteral("color: #b00000; font-weight: bold") : QString());
}

QString RecordsTab::sizeText() const
{
    exam::ExamConnection *db = context_->db();
    if (!db)
        return texts::NoDatabase;
    if (kind() == ImportKind::Students)
        return texts::StudentCount.arg(rows_.size());
    QStringList lines;
    // A line for every bank in kinds_, not only the one shown: e.g. 30 questions against a minimum
    // of 50 uses BankTooSmall.
    for (ImportKind bank : kinds_) {
        const int size = bankSize(*db, bank);
        const int minimum = minimumBankSize(bank);
        lines << (size < minimum ? texts::BankTooSmall.arg(bankName(bank)).arg(size).arg(minimum)
                                 : texts::BankSize.arg(bankName(bank)).arg(size).arg(minimum));
    }
    return lines.join(QLatin1Char('\n'));
}

int RecordsTab::recordAt(int row) const
{
    const QTableWidgetItem *item = table_->item(row, 0);
    // -1 for a row with no item, and rows_.value(-1) is an empty list, so rowFields of such a row
    // is empty.
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

QStringList RecordsTab::rowFields(int row) const
{
    return rows_.value(recordAt(row));
}

QList<int> RecordsTab::chosenRows() const
{
    QList<int> rows;
    for (int row : selectedRows(table_)) {
        // Rows hidden by the search are left out even when they are still selected.
        if (!table_->isRowHidden(row))
            rows << row;
    }
    return rows;
}

void RecordsTab::setSearch(const QString &text)
{
    // Called with text other than the box's (as after reload), it sets the box, which calls back
    // through textChanged, so the filtering runs once, with the box and the table agreeing.
    if (search_ && search_->text() != text) {
        search_->setText(text);   // comes back here through textChanged
        return;
    }
    const QString wanted = text.trimmed();
    for (int row = 0; row < table_->rowCount(); ++row) {
        const QStringList fields = rowFields(row);
        // Case-insensitive substring of the number or the name; empty or blank text shows every
        // row.
        const bool shown = wanted.isEmpty() || fields.value(0).contains(wanted, Qt::CaseInsensitive)
                           || fields.value(1).contains(wanted, Qt::CaseInsensitive);
        table_->setRowHidden(row, !shown);
    }
}

// Selects the row of a key and scrolls it into view (a search that hides it is cleared).
void RecordsTab::showRecord(const QString &key)
{
    for (int row = 0; row < table_->rowCount(); ++row) {
        // The first row whose number matches, case aside.
        if (rowFields(row).value(0).compare(key, Qt::CaseInsensitive) != 0)
            continue;
        if (table_->isRowHidden(row) && search_)
            search_->clear();
        table_->selectRow(row);
        table_->scrollToItem(table_->item(row, 0), QAbstractItemView::PositionAtCenter);
        return;
    }
}

RecordDialog *RecordsTab::addDialog()
{
    const ImportKind shown = kind();
    // One empty string per heading.
    QStringList fields(texts::headingsOf(shown).size());
    if (shown != ImportKind::Students) {
        // A question's key is the next free one; without a database it is left blank.
        fields[0] = context_->db() ? QString::number(nextQuestionKey(*context_->db(), shown)) : QString();
        fields[1] = ExamSubject;
    } else {
        // A new student starts with a generated password, which the form's button can replace.
        fields[2] = newExamPassword(*QRandomGenerator::system());
    }
    return new RecordDialog(shown, texts::AddTitle, fields, [this, shown](const QStringList &entered) {
        if (!context_->db())
            return noDatabase();
        const Outcome outcome = addRecord(*context_->db(), shown, entered);
        if (outcome.ok) {
            // The new row is shown, selected, wherever the order puts it.
            added_ = entered.value(0).trimmed();
            context_->notifyChanged();
        }
        return outcome;
    }, this);
}

RecordDialog *RecordsTab::editDialog(int row)
{
    const ImportKind shown = kind();
    // The key is taken when the form opens, so the update is made under the original key even when
    // column 0 is edited.
    const QString key = rowFields(row).value(0);
    return new RecordDialog(shown, texts::EditTitle, rowFields(row), [this, shown, key](const QStringList &entered) {
        exam::ExamConnection *db = context_->db();
        if (!db)
            return noDatabase();
        // A result is recorded under the number the student had: renaming orphans it, so ask.
        if (shown == ImportKind::Students && entered.value(0).trimmed().compare(key, Qt::CaseInsensitive) != 0) {
            const int results = resultCount(*db, key);
            if (results > 0 && !confirm(this, texts::RenamedWithResults.arg(key).arg(results))) {
                // The teacher declined: nothing is updated and the form shows NumberKept.
                Outcome kept;
                kept.message = texts::NumberKept;
                return kept;
            }
        }
        const Outcome outcome = updateRecord(*db, shown, key, entered);
        if (outcome.ok)
            context_->notifyChanged();
        return outcome;
    }, this);
}

void RecordsTab::runDialog(RecordDialog *dialog)
{
    // Each dialog is deleted when it closes, after exec() returns.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->exec();
}

Outcome RecordsTab::importFile(const QString &filePath)
{
    exam::ExamConnection *db = context_->db();
    if (!db)
        return noDatabase();
    platform::FileCheck check;
    // Reads at most MaxImportFileBytes; on failure `check` tells what kind of file the path was,
    // for the message.
    const std::optional<QByteArray> bytes = platform::readRegularFile(filePath, MaxImportFileBytes, &check);
    if (!bytes) {
        Outcome outcome;
        outcome.message = texts::CannotRead.arg(filePath, platform::describeFileKind(check.kind));
        return outcome;
    }
    LongWork work(this, texts::Importing);
    // The rows go into the kind currently shown, with progress and a cancel button.
    const Outcome outcome = importCsv(*db, kind(), *bytes, work.progress());
    if (outcome.ok)
        context_->notifyChanged();
    return outcome;
}

Outcome RecordsTab::exportFile(const QString &filePath)
{
    if (!context_->db())
        return noDatabase();
    return exportRecords(*context_->db(), kind(), filePath);
}

Outcome RecordsTab::deleteRows(const QList<int> &rows)
{
    if (!context_->db())
        return noDatabase();
    QStringList keys;
    for (int row : rows)
        keys << rowFields(row).value(0);
    const Outcome outcome = deleteRecords(*context_->db(), kind(), keys);
    if (outcome.ok)
        context_->notifyChanged();
    return outcome;
}

Outcome RecordsTab::renewPasswords(const QList<int> &rows)
{
    if (!context_->db())
        return noDatabase();
    QStringList ids;
    for (int row : rows)
        ids << rowFields(row).value(0);
    LongWork work(this, texts::Working);
    QList<NewPassword> given;
    const Outcome outcome =
        ostrelin::renewPasswords(*context_->db(), ids, *QRandomGenerator::system(), &given, work.progress());
    // Success reloads the table, which then shows the new passwords.
    if (outcome.ok)
        context_->notifyChanged();
    return outcome;
}

QList<NewPassword> RecordsTab::slips(const QList<int> &rows) const
{
    // In the order the table shows them: the slips are cut and handed out so.
    QList<NewPassword> slips;
    // In table order; an empty `rows` means every row.
    for (int row = 0; row < table_->rowCount(); ++row) {
        if (!rows.isEmpty() && !rows.contains(row))
            continue;
        const QStringList fields = rowFields(row);
        // A student row's columns 0, 1 and 2 are the number, the name and the password.
        slips.append({fields.value(0), fields.value(1), fields.value(2)});
    }
    return slips;
}

Outcome RecordsTab::writeSlipsPdf(const QList<int> &rows, const QString &filePath)
{
    return writeLoginSlipsPdf({slips(rows)}, filePath, this);
}

QString RecordsTab::deleteQuestion(const QList<int> &rows) const
{
    if (kind() != ImportKind::Students)
        return texts::ConfirmDeleteQuestions.arg(rows.size());
    auto named = [this](int row) {
        const QStringList fields = rowFields(row);
        return texts::StudentNamed.arg(fields.value(0), fields.value(1));
    };
    if (rows.size() == 1)
        return texts::ConfirmDeleteStudent.arg(named(rows.first()));
    // At most five students are named; e.g. eight chosen gives five names and "and 3 more".
    constexpr int Named = 5;
    QStringList names;
    for (int i = 0; i < rows.size() && i < Named; ++i)
        names << named(rows.at(i));
    QString question = texts::ConfirmDeleteStudents.arg(rows.size()) + QLatin1Char('\n') + names.join(QLatin1Char('\n'));
    if (rows.size() > Named)
        question += QLatin1Char('\n') + texts::AndMoreStudents.arg(rows.size() - Named);
    return question;
}

void RecordsTab::chooseImport()
{
    const QString path = platform::chooseOpenFile(this, texts::ChooseImport, {texts::CsvFilter});
    if (!path.isEmpty())
        report(this, importFile(path));
}

void RecordsTab::chooseExport()
{
    const QString path = platform::chooseSaveFile(
        this, texts::ChooseExport, kind() == ImportKind::Students ? texts::StudentsFileName : bank_->currentText(),
        {texts::CsvFilter});
    if (!path.isEmpty())
        report(this, exportFile(path));
}

void RecordsTab::chooseSlipsPdf()
{
    const QList<int> rows = chosenRows();
    const QString path = platform::chooseSaveFile(this, texts::ChooseExport, texts::SlipsFileName, {texts::PdfFilter});
    if (!path.isEmpty())
        report(this, writeSlipsPdf(rows, path));
}

void RecordsTab::deleteChosen()
{
    const QList<int> rows = chosenRows();
    if (rows.isEmpty()) {
        warn(this, texts::NothingChosen);
        return;
    }
    if (kind() == ImportKind::Students) {
        int results = 0;
        for (int row : rows)
            results += context_->db() ? resultCount(*context_->db(), rowFields(row).value(0)) : 0;
        if (!confirm(this, deleteQuestion(rows), results > 0 ? texts::StudentsHaveResults.arg(results) : QString()))
            return;
    } else if (!confirm(this, deleteQuestion(rows))) {
        return;
    }
    const Outcome outcome = deleteRows(rows);
    if (!outcome.ok)
        warn(this, outcome.message);
}

void RecordsTab::renewChosen(bool all)
{
    // For all students no rows are passed on, and the slips below then come from every row.
    const QList<int> rows = all ? QList<int>() : chosenRows();
    if (!all && rows.isEmpty()) {
        warn(this, texts::NothingChosen);
        return;
    }
    if (!confirm(this, all ? texts::ConfirmAllPasswords : texts::ConfirmNewPasswords.arg(rows.size())))
        return;
    // The table is read again with the new passwords, and may be ordered by them:
    // the slips are of the same students, found again by number.
    QStringList keys;
    for (int row : rows)
        keys << rowFields(row).value(0);
    const Outcome outcome = renewPasswords(rows);
    if (!outcome.ok) {
        warn(this, outcome.message);
        return;
    }
    QList<int> renewed;
    // Each renewed student is found again by number in the reloaded table; with no keys the loop
    // is skipped and `renewed` stays empty, which slips() reads as every row.
    for (int row = 0; row < table_->rowCount() && !keys.isEmpty(); ++row) {
        if (keys.contains(rowFields(row).value(0)))
            renewed << row;
    }
    // The renewal's message is shown with the offer to print the slips at once.
    if (confirm(this, outcome.message, texts::PrintSlipsNow))
        previewLoginSlips({slips(renewed)}, this);
}

} // namespace ostrelin
