#pragma once
// Texts and places of the teacher's sign-in and of the change of the teacher
// password. Places in twips (15 to a design pixel), converted by platform/Twips.h.
namespace ostrelin::signin {

struct Place {
    int left, top, width, height;
};

// The sign-in: a banner, the password box, a line for refusals and the wait,
// and the two buttons.
inline constexpr char16_t SignInCaption[] = u"考核管理 - 教师登录";
inline constexpr char16_t BannerTitle[] = u"考核管理";
inline constexpr char16_t BannerSubtitle[] = u"Teachers only";
inline constexpr char16_t SignInPrompt[] = u"请输入教师密码：";
inline constexpr char16_t SignInButton[] = u"登录(&L)";
inline constexpr char16_t QuitButton[] = u"退出(&Q)";
inline constexpr char16_t EmptyPassword[] = u"请输入教师密码。";
// The button while the wait after a wrong password lasts: its word and the seconds left.
inline constexpr char16_t WaitingButton[] = u"请等 %1 秒";

inline constexpr int SignInWidth = 6000, SignInHeight = 3600;
inline constexpr Place BannerPlace{0, 0, 6000, 1050};
inline constexpr Place PromptPlace{600, 1320, 4800, 360};
inline constexpr Place PasswordPlace{600, 1740, 4800, 450};
inline constexpr Place MessagePlace{600, 2250, 4800, 600};
inline constexpr Place SignInButtonPlace{1950, 2940, 1800, 480};
inline constexpr Place QuitButtonPlace{3900, 2940, 1500, 480};

// The change of password: the current one, the new one twice.
inline constexpr char16_t ChangeCaption[] = u"更改教师密码";
inline constexpr char16_t CurrentPrompt[] = u"现在的教师密码：";
inline constexpr char16_t NewPrompt[] = u"新的教师密码（至少 8 个字符）：";
inline constexpr char16_t RepeatPrompt[] = u"再输入一次新密码：";
inline constexpr char16_t ChangeButton[] = u"更改(&C)";
inline constexpr char16_t CancelButton[] = u"取消";
inline constexpr char16_t RepeatDiffers[] = u"两次输入的新密码不一样。";
inline constexpr char16_t Changed[] = u"教师密码已经更改。下次打开考核管理时请用新密码。";
// Asking for the password of a database about to be made: only the new one, twice.
inline constexpr char16_t FirstCaption[] = u"设定教师密码";
inline constexpr char16_t FirstButton[] = u"设定(&S)";
// How far the rows below the current password move up when it is not asked for.
inline constexpr int CurrentRowsHeight = 990;

inline constexpr int ChangeWidth = 6000, ChangeHeight = 4500;
inline constexpr Place CurrentPromptPlace{600, 300, 4800, 360};
inline constexpr Place CurrentPlace{600, 690, 4800, 450};
inline constexpr Place NewPromptPlace{600, 1290, 4800, 360};
inline constexpr Place NewPlace{600, 1680, 4800, 450};
inline constexpr Place RepeatPromptPlace{600, 2280, 4800, 360};
inline constexpr Place RepeatPlace{600, 2670, 4800, 450};
inline constexpr Place ChangeMessagePlace{600, 3150, 4800, 600};
inline constexpr Place ChangeButtonPlace{1950, 3840, 1800, 480};
inline constexpr Place CancelButtonPlace{3900, 3840, 1500, 480};

} // namespace ostrelin::signin
