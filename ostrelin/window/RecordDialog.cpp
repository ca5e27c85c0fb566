/*
 * Builds a form for one student or question row from the headings of its kind, choosing each
 * column's editor by position: for a question bank the subject is a fixed label, the content a
 * plain-text box, the last column a combo of allowed answers, and every other column a line edit.
 * editors_ holds one entry per column, null for the label, so fields() can read the row back in
 * column order and take the fixed subject from fixed_. Pressing OK calls submit, which hands the
 * fields to save_ and shows any refusal in the form; the dialog accepts only when save_ reports
 * success.
 */
#include "RecordDialog.h"

#include "ManagerTexts.h"
#include "ostrelin/Records.h"
#include "platform/XpButton.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRandomGenerator>

namespace ostrelin {

namespace {

// The answer's choices as shown, and the values they store.
QList<QPair<QString, QString>> answerChoices(ImportKind kind)
{
    // Only reached for question banks. A true/false answer stores "1" or "0"; every other bank
    // stores the letters A to D as they are shown.
    if (kind == ImportKind::Judge)
        return {{texts::JudgeTrue, QStringLiteral("1")}, {texts::JudgeFalse, QStringLiteral("0")}};
    return {{QStringLiteral("A"), QStringLiteral("A")}, {QStringLiteral("B"), QStringLiteral("B")},
            {QStringLiteral("C"), QStringLiteral("C")}, {QStringLiteral("D"), QStringLiteral("D")}};
}

// Positions in a question row: 0 the key, 1 the subject, 2 the content; the answer is always the
// last column, whatever the count.
constexpr int SubjectColumn = 1;
constexpr int ContentColumn = 2;

} // namespace

RecordDialog::RecordDialog(ImportKind kind, const QString &title, const QStringList &fields, Save save,
                           QWidget *parent)
    : QDialog(parent), kind_(kind), save_(std::move(save)), fixed_(fields)
{
    setWindowTitle(title);
    setMinimumWidth(480);
    auto *form = new QFormLayout(this);
    const QStringList headings = texts::headingsOf(kind);
    const bool bank = kind != ImportKind::Students;
    for (int c = 0; c < headings.size(); ++c) {
        QWidget *editor = nullptr;
        // value() gives an empty string when `fields` is shorter than the headings, so missing
        // columns start blank.
        const QString value = fields.value(c);
        if (bank && c == SubjectColumn) {
            // Every question belongs to the exam's subject: shown, not edited.
            form->addRow(headings.at(c), new QLabel(value, this));
        } else if (bank && c == headings.size() - 1) {
            auto *answer = new QComboBox(this);
            for (const auto &[shown, stored] : answerChoices(kind))
                answer->addItem(shown, stored);
            // findData gives -1 for a value not among the choices, such as the empty answer of a
            // new row; max(0, ...) then falls back to the first choice, true for a true/false
            // question or A for a choice question.
            answer->setCurrentIndex(std::max(0, answer->findData(value)));
            editor = answer;
        } else if (bank && c == ContentColumn) {
            auto *text = new QPlainTextEdit(value, this);
            // Tab moves to the next field instead of typing a tab into the question text.
            text->setTabChangesFocus(true);
            text->setFixedHeight(80);
            editor = text;
        } else {
            editor = new QLineEdit(value, this);
        }
        if (editor)
            form->addRow(headings.at(c), editor);
        editors_ << editor;
    }
    if (kind == ImportKind::Students) {
        auto *random = new platform::XpButton(texts::RandomPassword, this);
        form->addRow(QString(), random);
        connect(random, &QPushButton::clicked, this,
                [this] { setField(2, newExamPassword(*QRandomGenerator::system())); });
    }
    // Empty until a submit fails; then shows the save's message in red.
    refusal_ = new QLabel(this);
    refusal_->setWordWrap(true);
    refusal_->setStyleSheet(QStringLiteral("color: #b00000"));
    form->addRow(refusal_);
    auto *buttons = new QHBoxLayout;
    auto *ok = new platform::XpButton(texts::Ok, this);
    auto *cancel = new platform::XpButton(texts::Cancel, this);
    ok->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    // The dialog closes only when the save succeeds; otherwise it stays open with the refusal
    // showing.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (submit())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QStringList RecordDialog::fields() const
{
    QStringList fields;
    for (int c = 0; c < editors_.size(); ++c) {
        QWidget *editor = editors_.at(c);
        // A combo yields its stored value, not its shown text: "1" rather than the words for true.
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            fields << line->text();
        else if (auto *text = qobject_cast<QPlainTextEdit *>(editor))
            fields << text->toPlainText();
        else if (auto *answer = qobject_cast<QComboBox *>(editor))
            fields << answer->currentData().toString();
        else
            fields << fixed_.value(c);
    }
    return fields;
}

void RecordDialog::setField(int column, const QString &text)
{
    // An out-of-range or fixed column has no editor, so nothing changes.
    QWidget *editor = editors_.value(column);
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->setText(text);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(editor))
        plain->setPlainText(text);
    else if (auto *answer = qobject_cast<QComboBox *>(editor))
        answer->setCurrentIndex(answer->findData(text));
}

bool RecordDialog::submit()
{
    const Outcome outcome = save_(fields());
    // A success clears any earlier refusal.
    refusal_->setText(outcome.ok ? QString() : outcome.message);
    return outcome.ok;
}

QString RecordDialog::refusal() const
{
    return refusal_->text();
}

} // namespace ostrelin
