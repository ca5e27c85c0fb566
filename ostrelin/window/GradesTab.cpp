#include "GradesTab.h"

#include "ExamConnection.h"
#include "ManagerContext.h"
#include "ManagerTexts.h"
#include "ManagerWidgets.h"
#include "PaperDialog.h"
#include "PaperTexts.h"
#include "Printing.h"
#include "Seams.h"
#include "Theme.h"
#include "XpButton.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cstdio>

namespace ostrelin {

namespace {

// Columns of the table: the headings of Grades.h; these hold numbers and sort as numbers.
constexpr int FirstScoreColumn = 4;
constexpr int TotalColumn = 13;
constexpr int RemarkColumn = 14;

} // namespace

GradesTab::GradesTab(ManagerContext *context, QWidget *parent) : QWidget(parent), context_(context)
{
    auto *layout = new QVBoxLayout(this);
    auto *filters = new QHBoxLayout;
    useDates_ = new QCheckBox(texts::DateRange, this);
    from_ = new QDateEdit(this);
    to_ = new QDateEdit(this);
    for (QDateEdit *edit : {from_, to_}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        edit->setEnabled(false);
    }
    studentId_ = new QLineEdit(this);
    name_ = new QLineEdit(this);
    studentId_->setPlaceholderText(texts::StudentIdFilter);
    name_->setPlaceholderText(texts::NameFilter);
    studentId_->setClearButtonEnabled(true);
    name_->setClearButtonEnabled(true);
    auto *clear = new platform::XpButton(texts::ClearFilter, this);
    filters->addWidget(useDates_);
    filters->addWidget(from_);
    filters->addWidget(new QLabel(texts::DateTo, this));
    filters->addWidget(to_);
    filters->addSpacing(8);
    // Alt + the marked letter puts the cursor into a filter, as on any form.
    auto *studentIdLabel = new QLabel(texts::StudentIdLabel, this);
    auto *nameLabel = new QLabel(texts::NameLabel, this);
    studentIdLabel->setBuddy(studentId_);
    nameLabel->setBuddy(name_);
    filters->addWidget(studentIdLabel);
    filters->addWidget(studentId_, 1);
    filters->addWidget(nameLabel);
    filters->addWidget(name_, 1);
    filters->addWidget(clear);
    layout->addLayout(filters);

    table_ = makeTable(this, gradeHeadings());
    table_->setSortingEnabled(true);
    table_->setColumnWidth(0, 124);
    table_->setColumnWidth(1, 72);
    table_->setColumnWidth(2, 64);
    table_->setColumnWidth(3, 84);
    for (int c = FirstScoreColumn; c <= TotalColumn; ++c)
        table_->setColumnWidth(c, c == FirstScoreColumn ? 60 : 48);
    layout->addWidget(table_, 1);

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("summary"));
    layout->addWidget(summary_);

    auto *buttons = new QHBoxLayout;
    auto *refresh = new platform::XpButton(texts::Refresh, this);
    auto *csv = new platform::XpButton(texts::ExportCsv, this);
    auto *pdf = new platform::XpButton(texts::ExportPdf, this);
    auto *preview = new platform::XpButton(texts::PrintPreview, this);
    auto *paper = new platform::XpButton(texts::ViewPaper, this);
    buttons->addWidget(refresh);
    buttons->addWidget(paper);
    buttons->addStretch(1);
    buttons->addWidget(csv);
    buttons->addWidget(pdf);
    buttons->addWidget(preview);
    layout->addLayout(buttons);

    connect(useDates_, &QCheckBox::toggled, this, [this](bool on) {
        from_->setEnabled(on);
        to_->setEnabled(on);
        applyFilter();
    });
    connect(from_, &QDateEdit::dateChanged, this, &GradesTab::applyFilter);
    connect(to_, &QDateEdit::dateChanged, this, &GradesTab::applyFilter);
    connect(studentId_, &QLineEdit::textChanged, this, &GradesTab::applyFilter);
    connect(name_, &QLineEdit::textChanged, this, &GradesTab::applyFilter);
    connect(clear, &QPushButton::clicked, this, [this] { setFilter({}); });
    connect(refresh, &QPushButton::clicked, this, &GradesTab::reload);
    connect(csv, &QPushButton::clicked, this, &GradesTab::chooseCsv);
    connect(pdf, &QPushButton::clicked, this, &GradesTab::choosePdf);
    connect(preview, &QPushButton::clicked, this, &GradesTab::openPreview);
    // A result opens its paper: the button for the chosen row, or a double click on one.
    connect(paper, &QPushButton::clicked, this, [this] {
        const QList<int> rows = selectedRows(table_);
        if (rows.isEmpty())
            warn(this, texts::NothingChosen);
        else
            showPaper(context_, gradeIdAt(rows.first()), this);
    });
    connect(table_, &QTableWidget::cellDoubleClicked, this,
            [this](int row) { showPaper(context_, gradeIdAt(row), this); });
    connect(context_, &ManagerContext::changed, this, &GradesTab::reload);
    reload();
}

