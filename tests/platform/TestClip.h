#pragma once
// A short AVI clip for the player and screen tests, made by the ffmpeg command:
// its test pattern at 160 x 120, MPEG-4 video, `frames` frames at `rate` a second.
#include <QProcess>
#include <QString>

inline bool makeTestClip(const QString &path, int frames, int rate = 25)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("testsrc=size=160x120:rate=%1").arg(rate), QStringLiteral("-frames:v"),
                  QString::number(frames), QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-f"),
                  QStringLiteral("avi"), path});
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}
