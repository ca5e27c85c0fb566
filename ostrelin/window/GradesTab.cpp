#include "GradesTab.h"

#include "platform/FileDialogs.h"
#include "GradesModel.h"
#include "LongWork.h"
#include "ManagerContext.h"
#include "ManagerTexts.h"
#include "ManagerWidgets.h"
#include "PaperDialog.h"
#include "PaperTexts.h"
#include "Printing.h"
#include "platform/XpButton.h"
#include "exam/ExamConnection.h"
#include "platform/Seams.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace ostrelin {

namespace {

// Columns of the model (gradeHeadings()).
constexpr int KeyColumn = 0;
constexpr int FirstScoreColumn = 4;
constexpr int TotalColumn = 13;
constexpr int RemarkColumn = 14;

// The order the columns stand in, left to right, and their widths in pixels: at
// 800 x 600 who, when and the total are seen first and every section after them;
// the result's key and a remark of another form come last.
struct ShownColumn {
    int column;
    int width;
};
constexpr ShownColumn ShownColumns[] = {
    {1, 72}, {2, 64}, {3, 84}, {TotalColumn, 52},
    {4, 60}, {5, 44}, {6, 50}, {7, 44}, {8, 48}, {9, 44}, {10, 50}, {11, 50}, {12, 50},
    {KeyColumn, 124}, {RemarkColumn, 160},
};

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
    studentId_->setObjectName(QStringLiteral("studentIdFilter"));
    name_->setObjectName(QStringLiteral("nameFilter"));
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

    model_ = new GradesModel(this);
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("results"));
    table_->setModel(model_);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setAlternatingRowColors(true);
    table_->setWordWrap(false);
    table_->verticalHeader()->hide();
    // Rows of one height let the view place any of a hundred thousand rows without measuring them.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(22);
    QHeaderView *header = table_->horizontalHeader();
    header->setStretchLastSection(true);
    header->setSortIndicator(-1, Qt::AscendingOrder);   // as stored until a heading is clicked
    for (int visual = 0; visual < int(std::size(ShownColumns)); ++visual) {
        header->moveSection(header->visualIndex(ShownColumns[visual].column), visual);
        table_->setColumnWidth(ShownColumns[visual].column, ShownColumns[visual].width);
    }
    table_->setSortingEnabled(true);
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
    // After a reading that failed, 刷新 reads on a thread again: the lock that stopped
    // it may still be held, and the window keeps going meanwhile.
    connect(refresh, &QPushButton::clicked, this, [this] {
        if (read_ || readingAside_) {
            if (read_)
                reload();
            return;
        }
        readFailed_ = false;
        table_->setEnabled(false);
        summary_->setText(texts::ReadingResults);
        startReading();
    });
    connect(csv, &QPushButton::clicked, this, &GradesTab::chooseCsv);
    connect(pdf, &QPushButton::clicked, this, &GradesTab::choosePdf);
    connect(preview, &QPushButton::clicked, this, &GradesTab::openPreview);
    // A result opens its paper: the button for the chosen row, or a double click on one.
    connect(paper, &QPushButton::clicked, this, [this] {
        const QList<int> rows = selectedRows();
        if (rows.isEmpty())
            warn(this, texts::NothingChosen);
        else
            showPaper(context_, gradeIdAt(rows.first()), this);
    });
    connect(table_, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { showPaper(context_, gradeIdAt(index.row()), this); });
    connect(model_, &GradesModel::selected, this, &GradesTab::showSelected);
    connect(context_, &ManagerContext::changed, this, &GradesTab::reload);
    // Until the results are in, the table stands empty and greyed under the words that say so.
    table_->setEnabled(false);
    {
        const QSignalBlocker blockFrom(from_), blockTo(to_);
        from_->setDate(QDate::currentDate());
        to_->setDate(QDate::currentDate());
    }
    summary_->setText(texts::ReadingResults);
    table_->viewport()->installEventFilter(this);
}

GradesTab::~GradesTab()
{
    // A reading under way stops at its next row (or lock wait) and is joined with
    // reader_; what it read is not shown.
    reader_.request_stop();
}

bool GradesTab::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == table_->viewport() && event->type() == QEvent::Paint && !read_ && !readDue_) {
        // On the next turn of the event loop, once this paint is on the screen.
        readDue_ = true;
        QTimer::singleShot(0, this, &GradesTab::startReading);
    }
    return QWidget::eventFilter(watched, event);
}

void GradesTab::startReading()
{
    if (read_ || readingAside_)
        return;
    if (!context_->db()) {
        reload();   // nothing to read: the empty list, or why, at once
        return;
    }
    readingAside_ = true;
    reader_ = std::jthread([this, location = context_->location()](std::stop_token stop) {
        // A second connection to the same database: the file read-only with the same
        // password, or the server again. Its lock waits end once the window goes.
        exam::LockWait lockWait;
        lockWait.clockMs = [stop] {
            return stop.stop_requested() ? std::numeric_limits<qint64>::max() : platform::seams().monotonicMs();
        };
        lockWait.deadlineMs = platform::seams().monotonicMs() + exam::BusyTimeoutMs;
        QString error;
        std::unique_ptr<exam::ExamConnection> db =
            location.server ? exam::ExamConnection::connectServer(location.connectionString, &error)
                            : exam::ExamConnection::openReader(location.file, location.password, &lockWait, &error);
        GradeTable index(db.get());
        const bool ok = db && index.readIndex(&error, stop);
        auto read = std::make_shared<GradeTable>();
        if (ok)
            read->takeIndex(std::move(index));
        db.reset();
        if (stop.stop_requested())
            return;
        // Not read there (the file locked too long, the server gone): said, not read
        // again here, where the window would wait for the same lock.
        QMetaObject::invokeMethod(
            this,
            [this, read, ok, error] {
                if (read_ || !readingAside_)
                    return;   // read here meanwhile
                if (ok)
                    showResults(read.get());
                else
                    showNotRead(error);
            },
            Qt::QueuedConnection);
    });
}

