#pragma once
// One student's exam paper as a printed document: a title, the lines of its head
// (student, date, total), then sections, each a heading with an optional note and
// an optional table (the section scores, the questions as drawn with the answer
// given and the right one). Painted from plain data onto any paged device.
#include "PrintDocuments.h"

#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>

namespace ostrelin::print {

// How a table row was answered: its ground is tinted for a right or a wrong answer.
enum class RowMark { None, Right, Wrong };

struct PaperTable {
    QStringList headers;           // none: the section has no table
    QList<qreal> shares;           // relative column widths, one a column
    QList<QStringList> rows;
    QList<RowMark> marks;          // one a row, or none at all
};

struct PaperSection {
    QString heading;
    QString note;                  // a paragraph under the heading; empty: none
    PaperTable table;
};

struct PaperPrint {
    QString title;
    QStringList lines;             // under the title, one a line
    QList<PaperSection> sections;
};

// A4 portrait.
QPageLayout paperLayout();

// Paints the paper (a painter is opened and closed here), a new page whenever the
// last is full: a table row is never cut across two pages, a table carries its
// headings again on the next page, and a heading never stands alone at a page's
// foot. Every page carries "第 n 页 / 共 N 页".
PaintOutcome paintPaper(QPagedPaintDevice &device, const PaperPrint &paper);
// The same as a PDF file that appears only when complete.
PaintOutcome writePaperPdf(const QString &filePath, const PaperPrint &paper);

} // namespace ostrelin::print
