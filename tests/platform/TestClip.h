#pragma once
// Test media made by the ffmpeg command, for the player and screen tests.
#include <QDebug>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>

// Runs the ffmpeg command quietly; its standard output goes into *output when given.
inline bool runFfmpeg(const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-v"), QStringLiteral("error")} + arguments);
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
        qWarning() << "ffmpeg failed:" << ffmpeg.readAllStandardError();
        return false;
    }
    if (output)
        *output = ffmpeg.readAllStandardOutput();
    return true;
}

// A short AVI clip: the test pattern at `size`, MPEG-4 video, `frames` frames at
// `rate` a second.
inline bool makeTestClip(const QString &path, int frames, int rate = 25, QSize size = QSize(160, 120))
{
    return runFfmpeg({QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("testsrc=size=%1x%2:rate=%3").arg(size.width()).arg(size.height()).arg(rate),
                      QStringLiteral("-frames:v"), QString::number(frames), QStringLiteral("-c:v"),
                      QStringLiteral("mpeg4"), QStringLiteral("-f"), QStringLiteral("avi"), path});
}
