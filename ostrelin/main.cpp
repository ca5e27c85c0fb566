// ostrelin: the exam-management program. It creates the exam database, fills it
// from CSV files and hands out the results; the examination only reads students
// and questions and appends results. Whatever reads answers or results or changes
// the database first asks for the teacher password (TeacherAccess.h).
//
// Each command is a row of Commands: its name, its options, its lines of the usage
// and the function that runs it. main parses the line, finds the row and runs it.
#include "DatabaseCopy.h"
#include "DatabaseCreation.h"
#include "Grades.h"
#include "Import.h"
#include "PrintableText.h"
#include "ResultsExport.h"
#include "ResultsList.h"
#include "TeacherAccess.h"
#include "TeacherPassword.h"
#include "exam/ExamConnection.h"
#include "exam/ExamLocation.h"
#include "exam/ExamSchema.h"
#include "exam/ExamServerRole.h"
#include "exam/ExamStatements.h"
#include "exam/ResultJournal.h"
#include "ostrelin/window/frmOstrelin.h"
#include "platform/FileSafety.h"
#include "platform/Seams.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <limits>
#include <optional>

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
const QString Recovery = QStringLiteral(
    "恢复办法：运行 ostrelin init --demo --force（不要示例数据时去掉 --demo）建立新的考试数据库；"
    "原来的文件会先改名另存为 .bak 备份，不会被删除。有以前的 .bak 备份时，也可以把它改名为 KORVANE.mdb 换回来。");

// What a command line gave the command it names.
struct Invocation {
    QStringList words;                   // the command and its arguments, the options taken out
    exam::ConnectionSettings settings;   // the examination's connection string
    QString databasePath;                // --db, else the file the connection string names
    // Where the connection setting points: the classroom server, or the file. The
    // server commands always take the server from it, and a copy to it the file from --db.
    exam::ExamLocation configured;
    // Where the other commands work: a file named with --db as it is, else `configured`.
    exam::ExamLocation location;
    QString passwordFile, newPasswordFile, examPasswordFile;
    bool demo = false, force = false, ifMissing = false, server = false, asTable = false;
};

struct Command {
    QString name;            // the first word
    bool onServer = false;   // works on the classroom server: the rows --server chooses from
    QStringList options;     // what it takes beside --db and --password-file
    QString help;            // its lines of the usage
    int (*run)(const Invocation &);
};

int runInit(const Invocation &call);
int runImport(const Invocation &call);
int runExport(const Invocation &call);
int runList(const Invocation &call);
int runPassword(const Invocation &call);
int runOnServer(const Invocation &call);

const QString UsageTitle = QStringLiteral("用法（考试数据库管理）：\n");

// How the teacher password is given, between the commands on the file and those on
// the server.
const QString PasswordNote = QStringLiteral(
    "import、export、list 和 password 都要教师密码（成绩和答案只给老师看）。密码在终端上输入，\n"
    "不显示；脚本里用 --password-file 文件（文件第一行是密码；init 建立新数据库时是新密码，\n"
    "--force 盖过有教师密码的数据库时是它现在的密码）。\n"
    "不能在命令行上直接写密码。\n");

const QString WhichDatabase = QStringLiteral(
    "不加 --db 时，数据库是程序所在文件夹下的 DataBase/KORVANE.mdb；\n"
    "有连接设置 DataBase/server.conf（或环境变量 PELLINOR_EXAM_SERVER）时，是其中的考试数据库服务器。");