void GradesTab::readOnce()
{
    if (!read_ && !readFailed_)
        reload();
}

QTableView *GradesTab::table()
{
    readOnce();
    return table_;
}

GradesModel *GradesTab::model()
{
    readOnce();
    return model_;
}

void GradesTab::reload()
{
    showResults(nullptr);
}

void GradesTab::showResults(GradeTable *readElsewhere)
{
    readingAside_ = false;
    readFailed_ = false;
    const bool firstRead = !read_;
    read_ = true;
    table_->setEnabled(true);
    model_->setDatabase(context_->db());
    if (readElsewhere)
        model_->table().takeIndex(std::move(*readElsewhere));
    // The date range starts out covering every result, so ticking it hides nothing;
    // a range ticked before the first reading had no days to start from yet.
    QDate first, last;
    QString error;
    if (!model_->table().dayRange(&first, &last, &error)) {
        showNotRead(error);
        return;
    }
    if (!useDates_->isChecked() || firstRead) {
        const QSignalBlocker blockFrom(from_), blockTo(to_);
        from_->setDate(first.isValid() ? first : QDate::currentDate());
        to_->setDate(last.isValid() ? std::max(last, QDate::currentDate()) : QDate::currentDate());
    }
    if (!model_->setFilter(filter(), &error))
        showNotRead(error);
}

void GradesTab::showNotRead(const QString &why)
{
    readingAside_ = false;
    read_ = false;
    readFailed_ = true;
    model_->setDatabase(nullptr);
    table_->setEnabled(false);
    summary_->setText(texts::ResultsNotRead);
    warn(this, why);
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
    if (!read_) {
        // Reads them with this filter, or the reading under way shows them with it;
        // after a failed reading only 刷新 reads again.
        if (!readingAside_ && !readFailed_)
            reload();
        return;
    }
    QString error;
    if (!model_->setFilter(filter(), &error))
        warn(this, error);
}

void GradesTab::showSelected()
{
    summary_->setText(summaryText());
    // The remark's own column only while a result shown has a remark in another form.
    table_->setColumnHidden(RemarkColumn, !model_->hasOtherRemarks());
    // For the real-window check: what the table shows after each change of the filter.
    if (qEnvironmentVariableIsSet("PELLINOR_TRACE"))
        std::fprintf(stderr, "ostrelin grades shown %d\n", model_->rowCount());
}

QList<GradeRow> GradesTab::shownRows()
{
    readOnce();
    QList<GradeRow> rows;
    for (int r = 0; r < model_->rowCount(); ++r)
        rows << model_->rowAt(r);
    return rows;
}

QString GradesTab::gradeIdAt(int row)
{
    readOnce();
    return model_->gradeIdAt(row);
}

QList<int> GradesTab::selectedRows()
{
    readOnce();
    QList<int> rows;
    for (const QModelIndex &index : table_->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

QString GradesTab::summaryText()
{
    readOnce();
    QString text = texts::Summary.arg(model_->summary().describe());
    if (model_->pendingCount() > 0)
        text += texts::SummaryPending.arg(model_->pendingCount());
    return text;
}

Outcome GradesTab::exportCsv(const QString &filePath, GradeCsv format)
{
    readOnce();
    if (!read_)
        return {false, texts::ResultsNotRead};
    LongWork work(this, texts::Working);
    return exportGradeTable(model_->table(), format, filePath, work.progress());
}

Outcome GradesTab::exportPdf(const QString &filePath)
{
    const QList<GradeRow> rows = shownRows();
    if (!read_)
        return {false, texts::ResultsNotRead};
    return writeResultsPdf({rows, filter()}, filePath, this);
}

void GradesTab::openPreview()
{
    const QList<GradeRow> rows = shownRows();
    if (!read_) {
        warn(this, texts::ResultsNotRead);
        return;
    }
    previewResults({rows, filter()}, this);
}

void GradesTab::choosePdf()
{
    if (readFailed_) {
        warn(this, texts::ResultsNotRead);
        return;
    }
    const QString path = platform::chooseSaveFile(this, texts::ChooseExport, texts::ResultsFileName, {texts::PdfFilter});
    if (!path.isEmpty())
        report(this, exportPdf(path));
}

void GradesTab::chooseCsv()
{
    if (readFailed_) {
        warn(this, texts::ResultsNotRead);
        return;
    }
    QString format;
    const QString path = platform::chooseSaveFile(this, texts::ChooseExport, texts::ResultsFileName,
                                                  {texts::CsvTableFilter, texts::CsvStoredFilter}, &format);
    if (!path.isEmpty())
        report(this, exportCsv(path, format == texts::CsvStoredFilter ? GradeCsv::Stored : GradeCsv::Table));
}

} // namespace ostrelin
