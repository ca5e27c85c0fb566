#pragma once
// The main menu's picture controls as designed: position in twips (from the
// layout the art draws the background by), the bitmap numbers of the plain and highlighted pictures, the tooltip, and the words a
// screen reader says for each; and the order Tab goes through them.
#include "resources/app/MainMenuLayout.h"

#include <array>

namespace app {

// Each control named for what it opens; the table below gives its control name.
enum class MainMenuControl {
    StructureLessons,     // Image1(0) 基本结构: the structure lessons
    PrincipleLessons,     // Image1(1) 原理介绍: the principle lessons
    AssemblyTraining,     // Image1(2) 总成装配: the assembly menu
    ExamManager,          // Image1(3) 考核管理: the exam-management program
    Exam,                 // Image1(4) 考核: the exam's login
    Exit,                 // Image2: ends the program
    ReplayIntroduction,   // Image4: plays the introduction again
    AboutBox,             // imgAbout
    MakerSite,            // imgHttp: the maker's web site
};

struct MainMenuPicture {
    MainMenuControl control;
    const char *objectName;
    art::MainMenuPlace place;       // twips
    int normalBitmap;
    int highlightedBitmap;
    const char16_t *tooltip;        // nullptr: none
    const char16_t *name;           // for a screen reader; nullptr: the maker's host name
};

inline constexpr int MenuButtonCount = 5;

inline constexpr std::array<MainMenuPicture, 9> MainMenuPictures{{
    {MainMenuControl::StructureLessons, "Image1(0)", art::MainMenuButtonPlaces[0], art::MainMenuButtonPlainBitmap + 0,
     art::MainMenuButtonHighlightedBitmap + 0, nullptr, art::MainMenuButtonWords[0]},
    {MainMenuControl::PrincipleLessons, "Image1(1)", art::MainMenuButtonPlaces[1], art::MainMenuButtonPlainBitmap + 1,
     art::MainMenuButtonHighlightedBitmap + 1, nullptr, art::MainMenuButtonWords[1]},
    {MainMenuControl::AssemblyTraining, "Image1(2)", art::MainMenuButtonPlaces[2], art::MainMenuButtonPlainBitmap + 2,
     art::MainMenuButtonHighlightedBitmap + 2, nullptr, art::MainMenuButtonWords[2]},
    {MainMenuControl::ExamManager, "Image1(3)", art::MainMenuButtonPlaces[3], art::MainMenuButtonPlainBitmap + 3,
     art::MainMenuButtonHighlightedBitmap + 3, nullptr, art::MainMenuButtonWords[3]},
    {MainMenuControl::Exam, "Image1(4)", art::MainMenuButtonPlaces[4], art::MainMenuButtonPlainBitmap + 4,
     art::MainMenuButtonHighlightedBitmap + 4, nullptr, art::MainMenuButtonWords[4]},
    {MainMenuControl::Exit, "Image2", art::MainMenuExitPlace, 382, 392, u"退出", u"退出"},
    {MainMenuControl::ReplayIntroduction, "Image4", art::MainMenuReplayPlace, 385, 394, u"播放", u"播放"},
    {MainMenuControl::AboutBox, "imgAbout", art::MainMenuAboutPlace, 706, 707, u"关于软件", u"关于软件"},
    {MainMenuControl::MakerSite, "imgHttp", art::MainMenuAddressPlace, 900, 901, nullptr, nullptr},
}};

// Tab goes down the menu buttons as they stand on screen, then to 播放, the web
// address, 关于软件 and 退出.
inline constexpr std::array<MainMenuControl, 9> MainMenuTabOrder{{
    MainMenuControl::StructureLessons, MainMenuControl::PrincipleLessons, MainMenuControl::AssemblyTraining, MainMenuControl::Exam,
    MainMenuControl::ExamManager, MainMenuControl::ReplayIntroduction, MainMenuControl::MakerSite, MainMenuControl::AboutBox,
    MainMenuControl::Exit,
}};

// What a screen reader says of the menu besides its title.
inline constexpr char16_t MainMenuKeyboardHelp[] = u"Tab键选择，Enter或空格键打开，Esc退出程序。";

// Media beside the executable, as the program names them.
inline constexpr char16_t LogoMoviePath[] = u"\\flash\\logo.swf";
inline constexpr char16_t IntroMoviePath[] = u"\\flash\\main.swf";
inline constexpr char16_t ClickSoundPath[] = u"\\sound\\start.wav";
inline constexpr char16_t HoverSoundPath[] = u"\\sound\\BtnFocus.wav";
inline constexpr int LogoMovieResource = 103;
inline constexpr int IntroMovieResource = 104;

inline constexpr char16_t ExamManagerProgram[] = u"ostrelin";
inline constexpr char16_t ExamManagerMissing[] = u"Ostrelin未安装！";
// Asked before the program ends while results no database or journal could take are
// held in its memory (%1: how many); No, the default, keeps the program open.
inline constexpr char16_t HeldResultsOnClose[] =
    u"还有 %1 份考试成绩没能保存（数据库和本机日志都写不进去），只留在本程序中。现在关闭程序，这些成绩就会丢失。\r\n"
    u"请先请监考老师处理，程序会每半分钟自动再试保存。确定要关闭程序吗？";

} // namespace app
