#pragma once
// Qt's own texts (file dialogs, the calendar, standard buttons, context menus of
// text boxes) in Simplified Chinese like the rest of the program, whatever language
// the computer is set to: Qt's translations from Debian's qt6-translations-l10n.
class QCoreApplication;

namespace platform {

// Loads them into the application and makes Chinese the default locale (month and
// day names); false when the translations are not installed (Qt's texts then stay
// English).
bool installQtTranslations(QCoreApplication &application);

} // namespace platform
