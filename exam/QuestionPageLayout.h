#pragma once
// What the true/false and the multiple-choice pages share: the kinds of their layout
// tables, and what both carry besides the furniture of every exam page (the grid's
// place, the buttons' row, 交卷). Positions and sizes in twips.
#include "ExamPageTexts.h"

#include <QString>
#include <array>

namespace exam::questionpage {

struct LabelPlace {
    QString text;
    int left;
    int top;
};

struct PictureButton {
    int left, top, width, height;
    int plainBitmap;
    int hoveredBitmap;
};

struct GridColumn {
    QString header;
    int width;
    bool hidden;
};

struct GridPlace {
    int left, top, width, height;
};

inline constexpr GridPlace Grid{0, 900, 11980, 7410};
inline constexpr int LabelPointSize = 12;
inline constexpr int ButtonsTop = 8400;
inline constexpr PictureButton Submit{.left = SubmitLeft, .top = ButtonsTop, .width = ButtonWidth, .height = ButtonHeight,
                                      .plainBitmap = 704, .hoveredBitmap = 705};

// When the question bank cannot be read at all (no database, a failing query).
inline const QString BankUnreadable = QStringLiteral("无法读取考试题库，不能进行本模块的考试！请联系监考老师。");

} // namespace exam::questionpage
