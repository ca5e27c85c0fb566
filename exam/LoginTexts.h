#pragma once
// The exam login window's texts and places. Places are twips (15 to a pixel).
#include <QString>
#include <array>

namespace exam::login {

inline const QString Caption = QStringLiteral("汽车自动变速器考试登录");
inline constexpr int ClientWidth = 8025, ClientHeight = 4620;

struct Place {
    int left, top, width, height;
};
inline constexpr Place Picture2{2640, 120, 5385, 2775};
inline constexpr Place Label1{3480, 3240, 480, 240};
inline constexpr Place Label2{3480, 3720, 480, 240};
inline constexpr Place txtUserName{3960, 3180, 3000, 315};
inline constexpr Place txtPassword{3960, 3660, 3000, 315};
inline constexpr Place cmdLog{4200, 4095, 1095, 450};
inline constexpr Place cmdCacel{5640, 4095, 1095, 450};
inline constexpr Place lblHttp{4800, 0, 2040, 240};

inline const QString NumberLabel = QStringLiteral("学号:");
inline const QString PasswordLabel = QStringLiteral("密码:");
inline const QString LogInCaption = QStringLiteral("登录(&L)");
inline const QString CancelCaption = QStringLiteral("取消(&X)");

// One line of the instructions: its horizontal place in twips, whether it is bold, its
// text, and whether an empty line follows it (a line break of its own).
struct InstructionLine {
    int left;
    bool bold;
    const char16_t *text;
    bool emptyLineAfter;
};
inline constexpr int InstructionsTop = 15;   // twips, the first line
inline constexpr int InstructionsPointSize = 9;
inline constexpr std::array<InstructionLine, 8> Instructions{{
    {20, true, u"考生请仔细阅读以下考试说明", true},
    {30, false, u"1.考试内容：装配（7部分）、是非题（20题）和选择题（10题）。", true},
    {30, false, u"2.答题要求：", true},
    {35, false, u"关于装配：", false},
    {30, false, u"每一部分装配限时240秒完成，如未能完成，该部分将以零分处理。", true},
    {30, false, u"连续三次未能正确安装零件，系统将自动安装该零件,", true},
    {30, false, u"您可以继续进行下一个零件的安装，系统会自动扣除相应的分数。", true},
    {30, false, u"关于是非题和选择题：选择相应的答案即可。", true},
}};

inline const QString NumberMissing = QStringLiteral("请输入学号！");
inline const QString PasswordMissing = QStringLiteral("请输入考试密码！");
inline const QString UnknownNumber = QStringLiteral("学号不正确！");
inline const QString WrongPassword = QStringLiteral("考试密码不正确！");
// A lookup the database could not answer is not a wrong password: the student is
// told so and sent to the invigilator instead of retyping a right password.
inline const QString DatabaseUnavailable = QStringLiteral("考试数据库暂时无法读取，请与监考老师联系！");
// The classroom server could not open the sitting: nothing has started and nothing
// is stored; the student may log in again.
inline const QString SittingNotOpened =
    QStringLiteral("考试数据库服务器暂时连接不上，考试还没有开始，也没有记下任何成绩。请稍后再点“登录”重试，或与监考老师联系！");
// The classroom server takes no more connections: nothing is wrong with the student's
// number or password, and trying again later may work.
inline const QString ServerFull = QStringLiteral(
    "考试数据库服务器的连接已满，考试还没有开始，也没有记下任何成绩。请稍后再点“登录”重试，或告诉监考老师！");
inline const QString TooManySittings = QStringLiteral("这个学号今天开始的考试次数已经用完，请与监考老师联系！");
inline const QString CancelQuestion = QStringLiteral("确定要退出汽车自动变速器考试系统吗？");
inline const QString CancelCaptionText = QStringLiteral("退出系统");

// Where the login remembers the last student number.
inline const QString SettingsApplication = QStringLiteral("TAV_REL");
inline const QString SettingsSection = QStringLiteral("Login");
inline const QString SettingsKey = QStringLiteral("Student_Id");

} // namespace exam::login