void GradesTab::reload()
{
    all_.clear();
    if (exam::ExamConnection *db = context_->db()) {
        QString error;
        if (!loadGrades(*db, &all_, &error))
            warn(this, error);
    }
    // The date range starts out covering every result, so ticking it hides nothing.
    QDate first, last;
    for (const GradeRow &row : all_) {
        if (!row.date.isValid())
            continue;
        first = first.isValid() ? std::min(first, row.date) : row.date;
        last = last.isValid() ? std::max(last, row.date) : row.date;
    }
    if (!useDates_->isChecked()) {
        const QSignalBlocker blockFrom(from_), blockTo(to_);
        from_->setDate(first.isValid() ? first : QDate::currentDate());
        to_->setDate(last.isValid() ? std::max(last, QDate::currentDate()) : QDate::currentDate());
    }
    applyFilter();
}

GradeFilter GradesTab::filter() const
{
    GradeFilter filter;
    if (useDates_->isChecked()) {
        filter.from = from_->date();
        filter.to = to_->date();
    }
    filter.studentId = studentId_->text().trimmed();
    filter.name = name_->text().trimmed();
    return filter;
}

void GradesTab::setFilter(const GradeFilter &filter)
{
    {
        const QSignalBlocker a(useDates_), b(from_), c(to_), d(studentId_), e(name_);
        const bool dates = filter.from.isValid() || filter.to.isValid();
        useDates_->setChecked(dates);
        from_->setEnabled(dates);
        to_->setEnabled(dates);
        if (filter.from.isValid())
            from_->setDate(filter.from);
        if (filter.to.isValid())
            to_->setDate(filter.to);
        studentId_->setText(filter.studentId);
        name_->setText(filter.name);
    }
    applyFilter();
}

void GradesTab::applyFilter()
{
    shown_ = filterGrades(all_, filter());
    table_->setSortingEnabled(false);
    table_->clearContents();
    table_->setRowCount(int(shown_.size()));
    for (int r = 0; r < shown_.size(); ++r) {
        const GradeRow &row = shown_.at(r);
        const QStringList cells = gradeCells(row);
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem;
            const bool number = (c >= FirstScoreColumn && c <= TotalColumn) && !cells.at(c).isEmpty();
            if (number)
                item->setData(Qt::DisplayRole, c == TotalColumn ? row.total : (*row.sections)[c - FirstScoreColumn]);
            else
                item->setText(cells.at(c));
            if (c == 0)
                item->setData(Qt::UserRole, r);
            if (row.pending) {
                item->setBackground(art::theme::AmberLight);
                item->setToolTip(texts::PendingTip);
            }
            if (c == RemarkColumn && !row.remark.isEmpty())
                item->setToolTip(row.remark);
            table_->setItem(r, c, item);
        }
    }
    table_->setSortingEnabled(true);
    summary_->setText(summaryText());
    // For the real-window check: what the table shows after each change of the filter.
    if (qEnvironmentVariableIsSet("PELLINOR_TRACE"))
        std::fprintf(stderr, "ostrelin grades shown %d\n", int(shown_.size()));
}

QList<GradeRow> GradesTab::shownRows() const
{
    QList<GradeRow> rows;
    for (int r = 0; r < table_->rowCount(); ++r) {
        const QTableWidgetItem *item = table_->item(r, 0);
        if (item)
            rows << shown_.at(item->data(Qt::UserRole).toInt());
    }
    return rows;
}

QString GradesTab::gradeIdAt(int tableRow) const
{
    const QTableWidgetItem *item = table_->item(tableRow, 0);
    return item ? shown_.value(item->data(Qt::UserRole).toInt()).gradeId : QString();
}

QString GradesTab::summaryText() const
{
    QString text = texts::Summary.arg(summarize(shown_).describe());
    const auto pending = std::count_if(shown_.begin(), shown_.end(), [](const GradeRow &row) { return row.pending; });
    if (pending > 0)
        text += texts::SummaryPending.arg(pending);
    return text;
}

Outcome GradesTab::exportCsv(const QString &filePath)
{
    return exportGradeRows(shownRows(), filePath);
}

Outcome GradesTab::exportPdf(const QString &filePath)
{
    return writeResultsPdf({shownRows(), filter()}, filePath, this);
}

void GradesTab::openPreview()
{
    previewResults({shownRows(), filter()}, this);
}

void GradesTab::choosePdf()
{
    const QString path = QFileDialog::getSaveFileName(this, texts::ChooseExport, QString(), texts::PdfFilter);
    if (!path.isEmpty())
        report(this, exportPdf(path));
}

void GradesTab::chooseCsv()
{
    const QString path = QFileDialog::getSaveFileName(this, texts::ChooseExport, QString(), texts::CsvFilter);
    if (!path.isEmpty())
        report(this, exportCsv(path));
}

} // namespace ostrelin
