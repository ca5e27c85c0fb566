#pragma once
// The small helpers every screen shares.
#include <QString>
#include <QVariant>

class QLineEdit;

namespace platform {

// Writes the program's custom resource (type "SWF" or "AVI", number id), embedded
// as the Qt resource ":/custom/<type>/<id>", to `filePath` byte for byte.
// False on any failure (no such resource, folder missing, cannot write); a missing
// resource leaves an existing file untouched.
bool WriteResourceToFile(quint16 id, const QString &type, const QString &filePath);

// Plays a wave file asynchronously, cutting off the one still playing. A missing
// or unreadable file plays the program's own default sound instead.
void PlayWave(const QString &filePath);

enum class RegistryRoot { LocalMachine, CurrentUser };
// A value of the machine-wide registry: QString for text, qint32 for a 32-bit
// number, an invalid QVariant for any other type. A missing key, value or file
// gives the empty text. Key paths and value names match without regard to case.
// Only LocalMachine is kept; a CurrentUser read always gives the empty text.
QVariant ReadRegistryValue(RegistryRoot root, const QString &keyPath, const QString &valueName);
// The registry file, in the Windows registry-export format. Default
// /etc/pellinor/registry.reg; tests point it elsewhere (empty restores the default).
QString registryFilePath();
void setRegistryFileForTesting(const QString &path);

// Selects the whole text of a non-empty box; an empty box is left unchanged.
void SelectAllText(QLineEdit *box);

// Enter (13) moves the focus to the next control, as a Tab press would, and waits
// until that has happened. Any other key code does nothing.
void EnterAsTab(quint16 keyCharacter);

} // namespace platform
