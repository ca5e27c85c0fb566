#pragma once
// The print preview's texts, its toolbar and its menu, and where it keeps its size.
// Sizes are twips (15 to a pixel).
#include "resources/PreviewArt.h"

#include <QString>
#include <array>

namespace ostrelin::print::preview {

inline const QString Caption = QStringLiteral("打印预览");
inline constexpr int ClientWidth = 11385, ClientHeight = 7305;
inline constexpr int FontPointSize = 9;   // bold
// The smallest the window can be made (or opened from a stored size): the toolbar
// and some of a page still show.
inline constexpr int MinimumWidth = 6000, MinimumHeight = 4500;
// Between the preview and the status bar.
inline constexpr int PreviewBottomGapTwips = 40;

// What a toolbar button or a menu item does. The toolbar and the menu share them, so
// that each is run, and greyed at its limit, in one place.
enum class Command {
    Navigation,     // the thumbnail bar, shown or hidden
    PageUp,
    PageDown,
    ZoomUp,         // one step of ZoomStep
    ZoomDown,
    ZoomNudge,      // 比例: 10 nearer to 100 from above, or 10 up from below
    Print,
    Exit,
    ViewAll,        // the whole page
    ViewTwoPages,
    ViewWidth,      // the page's width
    Zooms,          // the sub-menu of the zooms below
    Separator,
};

// The toolbar's buttons, in order: caption, key and the toolbar picture's number.
struct ToolButton {
    const char16_t *caption;
    const char *key;
    int picture;
    Command command;
};
inline constexpr std::array<ToolButton, 8> ToolButtons{{
    {u"导航栏", "nav", art::PreviewNavigation, Command::Navigation},
    {u"上一页", "pageup", art::PreviewPageUp, Command::PageUp},
    {u"下一页", "pagedown", art::PreviewPageDown, Command::PageDown},
    {u"放大", "zoomout", art::PreviewZoomUp, Command::ZoomUp},
    {u"缩小", "zoomin", art::PreviewZoomDown, Command::ZoomDown},
    {u"比例", "zoom", art::PreviewZoomRatio, Command::ZoomNudge},
    {u"打印", "print", art::PreviewPrint, Command::Print},
    {u"退出", "exit", art::PreviewExit, Command::Exit},
}};

inline const QString PrintMenuCaption = QStringLiteral("打印操作(&Y)");

// The menu's items in order; an empty caption is a separator.
struct MenuItem {
    const char *name;
    const char16_t *caption;
    Command command;
};
inline constexpr std::array<MenuItem, 14> MenuItems{{
    {"mnuPrintOut", u"打印(&P)", Command::Print},
    {"mnuPrint_5", u"", Command::Separator},
    {"mnuRate", u"显示(&R)", Command::Zooms},
    {"mnuViewAll", u"显示整页(&A)", Command::ViewAll},
    {"mnuViewHeight", u"显示两页(&T)", Command::ViewTwoPages},
    {"mnuViewWidth", u"按页面宽度显示(&W)", Command::ViewWidth},
    {"mnuPrint_10", u"", Command::Separator},
    {"mnuZoomOut", u"放大(&O)", Command::ZoomUp},
    {"mnuZoomIn", u"缩小(&I)", Command::ZoomDown},
    {"mnuPrint_1", u"", Command::Separator},
    {"mnuPageUp", u"上一页(U)", Command::PageUp},
    {"mnuPageDown", u"下一页(&D)", Command::PageDown},
    {"mnuPrint_3", u"", Command::Separator},
    {"mnuExit", u"退出(&X)", Command::Exit},
}};

// The zooms offered twice, in order: by the 比例 button's drop-down (key, caption)
// and by the menu's 显示(&R) sub-menu (name, caption).
struct ZoomChoice {
    int percent;
    const char *key;
    const char16_t *caption;
    const char *menuName;
    const char16_t *menuCaption;
};
inline constexpr std::array<ZoomChoice, 6> ZoomChoices{{
    {200, "a200", u"200%", "mnuRate200", u"200%(A)"},
    {150, "a150", u"150%", "mnuRate150", u"150%(&B)"},
    {100, "a100", u"100%", "mnuRate100", u"100%(&C)"},
    {75, "a75", u"75%", "mnuRate75", u"75%(&D)"},
    {50, "a50", u"50%", "mnuRate50", u"50%(&E)"},
    {25, "a25", u"25%", "mnuRate25", u"25%(&F)"},
}};

// Panel 1 of the status bar: "共 " + pages + " 页".
inline QString pageCountText(int pages) { return QStringLiteral("共 ") + QString::number(pages) + QStringLiteral(" 页"); }

// Panel 2 of the status bar: the zoom shown.
inline QString zoomText(int percent) { return QStringLiteral("比例 ") + QString::number(percent) + QStringLiteral("%"); }

// Said instead of printing on a computer that has no printer: with a way to save the
// document as PDF, it is offered (Yes / No); without one, how to get a PDF.
inline const QString NoPrinter = QStringLiteral("这台计算机上没有安装打印机，无法打印。");
inline const QString OfferPdf = QStringLiteral("要把它存为 PDF 文件吗？PDF 文件可以复制到有打印机的计算机上打印。");
inline const QString HowToGetPdf = QStringLiteral("请先安装打印机，或关闭预览，用窗口里的“导出 PDF”按钮存为 PDF 文件。");
inline const QString SavePdfCaption = QStringLiteral("存为 PDF 文件");
inline const QString PdfFilter = QStringLiteral("PDF 文件 (*.pdf)");

// Per-user settings: the window's size in twips (as text) and its state.
inline const QString SettingsApplication = QStringLiteral("KOLD_MIV");
inline const QString SettingsSection = QStringLiteral("frmPrintPreview");
inline const QString SettingsWidth = QStringLiteral("formWidth");
inline const QString SettingsHeight = QStringLiteral("formHeight");
inline const QString SettingsState = QStringLiteral("State");
enum class WindowState { Normal = 0, Minimised = 1, Maximised = 2 };

} // namespace ostrelin::print::preview
