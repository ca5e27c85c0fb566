// ostrelin: the exam-management program. It creates the exam database, fills it
// from CSV files and hands out the results; the examination only reads students
// and questions and appends results. Whatever reads answers or results or changes
// the database first asks for the teacher password (TeacherAccess.h).
#include "DatabaseCopy.h"
#include "exam/ExamConnection.h"
#include "exam/ExamLocation.h"
#include "exam/ExamSchema.h"
#include "exam/ExamServerRole.h"
#include "exam/ExamStatements.h"
#include "platform/FileSafety.h"
#include "Grades.h"
#include "DatabaseCreation.h"
#include "Import.h"
#include "PrintableText.h"
#include "ResultsExport.h"
#include "ResultsList.h"
#include "exam/ResultJournal.h"
#include "platform/Seams.h"
#include "TeacherAccess.h"
#include "TeacherPassword.h"
#include "ostrelin/window/frmOstrelin.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <limits>

namespace {

// Every message goes out through here: text that came from a file or from the
// command line may hold control characters, which are shown as <U+001B> rather
// than sent to the terminal.
void say(FILE *stream, const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = ostrelin::printable(line, std::numeric_limits<int>::max());
    std::fputs(lines.join(QLatin1Char('\n')).toUtf8().constData(), stream);
    std::fputc('\n', stream);
}

// What a delivery of the journal did, for the teacher: only results stored now count
// as delivered; a line found stored already is named as such.
void reportDelivery(const exam::DeliveryReport &delivery)
{
    if (delivery.delivered > 0)
        say(stderr, QStringLiteral("已把本机日志中暂存的 %1 条成绩交入数据库。").arg(delivery.delivered));
    if (delivery.recognised > 0)
        say(stderr, QStringLiteral("本机日志中有 %1 条成绩早已存入数据库（同一份考卷的记录又出现在日志里），认出后没有再存一次。")
                        .arg(delivery.recognised));
    // A database client's reason spans lines and tabs: shown as one line.
    if (delivery.pending > 0)
        say(stderr, QStringLiteral("还有 %1 条成绩暂存在本机日志中，未能交入数据库：%2")
                        .arg(delivery.pending)
                        .arg(delivery.error.simplified()));
}

// What a teacher can do about a database that exists but cannot be used.
const QString kRecovery = QStringLiteral(
    "恢复办法：运行 ostrelin init --demo --force（不要示例数据时去掉 --demo）建立新的考试数据库；"
    "原来的文件会先改名另存为 .bak 备份，不会被删除。有以前的 .bak 备份时，也可以把它改名为 KORVANE.mdb 换回来。");

const QString kUsage = QStringLiteral(
    "用法（考试数据库管理）：\n"
    "  ostrelin init [--demo] [--force] [--if-missing] [--db 文件]\n"
    "      建立加密的考试数据库，并设定教师密码（输入两次）；--demo 同时放入示例学生和题库。\n"
    "      数据库已存在时不改动它，除非加 --force（要现有数据库的教师密码，新数据库沿用它；\n"
    "      旧文件先另存为 .bak 备份）；加 --if-missing 时，已存在就什么也不做并正常结束。\n"
    "  ostrelin import students|judge|select 文件.csv [--db 文件]\n"
    "      从 UTF-8 的 CSV 文件（第一行是表头）导入学生、判断题或选择题。\n"
    "      有一行不对就整个文件都不导入，并指出是第几行、为什么。\n"
    "      students: %1\n"
    "      judge:    %2\n"
    "      select:   %3\n"
    "  ostrelin export [--table] 文件.csv [--db 文件]\n"
    "      把成绩导出为 CSV 文件：不加 --table 时是 tblGrade 原样的七列（Grade_Id、Student_Id…Remark）；\n"
    "      加 --table 时是“成绩表”，与考核管理窗口“成绩”页导出的相同（学号、姓名、各部分成绩分列、总分）。\n"
    "  ostrelin list [--db 文件]               列出全部成绩\n"
    "  ostrelin password [--db 文件] [--new-password-file 文件]   更改教师密码\n"
    "import、export、list 和 password 都要教师密码（成绩和答案只给老师看）。密码在终端上输入，\n"
    "不显示；脚本里用 --password-file 文件（文件第一行是密码；init 建立新数据库时是新密码，\n"
    "--force 盖过有教师密码的数据库时是它现在的密码）。\n"
    "不能在命令行上直接写密码。\n"
    "  ostrelin init --server [--demo] [--exam-password-file 文件]\n"
    "      在连接设置指定的考试数据库服务器上建表，设定教师密码，并建立考试机用的角色 pellinor_exam\n"
    "      （它的密码输入两次，或写在 --exam-password-file 文件的第一行）；服务器上已经有表时不改动表，\n"
    "      凭教师密码重新设好考试机用的角色和它的密码。\n"
    "  ostrelin copy to-server [--db 文件]     把数据库文件的全部内容复制到服务器（服务器上须还没有考生、题目和成绩）\n"
    "  ostrelin copy to-file 新文件            把服务器上的全部内容复制到一个新的数据库文件\n"
    "不加 --db 时，数据库是程序所在文件夹下的 DataBase/KORVANE.mdb；\n"
    "有连接设置 DataBase/server.conf（或环境变量 PELLINOR_EXAM_SERVER）时，是其中的考试数据库服务器。");

QString usage()
{
    return kUsage.arg(ostrelin::importHeader(ostrelin::ImportKind::Students),
                      ostrelin::importHeader(ostrelin::ImportKind::Judge),
                      ostrelin::importHeader(ostrelin::ImportKind::Select));
}

QByteArray demoFile(const QString &name)
{
    QFile file(QStringLiteral(":/ostrelin/demo/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int finish(const ostrelin::Outcome &outcome)
{
    say(outcome.ok ? stdout : stderr, outcome.message);
    return outcome.ok ? 0 : 1;
}

// The teacher password hash a new database gets. Made over a sound database that
// has one, the new database keeps it, and only a teacher who knows it may make
// it (--force would otherwise be a way round the password: the old file's
// results would be set aside for a database of one's own). Over anything else
// (nothing, a broken file, a database without a password record or with an
// altered one) a new password is asked for twice; the old file is kept as .bak in
// every case, and its data can be taken back only through a restore in the
// teachers' window, behind the new password.
std::optional<QString> initPasswordHash(const QString &path, const QString &databasePassword, bool exists,
                                        const QString &passwordFile, QString *error)
{
    if (exists) {
        QString ignored;
        std::unique_ptr<exam::ExamConnection> old = exam::openExamDatabase(path, databasePassword, &ignored);
        const ostrelin::PasswordCheck state =
            old ? ostrelin::teacherPasswordState(*old, error) : ostrelin::PasswordCheck::Missing;
        if (state == ostrelin::PasswordCheck::Unreadable)
            return std::nullopt;
        if (state == ostrelin::PasswordCheck::Right) {
            const std::optional<QString> stored = ostrelin::storedTeacherPasswordHash(*old);
            if (!ostrelin::requireTeacherPassword(*old, passwordFile, platform::seams().now(), error))
                return std::nullopt;
            return stored;
        }
    }
    const std::optional<QString> password = ostrelin::readNewPassword(passwordFile, error);
    if (!password)
        return std::nullopt;
    const QString hash = ostrelin::hashTeacherPassword(*password);
    if (hash.isEmpty()) {
        *error = QStringLiteral("不能计算教师密码的散列值（内存不够）。");
        return std::nullopt;
    }
    return hash;
}

// `ostrelin password`: the current teacher password, then the new one twice. A
// database without a sound password record refuses: a password set there would be
// set by whoever came first.
int changePassword(exam::ExamConnection &db, const QString &passwordFile, const QString &newPasswordFile)
{
    QString error;
    const QDateTime now = platform::seams().now();
    if (ostrelin::teacherPasswordState(db, &error) != ostrelin::PasswordCheck::Right) {
        say(stderr, error + QStringLiteral("\n没有改动教师密码。"));
        return 1;
    }
    if (const qint64 wait = ostrelin::remainingWaitMs(db, now); wait > 0) {
        say(stderr, ostrelin::waitMessage(wait) + QStringLiteral("\n没有改动教师密码。"));
        return 1;
    }
    const std::optional<QString> typed =
        ostrelin::readPassword(passwordFile, QStringLiteral("现在的教师密码："), false, &error);
    if (!typed) {
        say(stderr, error + QStringLiteral("\n没有改动教师密码。"));
        return 1;
    }
    // Told before a new password is asked for.
    const ostrelin::SignInResult checked = ostrelin::checkTeacherPassword(db, *typed, now);
    if (checked.check != ostrelin::PasswordCheck::Right) {
        say(stderr, checked.message + QStringLiteral("\n没有改动教师密码。"));
        return 1;
    }
    const QString current = *typed;
    const std::optional<QString> next = ostrelin::readNewPassword(newPasswordFile, &error);
    if (!next) {
        say(stderr, error + QStringLiteral("\n没有改动教师密码。"));
        return 1;
    }
    const QString problem = ostrelin::changeTeacherPassword(db, current, *next, platform::seams().now());
    if (!problem.isEmpty()) {
        say(stderr, problem);
        return 1;
    }
    say(stdout, QStringLiteral("已更改考试数据库“%1”的教师密码。").arg(db.path()));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Without arguments a teacher started it (考核管理 on the main menu): the window;
    // typed on a terminal with no screen, it prints its usage as before.
    if (argc <= 1 && ostrelin::screenAvailable())
        return ostrelin::runManagerWindow(argc, argv);
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    if (arguments.isEmpty()) {
        say(stdout, usage());
        return 0;
    }

    // The database's place and password come from the examination's connection string.
    const exam::ConnectionSettings settings =
        exam::parseConnectionString(exam::examConnectionString(QCoreApplication::applicationDirPath()));
    QString databasePath = settings.dataSource;
    bool demo = false, force = false, ifMissing = false, server = false, databaseGiven = false, asTable = false;
    QString passwordFile, newPasswordFile, examPasswordFile;
    QStringList words;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--db") || argument == QLatin1String("--password-file")
            || argument == QLatin1String("--new-password-file") || argument == QLatin1String("--exam-password-file")) {
            if (i + 1 >= arguments.size()) {
                say(stderr, QStringLiteral("%1 后面要写文件的路径。\n").arg(argument) + usage());
                return 2;
            }
            QString &value = argument == QLatin1String("--db")                  ? databasePath
                             : argument == QLatin1String("--password-file")     ? passwordFile
                             : argument == QLatin1String("--exam-password-file") ? examPasswordFile
                                                                                 : newPasswordFile;
            value = arguments.at(++i);
            databaseGiven = databaseGiven || argument == QLatin1String("--db");
        } else if (argument == QLatin1String("--password") || argument.startsWith(QLatin1String("--password="))
                   || argument == QLatin1String("-p")) {
            say(stderr, ostrelin::plainPasswordRefusal());
            return 2;
        } else if (argument == QLatin1String("--demo")) {
            demo = true;
        } else if (argument == QLatin1String("--force")) {
            force = true;
        } else if (argument == QLatin1String("--server")) {
            server = true;
        } else if (argument == QLatin1String("--table")) {
            asTable = true;
        } else if (argument == QLatin1String("--if-missing")) {
            ifMissing = true;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            say(stdout, usage());
            return 0;
        } else if (argument.startsWith(QLatin1String("--"))) {
            say(stderr, QStringLiteral("不认识的选项 %1\n").arg(argument) + usage());
            return 2;
        } else {
            words << argument;
        }
    }
    const QString command = words.value(0);
    // Where the connection setting points: the classroom server, or the file.
    const exam::ExamLocation configured =
        exam::examLocation(QCoreApplication::applicationDirPath(), databasePath, settings.password);
    // A file named with --db is used as it is; otherwise the setting decides. The
    // server commands always take the server from the setting, and a copy to it
    // the file from --db.
    const exam::ExamLocation location =
        databaseGiven ? exam::fileLocation(databasePath, settings.password) : configured;

    // Results an examination could not store go into the database at every command.
    auto deliverJournal = [&] { reportDelivery(exam::deliverJournalTo(location)); };

    auto demoFiles = [demo] {
        QList<ostrelin::DemoFile> files;
        if (demo) {
            files = {{ostrelin::ImportKind::Students, demoFile(QStringLiteral("students.csv"))},
                     {ostrelin::ImportKind::Judge, demoFile(QStringLiteral("judge.csv"))},
                     {ostrelin::ImportKind::Select, demoFile(QStringLiteral("select.csv"))}};
        }
        return files;
    };

    if (server || command == QLatin1String("copy") || (location.server && command == QLatin1String("init"))) {
        bool understood = false;
        const ostrelin::Outcome outcome = ostrelin::runServerCommand(words, configured, databasePath, settings.password,
                                                                     demoFiles(), passwordFile, examPasswordFile,
                                                                     platform::seams().now(), &understood);
        if (!understood) {
            say(stderr, outcome.message + QLatin1Char('\n') + usage());
            return 2;
        }
        const int exitCode = finish(outcome);
        deliverJournal();
        return exitCode;
    }

    if (command == QLatin1String("init") && words.size() == 1) {
        const bool exists = platform::checkFile(databasePath, -1).kind != platform::FileKind::Missing;
        if (ifMissing && exists) {
            // Something is there: it counts only when it really is a sound exam database.
            QString problem;
            std::unique_ptr<exam::ExamConnection> db = exam::openExamDatabase(databasePath, settings.password, &problem);
            if (!db) {
                say(stderr, problem + QStringLiteral("\n没有改动它。") + kRecovery);
                return 1;
            }
            say(stdout, QStringLiteral("已有考试数据库 %1，没有改动它。").arg(databasePath));
            if (QString problem; ostrelin::teacherPasswordState(*db, &problem) != ostrelin::PasswordCheck::Right)
                say(stderr, QStringLiteral("注意：") + problem);
            db.reset();
            deliverJournal();
            return 0;
        }
        if (exists && !force) {
            say(stderr, QStringLiteral("“%1”已经存在，没有改动它。要重新建立，请加 --force（旧文件会先另存为备份）。")
                            .arg(databasePath));
            return 1;
        }
        QString error;
        const std::optional<QString> hash = initPasswordHash(databasePath, settings.password, exists, passwordFile, &error);
        if (!hash) {
            say(stderr, error + QStringLiteral("\n没有建立数据库，也没有改动任何文件。"));
            return 1;
        }
        const int exitCode =
            finish(ostrelin::initDatabase(databasePath, settings.password, demoFiles(), force, *hash));
        deliverJournal();
        return exitCode;
    }

    const bool known = (command == QLatin1String("import") && words.size() == 3)
                       || (command == QLatin1String("export") && words.size() == 2)
                       || (command == QLatin1String("list") && words.size() == 1)
                       || (command == QLatin1String("password") && words.size() == 1);
    ostrelin::ImportKind kind = ostrelin::ImportKind::Students;
    if (!known || (command == QLatin1String("import") && !ostrelin::importKindFromName(words.at(1), &kind))) {
        say(stderr, usage());
        return 2;
    }

    // Checked before any work: a damaged, foreign or incomplete file is named
    // here, not discovered half-way through as an engine's message.
    QString error, notice;
    std::unique_ptr<exam::ExamConnection> db = exam::openExamLocation(location, &error, &notice);
    if (!notice.isEmpty())
        say(stderr, notice);
    if (!db) {
        const bool missing = platform::checkFile(databasePath, -1).kind == platform::FileKind::Missing;
        if (location.server)
            say(stderr, error);
        else
            say(stderr, error + QLatin1Char('\n')
                            + (missing ? QStringLiteral("还没有数据库时，先运行 ostrelin init。") : kRecovery));
        // The results waiting in the journal are shown only behind the teacher
        // password, which lives in the database: without it, only how many there are.
        const qsizetype pending = exam::pendingJournalEntries(location.journalName()).size();
        if (command == QLatin1String("list") && pending > 0)
            say(stderr, QStringLiteral("另有 %1 条成绩暂存在本机日志中，未交入数据库；数据库恢复后，用 ostrelin list"
                                       "（要教师密码）查看。")
                            .arg(pending));
        return 1;
    }
    // The exam computers' role reads no table: teachers' commands need the owner's.
    if (db->usesExamFunctions()) {
        say(stderr, QStringLiteral("连接设置用的是考试机的角色 %1，它不能读写成绩、题库和学生名单。"
                                   "管理命令请在教师的计算机上，用数据库主人的连接设置运行。")
                        .arg(QString::fromLatin1(exam::kExamRoleName)));
        return 1;
    }
    if (command == QLatin1String("password"))
        return changePassword(*db, passwordFile, newPasswordFile);

    // Results and answers are for teachers only: every other command reads or changes them.
    if (QString refused; !ostrelin::requireTeacherPassword(*db, passwordFile, platform::seams().now(), &refused)) {
        say(stderr, refused);
        return 1;
    }
    // Only once the teacher has signed in do waiting results go in: on this connection,
    // and only those the journal's code shows the program wrote.
    reportDelivery(exam::deliverJournal(*db));
    if (command == QLatin1String("import")) {
        platform::FileCheck check;
        const std::optional<QByteArray> bytes =
            platform::readRegularFile(words.at(2), ostrelin::MaxImportFileBytes, &check);
        if (!bytes) {
            QString why = platform::describeFileKind(check.kind);
            if (check.kind == platform::FileKind::TooLarge)
                why += QStringLiteral("（%1 字节，最多 %2 字节）").arg(check.size).arg(ostrelin::MaxImportFileBytes);
            say(stderr, QStringLiteral("读不了文件“%1”：%2。").arg(words.at(2), why));
            return 1;
        }
        return finish(ostrelin::importCsv(*db, kind, *bytes));
    }
    if (command == QLatin1String("export") && asTable) {
        // The results table as the teachers' window shows and exports it.
        ostrelin::GradeTable table(db.get());
        if (QString error; !table.select({}, {}, &error)) {
            say(stderr, error);
            return 1;
        }
        return finish(ostrelin::exportGradeTable(table, ostrelin::GradeCsv::Table, words.at(1)));
    }
    if (command == QLatin1String("export"))
        return finish(ostrelin::exportGrades(*db, words.at(1)));
    return finish(ostrelin::listGrades(*db));
}
