/*
 * Shows one stored examination paper in a dialog and renders the same paper for printing and PDF.
 * showPaper() loads the paper by its key over the context's connection and opens PaperDialog. The
 * dialog shows a heading line, a one-row table of the nine section scores against their full
 * marks, notes for what cannot be shown, and one tab each for judgement and choice questions, with
 * each row's background set by whether it was answered right. paperPrint() turns the same
 * StoredPaper into a print::PaperPrint, which both the preview window and exportPdf() paint, so
 * screen, preview and PDF all come from one StoredPaper.
 */
#include "PaperDialog.h"

#include "exam/ExamStatements.h"
#include "platform/FileDialogs.h"
#include "LongWork.h"
#include "ManagerContext.h"
#include "ManagerTexts.h"
#include "ManagerWidgets.h"
#include "PaperTexts.h"
#include "resources/Theme.h"
#include "platform/XpButton.h"
#include "ostrelin/print/frmPrintPreview.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cstdio>

namespace ostrelin {

namespace {

// The row backgrounds for questions answered right and wrong, used only by the on-screen question
// tables.
const QColor RightGround(226, 244, 226);
const QColor WrongGround(252, 228, 228);

QString number(double value) { return exam::formatNumber(value); }

// Fills PaperHead with the student number, the name (NoName when the name is empty), the date
// text, the total and the full marks.
QString headText(const StoredPaper &paper)
{
    return texts::PaperHead.arg(paper.studentId, paper.studentName.isEmpty() ? texts::NoName : paper.studentName,
                                paper.dateText, number(paper.total), number(paper.fullMarks));
}

// The cells of a question's row: number, text (with options), answer, right answer, verdict.
QStringList questionCells(const PaperQuestion &question)
{
    // The order of these cells matches texts::QuestionHeadings. Column 1 is the question text, the
    // only column that is not centred.
    return {QString::number(question.position), questionText(question), answerText(question.kind, question.answer),
            answerText(question.kind, question.rightAnswer), verdictText(question.correct)};
}

QTableWidget *questionTable(QWidget *parent, const QList<PaperQuestion> &questions)
{
    QTableWidget *table = makeTable(parent, texts::QuestionHeadings);
    // One row at a time and no alternating colours, since each row's background already shows its
    // verdict. Word wrap lets a long question with its options take several lines.
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setAlternatingRowColors(false);
    table->setWordWrap(true);
    table->setRowCount(int(questions.size()));
    for (int r = 0; r < questions.size(); ++r) {
        const QStringList cells = questionCells(questions.at(r));
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells.at(c));
            item->setBackground(questions.at(r).correct ? RightGround : WrongGround);
            if (c != 1)
                item->setTextAlignment(Qt::AlignCenter);
            table->setItem(r, c, item);
        }
    }
    // Fixed widths for the first four columns. The verdict column is the last one, and makeTable
    // made the last column stretch.
    table->setColumnWidth(0, 44);
    table->setColumnWidth(1, 450);
    table->setColumnWidth(2, 64);
    table->setColumnWidth(3, 72);
    // Row heights come after the widths, because the height a wrapped cell needs depends on its
    // column's width.
    table->resizeRowsToContents();
    return table;
}

QString sectionsNote(const StoredPaper &paper)
{
    // Empty when the paper has section scores. Otherwise the stored remark is shown as it stands.
    return paper.sections ? QString() : texts::RemarkAsStored.arg(paper.remark);
}

} // namespace

