#pragma once
// The furniture shared by the exam's pages: texts and places in twips.
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QString>

namespace exam {

inline const QString StudentNamePrefix = QStringLiteral("考生:");
inline const QString PageLabelText = QStringLiteral("考卷共9页\\第  页");
inline const QString HandInQuestion = QStringLiteral("确定要交卷吗？");
// The words on the page buttons, their names for a screen reader.
inline const QString NextButtonName = QStringLiteral("下一页");
inline const QString SubmitButtonName = QStringLiteral("交卷");
inline const QColor PageNumberRed{255, 0, 0};

// The section title in the banner: at Top 540, on its right-hand side.
inline constexpr int SectionTitleLeft = 4800, SectionTitleRight = 11760;
inline constexpr int SectionTitleTop = 540, SectionTitleHeight = 345;

// The bottom strip: student's name, "page … of 9", the page number in its gap, buttons.
inline constexpr int FurnitureTop = 8520, FurnitureHeight = 240;
inline constexpr int StudentNameLeft = 540;
inline constexpr int PageLabelLeft = 3840, PageLabelWidth = 1920;
inline constexpr int PageNumberLeft = 5340, PageNumberWidth = 120;
inline constexpr int NextLeft = 8880, SubmitLeft = 10320;
inline constexpr int ButtonWidth = 1230, ButtonHeight = 525;

// Pixels from the start of the page label's text to where the page number stands in
// the text's gap (the two blanks after 第), centred in it, for the face in use.
inline int pageNumberOffset(const QFont &font)
{
    const QFontMetricsF metrics(font);
    const QString before = PageLabelText.left(PageLabelText.indexOf(QStringLiteral("  ")));
    const qreal gap = metrics.horizontalAdvance(QStringLiteral("  "));
    const qreal digit = metrics.horizontalAdvance(QLatin1Char('8'));
    return qRound(metrics.horizontalAdvance(before) + (gap - digit) / 2);
}

} // namespace exam
