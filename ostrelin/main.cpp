// ostrelin: the exam-management program. It creates the exam database, fills it
// from CSV files and hands out the results; the examination only reads students
// and questions and appends results.
#include "ExamConnection.h"
#include "ExamSchema.h"
#include "ExamStatements.h"
#include "FileSafety.h"
#include "Ostrelin.h"
#include "ResultJournal.h"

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

// What a teacher can do about a database that exists but cannot be used.
const QString kRecovery = QStringLiteral(
    "恢复办法：运行 ostrelin init --demo --force（不要示例数据时去掉 --demo）建立新的考试数据库；"
    "原来的文件会先改名另存为 .bak 备份，不会被删除。有以前的 .bak 备份时，也可以把它改名为 KORVANE.mdb 换回来。");

const QString kUsage = QStringLiteral(
    "用法（考试数据库管理）：\n"
    "  ostrelin init [--demo] [--force] [--if-missing] [--db 文件]\n"
    "      建立加密的考试数据库；--demo 同时放入示例学生和题库。\n"
    "      数据库已存在时不改动它，除非加 --force（旧文件先另存为 .bak 备份）；\n"
    "      加 --if-missing 时，已存在就什么也不做并正常结束。\n"
    "  ostrelin import students|judge|select 文件.csv [--db 文件]\n"
    "      从 UTF-8 的 CSV 文件（第一行是表头）导入学生、判断题或选择题。\n"
    "      有一行不对就整个文件都不导入，并指出是第几行、为什么。\n"
    "      students: %1\n"
    "      judge:    %2\n"
    "      select:   %3\n"
    "  ostrelin export 文件.csv [--db 文件]    把成绩（tblGrade）导出为 CSV 文件\n"
    "  ostrelin list [--db 文件]               列出全部成绩\n"
    "不加 --db 时，数据库是程序所在文件夹下的 DataBase/KORVANE.mdb。");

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

} // namespace

int main(int argc, char *argv[])
{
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
    bool demo = false, force = false, ifMissing = false;
    QStringList words;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--db")) {
            if (i + 1 >= arguments.size()) {
                say(stderr, QStringLiteral("--db 后面要写数据库文件的路径。\n") + usage());
                return 2;
            }
            databasePath = arguments.at(++i);
        } else if (argument == QLatin1String("--demo")) {
            demo = true;
        } else if (argument == QLatin1String("--force")) {
            force = true;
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

    // Results an examination could not store go into the database at every command.
    auto deliverJournal = [&] {
        const exam::DeliveryReport delivery = exam::deliverJournalTo(databasePath, settings.password);
        if (delivery.delivered > 0)
            say(stderr, QStringLiteral("已把本机日志中暂存的 %1 条成绩交入数据库。").arg(delivery.delivered));
        if (delivery.pending > 0)
            say(stderr, QStringLiteral("还有 %1 条成绩暂存在本机日志中，未能交入数据库：%2")
                            .arg(delivery.pending)
                            .arg(delivery.error));
    };

    if (command == QLatin1String("init") && words.size() == 1) {
        if (ifMissing && platform::checkFile(databasePath, -1).kind != platform::FileKind::Missing) {
            // Something is there: it counts only when it really is a sound exam database.
            QString problem;
            if (!exam::openExamDatabase(databasePath, settings.password, &problem)) {
                say(stderr, problem + QStringLiteral("\n没有改动它。") + kRecovery);
                return 1;
            }
            say(stdout, QStringLiteral("已有考试数据库 %1，没有改动它。").arg(databasePath));
            deliverJournal();
            return 0;
        }
        QList<ostrelin::DemoFile> files;
        if (demo) {
            files = {{ostrelin::ImportKind::Students, demoFile(QStringLiteral("students.csv"))},
                     {ostrelin::ImportKind::Judge, demoFile(QStringLiteral("judge.csv"))},
                     {ostrelin::ImportKind::Select, demoFile(QStringLiteral("select.csv"))}};
        }
        const int exitCode = finish(ostrelin::initDatabase(databasePath, settings.password, files, force));
        deliverJournal();
        return exitCode;
    }

    const bool known = (command == QLatin1String("import") && words.size() == 3)
                       || (command == QLatin1String("export") && words.size() == 2)
                       || (command == QLatin1String("list") && words.size() == 1);
    ostrelin::ImportKind kind = ostrelin::ImportKind::Students;
    if (!known || (command == QLatin1String("import") && !ostrelin::importKindFromName(words.at(1), &kind))) {
        say(stderr, usage());
        return 2;
    }

    deliverJournal();
    // Checked before any work: a damaged, foreign or incomplete file is named
    // here, not discovered half-way through as an engine's message.
    QString error;
    std::unique_ptr<exam::ExamConnection> db = exam::openExamDatabase(databasePath, settings.password, &error);
    if (!db) {
        const bool missing = platform::checkFile(databasePath, -1).kind == platform::FileKind::Missing;
        say(stderr, error + QLatin1Char('\n')
                        + (missing ? QStringLiteral("还没有数据库时，先运行 ostrelin init。") : kRecovery));
        const QString pending = ostrelin::pendingResultsText(databasePath, nullptr);
        if (command == QLatin1String("list") && !pending.isEmpty())
            say(stdout, pending);
        return 1;
    }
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
    if (command == QLatin1String("export"))
        return finish(ostrelin::exportGrades(*db, words.at(1)));
    return finish(ostrelin::listGrades(*db));
}