PaperDialog::PaperDialog(const StoredPaper &paper, QWidget *parent) : QDialog(parent), paper_(paper)
{
    setObjectName(QStringLiteral("PaperDialog"));
    setWindowTitle(texts::PaperTitle.arg(paper.gradeId));
    resize(780, 560);
    auto *layout = new QVBoxLayout(this);

    head_ = new QLabel(headText(paper), this);
    head_->setObjectName(QStringLiteral("head"));
    // Plain text, so a name containing markup-like characters is shown as typed and not rendered
    // as rich text.
    head_->setTextFormat(Qt::PlainText);
    head_->setWordWrap(true);
    head_->setFont(art::theme::font(14, true));
    layout->addWidget(head_);

    // The nine sections side by side: their names over their scores out of full marks.
    sections_ = makeTable(this, texts::SectionShortNames);
    sections_->setObjectName(QStringLiteral("sections"));
    sections_->setSelectionMode(QAbstractItemView::NoSelection);
    sections_->setFocusPolicy(Qt::NoFocus);
    sections_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    sections_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sections_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sections_->setRowCount(1);
    // The nine columns come from SectionShortNames. A paper without section scores shows a dash
    // over each section's full marks.
    for (int s = 0; s < 9; ++s) {
        sections_->horizontalHeaderItem(s)->setToolTip(sectionName(s));
        const QString score = paper.sections ? number((*paper.sections)[std::size_t(s)]) : QStringLiteral("—");
        auto *item = new QTableWidgetItem(QStringLiteral("%1 / %2").arg(score, number(sectionFullMarks(s))));
        item->setTextAlignment(Qt::AlignCenter);
        item->setToolTip(sectionName(s));
        sections_->setItem(0, s, item);
    }
    // The height is the header, one row and the frame at top and bottom. With the scroll bars off,
    // the table takes exactly the space of its single row.
    sections_->setFixedHeight(sections_->horizontalHeader()->sizeHint().height() + sections_->rowHeight(0)
                              + 2 * sections_->frameWidth());
    layout->addWidget(sections_);

    // What cannot be shown question by question, or section by section, in words.
    QStringList notes;
    if (!paper.sections)
        notes << sectionsNote(paper);
    if (!paper.hasQuestions())
        notes << texts::NoQuestions;
    note_ = new QLabel(notes.join(QLatin1Char('\n')), this);
    note_->setObjectName(QStringLiteral("note"));
    note_->setTextFormat(Qt::PlainText);
    note_->setWordWrap(true);
    // Hidden when there is nothing to say, so no empty gap is left between the sections and the
    // questions.
    note_->setVisible(!notes.isEmpty());
    layout->addWidget(note_);

    questions_ = new QTabWidget(this);
    judge_ = questionTable(questions_, paper.judge);
    judge_->setObjectName(QStringLiteral("judge"));
    choice_ = questionTable(questions_, paper.choice);
    choice_->setObjectName(QStringLiteral("choice"));
    // Each tab's title carries how many of its questions were answered right.
    questions_->addTab(judge_, texts::JudgeTab.arg(rightCountText(paper.judge)));
    questions_->addTab(choice_, texts::ChoiceTab.arg(rightCountText(paper.choice)));
    questions_->setVisible(paper.hasQuestions());
    layout->addWidget(questions_, 1);
    // Without questions the tabs are hidden, and this stretch takes their space so the buttons
    // stay at the bottom.
    if (!paper.hasQuestions())
        layout->addStretch(1);

    auto *buttons = new QHBoxLayout;
    auto *preview = new platform::XpButton(texts::PrintPreview, this);
    auto *pdf = new platform::XpButton(texts::ExportPdf, this);
    auto *close = new platform::XpButton(texts::Close, this);
    buttons->addWidget(preview);
    buttons->addWidget(pdf);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(preview, &QPushButton::clicked, this, &PaperDialog::openPreview);
    connect(pdf, &QPushButton::clicked, this, &PaperDialog::choosePdf);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

Outcome PaperDialog::exportPdf(const QString &filePath)
{
    // Only PaintStatus::Painted counts as success. A failure carries the path and the painter's
    // error, which report() then splits at the colon.
    const print::PaintOutcome painted = print::writePaperPdf(filePath, paperPrint(paper_));
    Outcome outcome;
    outcome.ok = painted.status == print::PaintStatus::Painted;
    // The page count and the path go in with two chained arg calls.
    outcome.message = outcome.ok ? texts::PaperPdfWritten.arg(painted.pages).arg(filePath)
                                 : texts::PdfFailed.arg(filePath, painted.error);
    return outcome;
}

void PaperDialog::openPreview()
{
    // The document is built once and captured by value, so every repaint of the preview paints the
    // same copy. Saving to PDF from the preview goes through exportPdf, which builds the document
    // from paper_ again.
    const print::PaperPrint document = paperPrint(paper_);
    print::frmPrintPreview window([document](QPrinter *printer) { print::paintPaper(*printer, document); },
                                  print::paperLayout(), this, [this](const QString &path) {
                                      const Outcome saved = exportPdf(path);
                                      return print::SavedPdf{saved.ok, saved.message};
                                  });
    // The preview is modal. After it closes, with PELLINOR_TRACE set, the page it was left at is
    // written to stderr.
    window.exec();
    if (qEnvironmentVariableIsSet("PELLINOR_TRACE"))
        std::fprintf(stderr, "ostrelin paper preview closed at page %d of %d\n", window.currentPage(),
                     window.pageCount());
}

void PaperDialog::choosePdf()
{
    // The paper's key is offered as the file name. An empty path means the dialog was cancelled,
    // and nothing is written or reported.
    const QString path = platform::chooseSaveFile(this, texts::ChooseExport, paper_.gradeId, {texts::PdfFilter});
    if (!path.isEmpty())
        report(this, exportPdf(path));
}

print::PaperPrint paperPrint(const StoredPaper &paper)
{
    print::PaperPrint document;
    document.title = texts::PaperPrintTitle;
    document.lines << texts::PaperKey.arg(paper.gradeId) << headText(paper);

    print::PaperSection sections;
    sections.heading = texts::SectionsHeading;
    sections.note = sectionsNote(paper);
    // The score table is built only when section scores exist. Otherwise the section carries just
    // its heading and the stored-remark note. The shares {4, 1, 1} give the name column four times
    // the width of the score and full-marks columns.
    if (paper.sections) {
        sections.table.headers = texts::SectionHeadings;
        sections.table.shares = {4, 1, 1};
        for (int s = 0; s < 9; ++s)
            sections.table.rows << QStringList{sectionName(s), number((*paper.sections)[std::size_t(s)]),
                                               number(sectionFullMarks(s))};
    }
    document.sections << sections;

    // A paper without questions gets a single section holding the NoQuestions note and an empty
    // table, and the document ends there.
    if (!paper.hasQuestions()) {
        document.sections << print::PaperSection{texts::QuestionsHeading, texts::NoQuestions, {}};
        return document;
    }
    // Builds one section per kind of question. marks holds one Right or Wrong entry for each row,
    // in the same order as the rows.
    auto questions = [](const QString &heading, const QList<PaperQuestion> &drawn) {
        print::PaperSection section;
        section.heading = heading.arg(rightCountText(drawn));
        section.table.headers = texts::QuestionHeadings;
        // Relative widths for the five cells of questionCells: the question text gets by far the
        // most room.
        section.table.shares = {0.7, 8, 1.2, 1.4, 1.1};
        for (const PaperQuestion &question : drawn) {
            section.table.rows << questionCells(question);
            section.table.marks << (question.correct ? print::RowMark::Right : print::RowMark::Wrong);
        }
        return section;
    };
    document.sections << questions(texts::JudgeHeading, paper.judge) << questions(texts::ChoiceHeading, paper.choice);
    return document;
}

void showPaper(ManagerContext *context, const QString &gradeId, QWidget *parent)
{
    // An empty key is a result still held in the journal, which has no stored paper yet. The
    // teacher is told so, and the database is not touched.
    if (gradeId.isEmpty()) {
        inform(parent, texts::PaperPending);
        return;
    }
    exam::ExamConnection *db = context->db();
    // No open connection: warn, and show no dialog.
    if (!db) {
        warn(parent, texts::NoDatabase);
        return;
    }
    StoredPaper paper;
    QString error;
    // loadPaper says why it failed in error, and warn shows that reason split into the program's
    // sentence and the library's detail.
    if (!loadPaper(*db, gradeId, &paper, &error)) {
        warn(parent, error);
        return;
    }
    // The dialog lives on the stack and is modal, so it is gone when showPaper returns.
    PaperDialog dialog(paper, parent);
    dialog.exec();
}

} // namespace ostrelin
