#include "Helpers.h"

#include "DefaultSound.h"
#include "FileSafety.h"
#include "Seams.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace platform {

bool WriteResourceToFile(quint16 id, const QString &type, const QString &filePath)
{
    // Resource type names are not case-sensitive; they are embedded in capitals.
    QFile resource(QStringLiteral(":/custom/%1/%2").arg(type.toUpper()).arg(id));
    if (!resource.open(QIODevice::ReadOnly))
        return false;   // nothing at the path has been touched
    const QByteArray bytes = resource.readAll();
    if (bytes.size() != resource.size())
        return false;

    // The new file replaces the old one only once it is complete, so a full disk
    // or a failed write never leaves a half-written or mixed file behind, and a
    // longer earlier file leaves no tail after the new bytes. The media folders may
    // be writable by every student: a link, a FIFO or another user's file at the
    // name is refused, never written through.
    // Not synced: the file is made again from the resource whenever it is needed, and
    // waiting for the disk would hold up the screen that shows it.
    return platform::writeFileReplacing(filePath, bytes, nullptr, 0644, Durability::Unsynced);
}

void PlayWave(const QString &filePath)
{
    QFile file(filePath);
    const bool playable = !filePath.isEmpty() && file.open(QIODevice::ReadOnly) && looksLikeWave(file.read(12));
    if (playable) {
        seams().playSound(filePath);
        return;
    }
    const QString fallback = defaultSoundPath();
    if (!fallback.isEmpty())
        seams().playSound(fallback);
}

void SelectAllText(QLineEdit *box)
{
    if (!box || box->text().isEmpty())
        return;
    box->setSelection(0, box->text().size());
}

void EnterAsTab(quint16 keyCharacter)
{
    if (keyCharacter != 13)
        return;
    QWidget *target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    if (!target)
        return;
    // Delivered at once: when sendEvent returns, the focus has moved.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QApplication::sendEvent(target, &press);
    QWidget *afterPress = QApplication::focusWidget();
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QApplication::sendEvent(afterPress ? afterPress : target, &release);
}

} // namespace platform
