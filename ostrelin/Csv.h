#pragma once
// Comma-separated files as spreadsheets write them: a header row, fields in double
// quotes when they hold commas, quotes ("" inside) or line breaks, lines ending in
// LF or CRLF, UTF-8 with or without a byte-order mark.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace ostrelin {

struct CsvRecord {
    int line = 0;          // the line the record starts on, counting from 1
    QStringList fields;
};

struct CsvParse {
    QList<CsvRecord> records;   // blank lines are skipped
    QString error;              // empty when the whole file was read
    int errorLine = 0;
    bool ok() const { return error.isEmpty(); }
};

CsvParse parseCsv(const QByteArray &utf8);

// One field as written: quoted only when it has to be, and with a leading
// apostrophe when a spreadsheet would otherwise take it for a formula (it starts
// with = + - @, a tab or a carriage return, and is not a plain number) or when it
// starts with an apostrophe itself, so that csvValue can tell the two apart.
QString csvField(const QString &value);
// The value a field read from a file stands for: csvField's apostrophe taken off
// again, so an exported file imports as the rows it was written from.
QString csvValue(const QString &field);
// A whole line, ending in CRLF (what spreadsheets on the classroom machines expect).
QString csvLine(const QStringList &fields);

} // namespace ostrelin
