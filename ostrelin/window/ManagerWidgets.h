#pragma once
// Small pieces every tab of the teachers' window uses: its tables and its boxes
// (through the platform's message-box seam, so tests answer them).
#include "Ostrelin.h"

#include <QStringList>

class QTableWidget;
class QWidget;

namespace ostrelin {

// A read-only table selecting whole rows, with these column headings.
QTableWidget *makeTable(QWidget *parent, const QStringList &headings);
// The rows selected in a table, top to bottom.
QList<int> selectedRows(QTableWidget *table);

void warn(QWidget *parent, const QString &text);
void inform(QWidget *parent, const QString &text);
// Yes or No, No the default.
bool confirm(QWidget *parent, const QString &text, const QString &detail = {});
// What an outcome says: an information box when it worked, a warning when not.
void report(QWidget *parent, const Outcome &outcome);

} // namespace ostrelin
