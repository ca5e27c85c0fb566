#include "ManagerWidgets.h"

#include "ManagerTexts.h"
#include "Seams.h"

#include <QHeaderView>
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
    request.defaultButton = buttons == platform::MessageButtons::YesNo ? platform::MessageAnswer::No
                                                                       : platform::MessageAnswer::Ok;
    return platform::showMessage(request);
}

} // namespace

void warn(QWidget *parent, const QString &text)
{
    show(parent, text, {}, platform::MessageIcon::Exclamation, platform::MessageButtons::Ok);
}

void inform(QWidget *parent, const QString &text)
{
    show(parent, text, {}, platform::MessageIcon::Information, platform::MessageButtons::Ok);
}

bool confirm(QWidget *parent, const QString &text, const QString &detail)
{
    return show(parent, text, detail, platform::MessageIcon::Question, platform::MessageButtons::YesNo)
           == platform::MessageAnswer::Yes;
}

void report(QWidget *parent, const Outcome &outcome)
{
    if (outcome.ok)
        inform(parent, outcome.message);
    else
        warn(parent, outcome.message);
}

} // namespace ostrelin
