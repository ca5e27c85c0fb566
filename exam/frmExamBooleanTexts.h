#pragma once
// The true/false page (page 8): its texts and layout. Twips.
#include "QuestionPageLayout.h"

namespace exam::booleanpage {

using namespace questionpage;

inline const QString Caption = QStringLiteral("测试——判断题");
inline const LabelPlace Label1{QStringLiteral("是非题共20题"), 10440, 570};
inline const QString PageNumber = QStringLiteral("8");
inline constexpr PictureButton NextPage{.left = NextLeft, .top = ButtonsTop, .width = ButtonWidth, .height = ButtonHeight,
                                        .plainBitmap = 700, .hoveredBitmap = 701};

// Columns: number, 正确 and 错误 check boxes, the statement, the hidden key.
enum Column { NumberColumn = 0, TrueColumn = 1, FalseColumn = 2, ContentColumn = 3, KeyColumn = 4 };
inline const std::array<GridColumn, 5> Columns{{
    {QStringLiteral("序号"), 600, false},
    {QStringLiteral("正确"), 540, false},
    {QStringLiteral("错误"), 540, false},
    {QStringLiteral("题目内容"), 7995, false},
    {QStringLiteral("题目编号"), 600, true},
}};
// Rows 0, 2, … 18 (the header and every second question) over columns 0 to 3.
inline const QColor ShadedRow(224, 224, 224);

inline const QString BankTooSmall = QStringLiteral("你的题库中是非题数量不足20题，不能进行本模块的考试！");

} // namespace exam::booleanpage
