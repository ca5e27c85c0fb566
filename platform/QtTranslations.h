#pragma once
// Qt's own texts (file dialogs, the calendar, standard buttons, context menus of
// text boxes) in Simplified Chinese like the rest of the program, whatever language
// the computer is set to: Qt's translations from Debian's qt6-translations-l10n.
class QCoreApplication;
class QFileDialog;

namespace platform {

// Loads them into the application and makes Chinese the default locale (month and
// day names); false when the translations are not installed (Qt's texts then stay
// English).
bool installQtTranslations(QCoreApplication &application);

// Qt's own (non-native) file dialog writes the sizes and times of its file list by
// the computer's locale, not the program's: "12/13/26 10:16 AM" on a computer set to
// English. This makes it write them by the default locale, as the rest of the dialog.
void formatFilesByDefaultLocale(QFileDialog &dialog);

} // namespace platform
