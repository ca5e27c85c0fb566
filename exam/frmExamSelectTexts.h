#pragma once
// The multiple-choice page (page 9): its texts and layout. Twips.
#include "QuestionPageLayout.h"

namespace exam::selectpage {

using namespace questionpage;

inline const QString Caption = QStringLiteral("Form2");
inline const LabelPlace Label1{QStringLiteral("选择题共10题"), 10470, 600};
inline const QString PageNumber = QStringLiteral("9");
inline constexpr PictureButton PrevPage{.left = NextLeft, .top = ButtonsTop, .width = ButtonWidth, .height = ButtonHeight,
                                        .plainBitmap = 702, .hoveredBitmap = 703};

// Question rows: number, the question twice (merged), the chosen letter, the hidden
// key. Option rows: the letter, the option text twice (merged).
enum Column { NumberColumn = 0, LetterColumn = 1, TextColumn = 2, AnswerColumn = 3, KeyColumn = 4 };
inline const std::array<GridColumn, 5> Columns{{
    {QStringLiteral("序号"), 600, false},
    {QStringLiteral("题目内容"), 540, false},
    {QStringLiteral("题目内容"), 9495, false},
    {QStringLiteral("答案"), 900, false},
    {QStringLiteral("题目编号"), 795, true},
}};
inline const std::array<QString, 4> OptionLetters{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
// Every question takes its own row and one row per option.
inline constexpr int RowsPerQuestion = 5;
// The chosen option's row over columns 1 to 3; the other options of its question.
inline const QColor ChosenOption(192, 255, 255);
inline const QColor OtherOption(255, 255, 255);

// The message keeps the space after 选择 as the bank's own wording has it.
inline const QString BankTooSmall = QStringLiteral("你的题库中选择 题数量不足10题，不能进行本模块的考试！");

} // namespace exam::selectpage
