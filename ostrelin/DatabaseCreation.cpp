/*
 * Builds a new encrypted exam database and only then puts it under the target name. The cheap
 * checks run first: an existing name without force, an unusable teacher hash, and the folder. The
 * database is then made, given its tables, the teacher hash and the demo files inside a build
 * folder beside the target. Only after all of that succeeds is an old file or folder at the name
 * moved to a backup name and the finished file moved in. Every failure returns an Outcome with ok
 * unset and a message.
 */
#include "DatabaseCreation.h"

#include "TeacherPassword.h"
#include "exam/ExamConnection.h"
#include "exam/ExamFileUpgrade.h"
#include "exam/ExamSchema.h"
#include "platform/FileSafety.h"

#include <QDir>
#include <QFileInfo>

namespace ostrelin {

Outcome initDatabase(const QString &path, const QString &password, const QList<DemoFile> &demo, bool force,
                     const QString &teacherPasswordHash)
{
    Outcome outcome;
    const QFileInfo target(path);
    // With force, the old file is not touched here; it is set aside only after the new one is
    // complete.
    if (target.exists() && !force) {
        outcome.message = QStringLiteral("“%1”已经存在，没有改动它。要重新建立，请加 --force（旧文件会先另存为备份）。")
                              .arg(path);
        return outcome;
    }
    if (!isUsableHash(teacherPasswordHash)) {
        outcome.message = QStringLiteral("没有建立数据库“%1”：没有可用的教师密码。").arg(path);
        return outcome;
    }
    if (!QDir().mkpath(target.absolutePath())) {
        outcome.message = QStringLiteral("不能建立文件夹“%1”。").arg(target.absolutePath());
        return outcome;
    }

    // Built in a private folder beside the target, so a half-made database never
    // takes the real name and nobody can put a link where the database is written.
    const platform::BuildFolder building(path);
    if (!building.isValid()) {
        outcome.message = QStringLiteral("不能建立数据库“%1”：%2").arg(path, building.error());
        return outcome;
    }
    const QString built = building.filePath(target.fileName());
    QString summary;
    {
        QString error;
        std::unique_ptr<exam::ExamConnection> db = exam::ExamConnection::create(built, password, &error);
        if (!db || !exam::createExamTables(*db, &error) || !storeTeacherPasswordHash(*db, teacherPasswordHash, &error)) {
            outcome.message = QStringLiteral("不能建立数据库“%1”：%2").arg(path, error);
            return outcome;
        }
        if (!importDemoFiles(*db, demo, &summary, &error)) {
            outcome.message = error;
            return outcome;
        }
    }

    QString backup;
    QString why;
    // The name is looked at again after the build rather than trusting the earlier exists() test.
    const platform::FileCheck there = platform::checkName(path, -1);
    if (there.kind != platform::FileKind::Missing) {
        // Only our own database file (or a folder in its place) is set aside: a link
        // at its name is not followed.
        const bool folder = there.kind == platform::FileKind::Directory;
        if (!there.ok() && !folder) {
            outcome.message = QStringLiteral("没有建立数据库：“%1”%2，没有动它。").arg(path, platform::describeFileKind(there.kind));
            return outcome;
        }
        backup = exam::backupNameBeside(path);
        // A folder is renamed with QDir; a file goes through moveFile with ExistingFile::Refuse,
        // so both land on the backup name.
        if (folder ? !QDir().rename(path, backup) : !platform::moveFile(path, backup, platform::ExistingFile::Refuse, &why)) {
            outcome.message = QStringLiteral("不能把旧数据库另存为“%1”，没有改动它：%2").arg(backup, why);
            return outcome;
        }
    }
    if (!platform::moveFile(built, path, platform::ExistingFile::Refuse, &why)) {
        // If the new file cannot take the name, the old database is moved back from its backup
        // before failing.
        if (!backup.isEmpty())
            platform::moveFile(backup, path, platform::ExistingFile::Refuse);
        outcome.message = QStringLiteral("不能写入“%1”：%2").arg(path, why);
        return outcome;
    }
    outcome.ok = true;
    outcome.message = QStringLiteral("已建立考试数据库 %1").arg(path) + summary;
    if (!backup.isEmpty())
        outcome.message += QStringLiteral("\n  旧数据库已另存为 %1").arg(backup);
    return outcome;
}

} // namespace ostrelin
