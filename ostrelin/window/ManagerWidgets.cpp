/*
 * Builds the uniform read-only tables and the message boxes of the teachers' window. Every box
 * goes through show(), which fills a platform::MessageRequest with the window title as its
 * caption. Yes/No questions get No as the default answer; all other boxes get Ok. warn() first
 * splits a message into the program's sentence and the library's own words with splitLibraryText,
 * and cleanLibraryText strips control characters from that detail before it is shown.
 */
#include "ManagerWidgets.h"

#include "ManagerTexts.h"
#include "platform/Seams.h"

#include <QHeaderView>
#include <QRegularExpression>
#include <QTableWidget>

#include <algorithm>

namespace ostrelin {

QTableWidget *makeTable(QWidget *parent, const QStringList &headings)
{
    auto *table = new QTableWidget(0, int(headings.size()), parent);
    table->setHorizontalHeaderLabels(headings);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setAlternatingRowColors(true);
    table->setWordWrap(false);
    table->verticalHeader()->setDefaultSectionSize(22);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setDefaultSectionSize(64);
    // Rows stay in the order they were loaded in until a heading is clicked.
    table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    return table;
}

QList<int> selectedRows(QTableWidget *table)
{
    QList<int> rows;
    for (const QModelIndex &index : table->selectionModel()->selectedRows())
        rows << index.row();
    // The selection model gives the selected rows in no promised order. Sorting makes the list run
    // top to bottom: rows 5 and 2 become [2, 5].
    std::sort(rows.begin(), rows.end());
    return rows;
}

namespace {

platform::MessageAnswer show(QWidget *parent, const QString &text, const QString &detail, platform::MessageIcon icon,
                             platform::MessageButtons buttons)
{
    platform::MessageRequest request;
    request.parent = parent;
    request.text = text;
    request.detail = detail;
    request.caption = texts::WindowTitle;
    request.icon = icon;
    request.buttons = buttons;
    // A question defaults to No, so pressing Enter does not confirm it. Every other box has only
    // Ok.
    request.defaultButton = buttons == platform::MessageButtons::YesNo ? platform::MessageAnswer::No
                                                                       : platform::MessageAnswer::Ok;
    return platform::showMessage(request);
}

// What a library said, as plain lines: line breaks kept, tabs as blanks, every
// other control character (an escape sequence, a NUL) left out; cut to a readable length.
QString cleanLibraryText(const QString &text)
{
    constexpr int MaxLength = 2000;
    // Terminal escape sequences whole (colours, titles), then any other control character.
    static const QRegularExpression sequence(QStringLiteral("\x1b(\\[[0-9;?]*[ -/]*[@-~]|\\][^\x07\x1b]*(\x07|\x1b\\\\)?)"));
    QString plain = text;
    // Whole escape sequences go first. The character loop alone would drop only the escape
    // character and leave text such as "[31m" on show.
    plain.remove(sequence);
    QString clean;
    for (const QChar c : std::as_const(plain)) {
        if (c == u'\t')
            clean += QLatin1Char(' ');
        else if (c == u'\n' || !(c.category() == QChar::Other_Control || c.category() == QChar::Other_Format))
            clean += c;
    }
    // Trimming comes after the cleaning, so blanks left at the ends by removed characters go as
    // well.
    clean = clean.trimmed();
    // Cut after 2000 characters and marked with an ellipsis. A 5000-character error shows its
    // first 2000 and then "…".
    if (clean.size() > MaxLength)
        clean = clean.left(MaxLength) + QStringLiteral("…");
    return clean;
}

} // namespace

BoxText splitLibraryText(const QString &message)
{
    // Tries each full-width colon in turn, skipping the blanks after it. For "不能写 PDF
    // 文件“a.pdf”：Permission denied", the colon is followed by 'P', so the text is the part before
    // the colon with a full stop added, and the detail is "Permission denied".
    for (qsizetype colon = message.indexOf(u'：'); colon >= 0; colon = message.indexOf(u'：', colon + 1)) {
        qsizetype next = colon + 1;
        while (next < message.size() && message.at(next).isSpace())
            ++next;
        // Only an ASCII letter counts. A colon followed by Chinese, as in "学号：张", is part of the
        // program's own sentence and is not split.
        if (next < message.size() && message.at(next).unicode() < 0x80 && message.at(next).isLetter()) {
            QString text = message.left(colon).trimmed();
            // The text before the colon gets a closing full stop unless it already ends in one or
            // in an exclamation mark.
            if (!text.endsWith(u'。') && !text.endsWith(u'！'))
                text += u'。';
            return {text, cleanLibraryText(message.mid(next))};
        }
    }
    // No colon is followed by Latin text: the whole message is the text and the detail stays
    // empty.
    return {message, {}};
}

namespace {

platform::MessageAnswer showSplit(QWidget *parent, const QString &message, const QString &detail,
                                  platform::MessageIcon icon)
{
    // A detail passed in explicitly is not split. It is cleaned here anyway, so it gets the same
    // treatment as one that was split off.
    BoxText box = detail.isEmpty() ? splitLibraryText(message) : BoxText{message, detail};
    box.detail = cleanLibraryText(box.detail);
    return show(parent, box.text, box.detail, icon, platform::MessageButtons::Ok);
}

} // namespace

void warn(QWidget *parent, const QString &text, const QString &detail)
{
    showSplit(parent, text, detail, platform::MessageIcon::Exclamation);
}

void inform(QWidget *parent, const QString &text)
{
    // An information box is never split: its text is shown whole.
    show(parent, text, {}, platform::MessageIcon::Information, platform::MessageButtons::Ok);
}

bool confirm(QWidget *parent, const QString &text, const QString &detail)
{
    return show(parent, text, detail, platform::MessageIcon::Question, platform::MessageButtons::YesNo)
           == platform::MessageAnswer::Yes;
}

void report(QWidget *parent, const Outcome &outcome)
{
    // A failed outcome goes through warn, so a library's reason after the colon appears as the
    // detail.
    if (outcome.ok)
        inform(parent, outcome.message);
    else
        warn(parent, outcome.message);
}

} // namespace ostrelin
