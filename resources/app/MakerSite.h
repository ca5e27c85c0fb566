#pragma once
// The maker's web site: the one place its address is written. The main menu's
// address picture shows the host name; the link opens the full address.
#include <QString>

namespace art {

// Host name as printed on pictures ("www.brenmoor.cn").
inline QString makerSiteHost() { return QStringLiteral("www.brenmoor.cn"); }
// The address handed to the desktop's browser ("http://www.brenmoor.cn/").
inline QString makerSiteAddress() { return QStringLiteral("http://") + makerSiteHost() + QLatin1Char('/'); }

} // namespace art