const Command Commands[] = {
    {QStringLiteral("init"), false, {QStringLiteral("demo"), QStringLiteral("force"), QStringLiteral("if-missing")},
     QStringLiteral(
         "  ostrelin init [--demo] [--force] [--if-missing] [--db 文件]\n"
         "      建立加密的考试数据库，并设定教师密码（输入两次）；--demo 同时放入示例学生和题库。\n"
         "      数据库已存在时不改动它，除非加 --force（要现有数据库的教师密码，新数据库沿用它；\n"
         "      旧文件先另存为 .bak 备份）；加 --if-missing 时，已存在就什么也不做并正常结束。\n"),
     runInit},
    {QStringLiteral("import"), false, {},
     QStringLiteral(
         "  ostrelin import students|judge|select 文件.csv [--db 文件]\n"
         "      从 UTF-8 的 CSV 文件（第一行是表头）导入学生、判断题或选择题。\n"
         "      有一行不对就整个文件都不导入，并指出是第几行、为什么。\n"
         "      students: %1\n"
         "      judge:    %2\n"
         "      select:   %3\n"),
     runImport},
    {QStringLiteral("export"), false, {QStringLiteral("table")},
     QStringLiteral(
         "  ostrelin export [--table] 文件.csv [--db 文件]\n"
         "      把成绩导出为 CSV 文件：不加 --table 时是 tblGrade 原样的七列（Grade_Id、Student_Id…Remark）；\n"
         "      加 --table 时是“成绩表”，与考核管理窗口“成绩”页导出的相同（学号、姓名、各部分成绩分列、总分）。\n"),
     runExport},
    {QStringLiteral("list"), false, {}, QStringLiteral("  ostrelin list [--db 文件]               列出全部成绩\n"),
     runList},
    {QStringLiteral("password"), false, {QStringLiteral("new-password-file")},
     QStringLiteral("  ostrelin password [--db 文件] [--new-password-file 文件]   更改教师密码\n"), runPassword},
    {QStringLiteral("init"), true, {QStringLiteral("server"), QStringLiteral("demo"), QStringLiteral("exam-password-file")},
     QStringLiteral(
         "  ostrelin init --server [--demo] [--exam-password-file 文件]\n"
         "      在连接设置指定的考试数据库服务器上建表，设定教师密码，并建立考试机用的角色 pellinor_exam\n"
         "      （它的密码输入两次，或写在 --exam-password-file 文件的第一行）；服务器上已经有表时不改动表，\n"
         "      凭教师密码重新设好考试机用的角色和它的密码。\n"),
     runOnServer},
    {QStringLiteral("copy"), true, {},
     QStringLiteral(
         "  ostrelin copy to-server [--db 文件]     把数据库文件的全部内容复制到服务器（服务器上须还没有考生、题目和成绩）\n"
         "  ostrelin copy to-file 新文件            把服务器上的全部内容复制到一个新的数据库文件\n"),
     runOnServer},
};

// Options that name a file; every other option is a switch.
const QStringList FileOptions = {QStringLiteral("db"), QStringLiteral("password-file"),
                                  QStringLiteral("new-password-file"), QStringLiteral("exam-password-file")};

QString usage()
{
    QString text = UsageTitle;
    for (const Command &command : Commands)
        text += command.onServer ? QString() : command.help;
    text += PasswordNote;
    for (const Command &command : Commands)
        text += command.onServer ? command.help : QString();
    return (text + WhichDatabase)
        .arg(ostrelin::importHeader(ostrelin::ImportKind::Students),
             ostrelin::importHeader(ostrelin::ImportKind::Judge),
             ostrelin::importHeader(ostrelin::ImportKind::Select));
}

int usageError()
{
    say(stderr, usage());
    return 2;
}

// The row a command line runs: the one its first word names. With --server the line
// is for the classroom server: a name without a server row goes to the server's init,
// which answers with the server commands' usage.
const Command *commandFor(const QString &name, bool server)
{
    for (const Command &command : Commands) {
        if (command.name == name && (!server || command.onServer))
            return &command;
    }
    for (const Command &command : Commands) {
        if (server && command.options.contains(QStringLiteral("server")))
            return &command;
    }
    return nullptr;
}

