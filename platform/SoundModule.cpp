// The sound module (libpellinor_sound.so): the program's only user of Qt
// Multimedia, loaded by SoundOutput on the first sound.
#include "SoundOutput.h"

#include <QCoreApplication>
#include <QSoundEffect>
#include <QUrl>

// One effect for the whole program: a new sound cuts off the one still playing.
extern "C" Q_DECL_EXPORT void pellinorPlaySound(const QString &path)
{
    static QSoundEffect *effect = nullptr;
    if (!effect)
        effect = new QSoundEffect(qApp);
    effect->stop();
    const QUrl source = path.startsWith(QLatin1Char(':')) ? QUrl(QStringLiteral("qrc") + path)
                                                          : QUrl::fromLocalFile(path);
    effect->setSource(source);
    effect->play();
}

// The entry's type is the one the loader calls through.
static_assert(std::is_same_v<decltype(&pellinorPlaySound), platform::SoundModuleEntryFunction>);
