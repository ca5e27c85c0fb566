/*
 * The about box's fixed texts and the layout of its controls. Each Place is a rectangle in twips
 * that the dialog converts to pixels. ClientWidth and ClientHeight give the dialog's fixed client
 * size. The two support lines are composed at call time from the maker's site address and host.
 */
#pragma once
// The about box's words and layout. Positions in twips; the texts of the maker's
// lines name the maker's site in one place (MakerSite.h).
#include "resources/app/MakerSite.h"

#include <QString>

namespace app::about {

inline constexpr char16_t Caption[] = u"关于软件";
inline constexpr char16_t Title[] = u"Pellinor3.0";
inline constexpr char16_t OwnerPrefix[] = u"本产品使用权属于：";
inline constexpr char16_t ExitCaption[] = u"确定(&S)";

inline constexpr char16_t LegalNotice[] =
    u"警告：本软件受著作权法和国际公约保护。未经授权，擅自复制、传播或修改本软件的全部或部分，"
    u"将依法承担民事和刑事责任。";
inline constexpr char16_t MakerNotice[] = u"布伦穆尔教育软件工作室 开发制作";

inline QString supportSiteLine() { return QStringLiteral("技术支持：") + art::makerSiteAddress(); }
inline QString supportMailLine()
{
    QString host = art::makerSiteHost();
    if (host.startsWith(QLatin1String("www.")))
        host.remove(0, 4);
    return QStringLiteral("电子邮件：support@") + host;
}

struct Place {
    int left, top, width, height;   // twips
};

inline constexpr int ClientWidth = 6030, ClientHeight = 4350;
// The banner is as wide as the client area (6030) and spans it from the top-left corner.
inline constexpr Place Picture1{0, 0, 6030, 1350};
inline constexpr Place Label1{240, 1440, 4200, 390};
inline constexpr Place lblCompanyName{240, 1890, 5550, 300};
inline constexpr Place Label2{240, 2280, 4320, 270};
inline constexpr Place Label6{240, 2550, 4320, 270};
inline constexpr Place Label7{240, 2820, 4320, 270};
inline constexpr Place cmdExit{4680, 3000, 1095, 375};
inline constexpr Place Label5{240, 3510, 5550, 750};

} // namespace app::about
