#pragma once
// The one rule by which a text names a day, for every reader of the exam's dates:
// the file's engine (which stores and compares Test_Date by it), the teachers'
// window and the command line. A day is written year first: yyyy-m-d, yyyy/m/d or
// yyyy.m.d (the same separator twice, one or two digits for month and day), with
// blanks around it allowed and a time of day after it ignored (" 10:15",
// " 9:05:30", "T10:15:00.250+08:00", as a spreadsheet or another tool may have
// written it). Anything else names no day: "2003-11-03 banana", "03/11/2003",
// "2003-02-30".
#include <QDate>
#include <QString>
#include <QStringView>

namespace exam {

// The day the text names; invalid when it names none.
QDate readDateText(QStringView text);
// The same for UTF-8 bytes, as the engine hands them over (no conversion: it runs
// for every row a statement compares).
QDate readDateText(const char *utf8, int bytes);

// How a date is kept in the file: a text that names a day as "yyyy-mm-dd", so that
// any tool compares and orders the column by the calendar with plain text
// comparison; any other text as it is. A time of day written after the day (by a
// spreadsheet or another tool) is kept after it as it was written: "2003/11/3 9:05"
// is kept "2003-11-03 9:05". Respelling the day never loses what the text said, and
// the text still orders by the calendar; the day lookups of the file's connection
// find such a row under its day (ExamConnection.cpp).
QString storedDateText(const QString &text);

} // namespace exam