// Reads the command line into *call; the exit code when it cannot be run (a usage
// error told, or the usage asked for). A password is never taken from the command
// line itself: everyone on the computer could read it in the process list.
std::optional<int> parseCommandLine(const QStringList &arguments, Invocation *call)
{
    QCommandLineParser parser;
    QStringList options = FileOptions;
    for (const Command &command : Commands) {
        for (const QString &option : command.options) {
            if (!options.contains(option))
                options << option;
        }
    }
    for (const QString &option : options)
        parser.addOption(FileOptions.contains(option) ? QCommandLineOption(option, QString(), QStringLiteral("file"))
                                                       : QCommandLineOption(option));
    const QCommandLineOption help(QStringLiteral("help"));
    const QCommandLineOption plainPassword(QStringLiteral("password"));
    parser.addOption(help);
    parser.addOption(plainPassword);

    // An option starts with two dashes; -h and -p are the short forms of --help and
    // --password. Any other word is a word, one with a single dash too ("-out.csv" is
    // a file name): the words go to the parser after "--", so it takes none for an option.
    auto longForm = [](const QString &argument) {
        return argument == QLatin1String("-h")   ? QStringLiteral("--help")
               : argument == QLatin1String("-p") ? QStringLiteral("--password")
                                                 : argument;
    };
    auto isOption = [&](const QString &argument) { return longForm(argument).startsWith(QLatin1String("--")); };
    QStringList optionWords{arguments.first()}, words;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (!isOption(arguments.at(i))) {
            words << arguments.at(i);
            continue;
        }
        optionWords << longForm(arguments.at(i));
        // A file option's file is the next word, whatever it looks like.
        if (FileOptions.contains(arguments.at(i).mid(2)) && i + 1 < arguments.size())
            optionWords << arguments.at(++i);
    }
    parser.parse(optionWords + QStringList{QStringLiteral("--")} + words);

    // What stops the line is told in the order it was written, the first of: a request
    // for the usage, a password on the line, an option not known (or one given its
    // value after "=": "--demo=1"), a file option with no file after it.
    const QStringList unknown = parser.unknownOptionNames();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (!isOption(argument))
            continue;
        const QString name = longForm(argument).mid(2).section(QLatin1Char('='), 0, 0);
        const bool valued = argument.contains(QLatin1Char('='));
        if (help.names().contains(name) && !valued) {
            say(stdout, usage());
            return 0;
        }
        if (plainPassword.names().contains(name)) {
            say(stderr, ostrelin::plainPasswordRefusal());
            return 2;
        }
        if (name.isEmpty() || valued || unknown.contains(name)) {
            say(stderr, QStringLiteral("不认识的选项 %1\n").arg(argument) + usage());
            return 2;
        }
        if (FileOptions.contains(name) && ++i >= arguments.size()) {
            say(stderr, QStringLiteral("%1 后面要写文件的路径。\n").arg(argument) + usage());
            return 2;
        }
    }

    call->words = parser.positionalArguments();
    call->settings = exam::parseConnectionString(exam::examConnectionString(QCoreApplication::applicationDirPath()));
    const QString db = QStringLiteral("db");
    call->databasePath = parser.isSet(db) ? parser.value(db) : call->settings.dataSource;
    call->passwordFile = parser.value(QStringLiteral("password-file"));
    call->newPasswordFile = parser.value(QStringLiteral("new-password-file"));
    call->examPasswordFile = parser.value(QStringLiteral("exam-password-file"));
    call->demo = parser.isSet(QStringLiteral("demo"));
    call->force = parser.isSet(QStringLiteral("force"));
    call->ifMissing = parser.isSet(QStringLiteral("if-missing"));
    call->server = parser.isSet(QStringLiteral("server"));
    call->asTable = parser.isSet(QStringLiteral("table"));
    call->configured =
        exam::examLocation(QCoreApplication::applicationDirPath(), call->databasePath, call->settings.password);
    call->location = parser.isSet(db) ? exam::fileLocation(call->databasePath, call->settings.password) : call->configured;
    return std::nullopt;
}

