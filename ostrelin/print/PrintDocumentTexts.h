#pragma once
// The words of the two printed documents.
#include <QString>

namespace ostrelin::print::texts {

inline const QString ResultsTitle = QStringLiteral("汽车自动变速器考核成绩表");
inline const QString FilterLabel = QStringLiteral("筛选条件：");
inline const QString NoFilter = QStringLiteral("全部成绩");
inline const QString PrintedOn = QStringLiteral("打印日期：");
inline const QString NoResults = QStringLiteral("（没有符合条件的成绩）");
// "第 n 页 / 共 N 页" at the foot of every page.
inline const QString PageNumber = QStringLiteral("第 %1 页 / 共 %2 页");

inline const QString SlipsTitle = QStringLiteral("汽车自动变速器考试 · 登录单");
inline const QString SlipNumber = QStringLiteral("学号：");
inline const QString SlipName = QStringLiteral("姓名：");
inline const QString SlipPassword = QStringLiteral("考试密码：");
inline const QString NoStudents = QStringLiteral("（没有考生）");

inline const QString DeviceFailed = QStringLiteral("无法在打印设备上输出文档。");
// %1 the file, %2 the system's reason.
inline const QString CannotWrite = QStringLiteral("无法写入文件 %1：%2");

} // namespace ostrelin::print::texts
