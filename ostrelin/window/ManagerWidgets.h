#pragma once
// Small pieces every tab of the teachers' window uses: its tables and its boxes
// (through the platform's message-box seam, so tests answer them).
#include "ostrelin/Outcome.h"

#include <QStringList>

class QTableWidget;
class QWidget;

namespace ostrelin {

// A read-only table selecting whole rows, with these column headings.
QTableWidget *makeTable(QWidget *parent, const QStringList &headings);
// The rows selected in a table, top to bottom.
QList<int> selectedRows(QTableWidget *table);

// A message as a box shows it: the program's words, and below them in smaller
// print what a library (the database engine, the server, the file system) said, in
// its own language, control characters taken out so no escape sequence shows.
struct BoxText {
    QString text;
    QString detail;
};
// Splits a message "中文的说明：library text" at the colon before the library's
// text (the first one followed by a Latin letter); a message without one is all text.
BoxText splitLibraryText(const QString &message);

// `detail`, when given, goes below the text; otherwise the message is split as above.
void warn(QWidget *parent, const QString &text, const QString &detail = {});
void inform(QWidget *parent, const QString &text);
// Yes or No, No the default.
bool confirm(QWidget *parent, const QString &text, const QString &detail = {});
// What an outcome says: an information box when it worked, a warning when not.
void report(QWidget *parent, const Outcome &outcome);

} // namespace ostrelin
