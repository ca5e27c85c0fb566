#pragma once
// Pictures of the exam: the page buttons by number (下一页 700/701, 上一页 702/703,
// 交卷 704/705, plain and hovered), the exam pages' banner, the question pages'
// background and the login window's picture.
#include "resources/Bitmaps.h"

#include <QImage>
#include <QPixmap>
#include <QSize>

namespace art {

inline constexpr QSize LoginPictureSize{500, 312};

std::optional<BitmapArt> examBitmapArt(int number);
std::vector<int> examBitmapNumbers();

// The banner across the top of an exam assembly page (800 x 61): 测试 over Test, and 装配.
QPixmap examBanner();
QImage renderExamBanner(qreal devicePixelRatio = 1.0);

// The 800 x 600 page of the true/false page (choice false) or the multiple-choice
// page (choice true): a banner reading 测 试 / Test / 是非题 or 选择题, the blue page
// and a band along the bottom for the student's name and the page buttons.
QPixmap questionPageBackground(bool choice);
QImage renderQuestionPageBackground(bool choice, qreal devicePixelRatio = 1.0);

// The login window's 500 x 312 picture: a blue band along the left third with the
// product title, 考核登录 and a drawing of the transaxle; white to the right.
QPixmap loginPicture();
QImage renderLoginPicture(qreal devicePixelRatio = 1.0);

} // namespace art
