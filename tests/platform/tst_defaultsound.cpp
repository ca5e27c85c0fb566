/*
 * Checks the built-in chime: its bytes read as a canonical 44-byte PCM wave header followed by
 * samples, it lasts a fraction of a second and is loud without clipping, its file comes back when
 * deleted, and the wave check tells it from other RIFF data.
 */
#include "platform/DefaultSound.h"

#include <QFile>
#include <QStandardPaths>
#include <QtEndian>
#include <QtTest>

using namespace platform;

class TestDefaultSound : public QObject {
    Q_OBJECT
private slots:
    // Test mode sends the standard locations to test folders, so defaultSoundPath never writes
    // into the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void isAnAudibleWave()
    {
        const QByteArray wave = defaultSoundWave();
        QVERIFY(platform::looksLikeWave(wave));
        QCOMPARE(qFromLittleEndian<quint16>(wave.constData() + 20), quint16(1));    // PCM
        QCOMPARE(qFromLittleEndian<quint16>(wave.constData() + 34), quint16(16));   // bits a sample
        QCOMPARE(QByteArray(wave.constData() + 36, 4), QByteArray("data"));
        const quint32 dataBytes = qFromLittleEndian<quint32>(wave.constData() + 40);
        // The data chunk must fill everything after the 44-byte header, so no other chunk may
        // follow it.
        QCOMPARE(qsizetype(dataBytes), wave.size() - 44);
        QCOMPARE(qFromLittleEndian<quint32>(wave.constData() + 4), quint32(wave.size() - 8));
        const quint32 sampleRate = qFromLittleEndian<quint32>(wave.constData() + 24);
        // Counts two bytes per sample frame, as for one 16-bit channel: 22050 data bytes at 22050
        // Hz give 0.5 s.
        const double seconds = dataBytes / 2.0 / sampleRate;
        QVERIFY2(seconds > 0.2 && seconds < 1.0, qPrintable(QString::number(seconds)));
        int peak = 0;
        // The i + 1 bound leaves out a trailing odd byte.
        for (qsizetype i = 44; i + 1 < wave.size(); i += 2)
            peak = qMax(peak, qAbs(int(qFromLittleEndian<qint16>(wave.constData() + i))));
        QVERIFY2(peak > 5000, "the chime is silent");
        // Full scale counts as clipping, so both 32767 and -32768 (whose absolute value is 32768)
        // fail here.
        QVERIFY(peak < 32767);   // no clipping
    }

    void fileIsWrittenAgainWhenRemoved()
    {
        const QString path = defaultSoundPath();
        QVERIFY(!path.isEmpty());
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), defaultSoundWave());
        }
        QVERIFY(QFile::remove(path));
        // The path is asked for again after the removal, so the file has to be written anew.
        const QString again = defaultSoundPath();
        QFile file(again);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), defaultSoundWave());
    }

    void recognisesWaves_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("expected");
        QTest::newRow("riff-wave") << QByteArray("RIFF\x24\x00\x00\x00WAVEfmt ", 16) << true;
        // Same RIFF prefix as a wave, so the check must look at the form type as well.
        QTest::newRow("riff-avi") << QByteArray("RIFF\x24\x00\x00\x00" "AVI LIST", 16) << false;
        QTest::newRow("too-short") << QByteArray("RIFF") << false;
        QTest::newRow("text") << QByteArray("hello, this is not a sound") << false;
    }
    void recognisesWaves()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, expected);
        QCOMPARE(platform::looksLikeWave(bytes), expected);
    }
};

QTEST_GUILESS_MAIN(TestDefaultSound)
#include "tst_defaultsound.moc"