QByteArray demoFile(const QString &name)
{
    QFile file(QStringLiteral(":/ostrelin/demo/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<ostrelin::DemoFile> demoFiles(const Invocation &call)
{
    if (!call.demo)
        return {};
    return {{ostrelin::ImportKind::Students, demoFile(QStringLiteral("students.csv"))},
            {ostrelin::ImportKind::Judge, demoFile(QStringLiteral("judge.csv"))},
            {ostrelin::ImportKind::Select, demoFile(QStringLiteral("select.csv"))}};
}

int finish(const ostrelin::Outcome &outcome)
{
    say(outcome.ok ? stdout : stderr, outcome.message);
    return outcome.ok ? 0 : 1;
}

// Results an examination could not store go into the database at every command.
void deliverWaitingResults(const Invocation &call)
{
    reportDelivery(exam::deliverJournalTo(call.location));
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

// `ostrelin init`, `init --server`, and `copy`: on the classroom server.
int runOnServer(const Invocation &call)
{
    bool understood = false;
    const ostrelin::Outcome outcome = ostrelin::runServerCommand(
        call.words, call.configured, call.databasePath, call.settings.password, demoFiles(call), call.passwordFile,
        call.examPasswordFile, platform::seams().now(), &understood);
    if (!understood) {
        say(stderr, outcome.message + QLatin1Char('\n') + usage());
        return 2;
    }
    const int exitCode = finish(outcome);
    deliverWaitingResults(call);
    return exitCode;
}

// `ostrelin init`: a new database file, or, where the connection setting names the
// classroom server, the tables there.
int runInit(const Invocation &call)
{
    if (call.location.server)
        return runOnServer(call);
    if (call.words.size() != 1)
        return usageError();
    const QString &path = call.databasePath;
    const bool exists = platform::checkFile(path, -1).kind != platform::FileKind::Missing;
    if (call.ifMissing && exists) {
        // Something is there: it counts only when it really is a sound exam database.
        QString problem;
        std::unique_ptr<exam::ExamConnection> db = exam::openExamDatabase(path, call.settings.password, &problem);
        if (!db) {
            say(stderr, problem + QStringLiteral("\n没有改动它。") + Recovery);
            return 1;
        }
        say(stdout, QStringLiteral("已有考试数据库 %1，没有改动它。").arg(path));
        if (QString problem; ostrelin::teacherPasswordState(*db, &problem) != ostrelin::PasswordCheck::Right)
            say(stderr, QStringLiteral("注意：") + problem);
        db.reset();
        deliverWaitingResults(call);
        return 0;
    }
    if (exists && !call.force) {
        say(stderr, QStringLiteral("“%1”已经存在，没有改动它。要重新建立，请加 --force（旧文件会先另存为备份）。").arg(path));
        return 1;
    }
    QString error;
    const std::optional<QString> hash =
        initPasswordHash(path, call.settings.password, exists, call.passwordFile, &error);
    if (!hash) {
        say(stderr, error + QStringLiteral("\n没有建立数据库，也没有改动任何文件。"));
        return 1;
    }
    const int exitCode = finish(ostrelin::initDatabase(path, call.settings.password, demoFiles(call), call.force, *hash));
    deliverWaitingResults(call);
    return exitCode;
}

// The database a teachers' command works on, checked before any work: a damaged,
// foreign or incomplete file is named here, not discovered half-way through as an
// engine's message. Null once the reason is told.
std::unique_ptr<exam::ExamConnection> openForTeacher(const Invocation &call)
{
    QString error, notice;
    std::unique_ptr<exam::ExamConnection> db = exam::openExamLocation(call.location, &error, &notice);
    if (!notice.isEmpty())
        say(stderr, notice);
    if (!db) {
        const bool missing = platform::checkFile(call.databasePath, -1).kind == platform::FileKind::Missing;
        if (call.location.server)
            say(stderr, error);
        else
            say(stderr, error + QLatin1Char('\n')
                            + (missing ? QStringLiteral("还没有数据库时，先运行 ostrelin init。") : Recovery));
        // The results waiting in the journal are shown only behind the teacher
        // password, which lives in the database: without it, only how many there are.
        const qsizetype pending = exam::pendingJournalEntries(call.location.journalName()).size();
        if (call.words.value(0) == QLatin1String("list") && pending > 0)
            say(stderr, QStringLiteral("另有 %1 条成绩暂存在本机日志中，未交入数据库；数据库恢复后，用 ostrelin list"
                                       "（要教师密码）查看。")
                            .arg(pending));
        return nullptr;
    }
    // The exam computers' role reads no table: teachers' commands need the owner's.
    if (db->usesExamFunctions()) {
        say(stderr, QStringLiteral("连接设置用的是考试机的角色 %1，它不能读写成绩、题库和学生名单。"
                                   "管理命令请在教师的计算机上，用数据库主人的连接设置运行。")
                        .arg(QString::fromLatin1(exam::ExamRoleName)));
        return nullptr;
    }
    return db;
}

// Results and answers are for teachers only: the teacher password first. Only once
// the teacher has signed in do waiting results go in: on this connection, and only
// those the journal's code shows the program wrote. Null once the reason is told.
std::unique_ptr<exam::ExamConnection> signInTeacher(const Invocation &call)
{
    std::unique_ptr<exam::ExamConnection> db = openForTeacher(call);
    if (!db)
        return nullptr;
    if (QString refused; !ostrelin::requireTeacherPassword(*db, call.passwordFile, platform::seams().now(), &refused)) {
        say(stderr, refused);
        return nullptr;
    }
    reportDelivery(exam::deliverJournal(*db));
    return db;
}

int runImport(const Invocation &call)
{
    ostrelin::ImportKind kind = ostrelin::ImportKind::Students;
    if (call.words.size() != 3 || !ostrelin::importKindFromName(call.words.at(1), &kind))
        return usageError();
    const std::unique_ptr<exam::ExamConnection> db = signInTeacher(call);
    if (!db)
        return 1;
    const QString &file = call.words.at(2);
    platform::FileCheck check;
    const std::optional<QByteArray> bytes = platform::readRegularFile(file, ostrelin::MaxImportFileBytes, &check);
    if (!bytes) {
        QString why = platform::describeFileKind(check.kind);
        if (check.kind == platform::FileKind::TooLarge)
            why += QStringLiteral("（%1 字节，最多 %2 字节）").arg(check.size).arg(ostrelin::MaxImportFileBytes);
        say(stderr, QStringLiteral("读不了文件“%1”：%2。").arg(file, why));
        return 1;
    }
    return finish(ostrelin::importCsv(*db, kind, *bytes));
}

int runExport(const Invocation &call)
{
    if (call.words.size() != 2)
        return usageError();
    const std::unique_ptr<exam::ExamConnection> db = signInTeacher(call);
    if (!db)
        return 1;
    if (!call.asTable)
        return finish(ostrelin::exportGrades(*db, call.words.at(1)));
    // The results table as the teachers' window shows and exports it.
    ostrelin::GradeTable table(db.get());
    if (QString error; !table.select({}, {}, &error)) {
        say(stderr, error);
        return 1;
    }
    return finish(ostrelin::exportGradeTable(table, ostrelin::GradeCsv::Table, call.words.at(1)));
}

int runList(const Invocation &call)
{
    if (call.words.size() != 1)
        return usageError();
    const std::unique_ptr<exam::ExamConnection> db = signInTeacher(call);
    return db ? finish(ostrelin::listGrades(*db)) : 1;
}

// `ostrelin password`: the current teacher password, then the new one twice. A
// database without a sound password record refuses: a password set there would be
// set by whoever came first.
int runPassword(const Invocation &call)
{
    if (call.words.size() != 1)
        return usageError();
    const std::unique_ptr<exam::ExamConnection> db = openForTeacher(call);
    if (!db)
        return 1;
    QString error;
    const QDateTime now = platform::seams().now();
    if (ostrelin::teacherPasswordState(*db, &error) != ostrelin::PasswordCheck::Right) {
        say(stderr, error + QStringLiteral("\n没有改动教师密码。"));
        return 1;
    }
    if (const qint64 wait = ostrelin::remainingWaitMs(*db, now); wait > 0) {
        say(stderr, ostrelin::waitMessage(wait) + QStringLiteral("\n没有改动教师密码。"));
        return 1;
    }
    const std::optional<QString> typed =
        ostrelin::readPassword(call.passwordFile, QStringLiteral("现在的教师密码："), false, &error);
    if (!typed) {
        say(stderr, error + QStringLiteral("\n没有改动教师密码。"));
        return 1;
    }
    // Told before a new password is asked for.
    const ostrelin::SignInResult checked = ostrelin::checkTeacherPassword(*db, *typed, now);
    if (checked.check != ostrelin::PasswordCheck::Right) {
        say(stderr, checked.message + QStringLiteral("\n没有改动教师密码。"));
        return 1;
    }
    const std::optional<QString> next = ostrelin::readNewPassword(call.newPasswordFile, &error);
    if (!next) {
        say(stderr, error + QStringLiteral("\n没有改动教师密码。"));
        return 1;
    }
    const QString problem = ostrelin::changeTeacherPassword(*db, *typed, *next, platform::seams().now());
    if (!problem.isEmpty()) {
        say(stderr, problem);
        return 1;
    }
    say(stdout, QStringLiteral("已更改考试数据库“%1”的教师密码。").arg(db->path()));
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
    if (application.arguments().size() <= 1) {
        say(stdout, usage());
        return 0;
    }
    Invocation call;
    if (const std::optional<int> exitCode = parseCommandLine(application.arguments(), &call))
        return *exitCode;
    const Command *command = commandFor(call.words.value(0), call.server);
    return command ? command->run(call) : usageError();
}
