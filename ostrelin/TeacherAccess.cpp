/*
 * Reads the teacher password for command-line tools, either from the first line of a named file or
 * from the terminal with echo off, and gates guarded commands on it. readPassword picks the
 * source. readNewPassword asks twice and applies newPasswordProblem. requireTeacherPassword checks
 * the record and the wait before it prompts, then passes the password to checkTeacherPassword,
 * which counts the attempt. The hidden read shares savedTerminal and echoOff with the SIGINT
 * handler, so an interrupt at the prompt restores echo.
 */
#include "TeacherAccess.h"

#include "exam/ExamConnection.h"
#include "platform/FileSafety.h"
#include "TeacherPassword.h"

#include <QStringDecoder>

#include <csignal>
#include <cstdio>
#include <string>

#include <termios.h>
#include <unistd.h>

namespace ostrelin {

namespace {

// The terminal's settings while echo is off, put back by the interrupt handler
// too, so Ctrl+C at the prompt does not leave a terminal that shows nothing typed.
struct termios savedTerminal;
// Volatile sig_atomic_t, so the handler sees a value written outside it; it is 1 only while the
// quiet settings are in force.
volatile std::sig_atomic_t echoOff = 0;

extern "C" void restoreTerminalAndStop(int signal)
{
    if (echoOff)
        ::tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
    // Resetting to the default action and raising again ends the process as a plain interrupt
    // would, after the terminal is restored.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// One line typed on the terminal without echo; nullopt at end of input. Echo goes
// off (and what was typed before is dropped) before the prompt shows, so nothing
// typed after the prompt is lost or shown.
std::optional<QString> readHiddenLine(const QString &prompt)
{
    // tcgetattr fails when standard input is not a terminal; the settings and the handler are then
    // left alone and the line is read as it comes.
    const bool terminal = ::tcgetattr(STDIN_FILENO, &savedTerminal) == 0;
    void (*previousInterrupt)(int) = SIG_DFL;
    if (terminal) {
        struct termios quiet = savedTerminal;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // ECHONL still echoes the typed newline, so the next output starts on a fresh line.
        quiet.c_lflag |= ECHONL;
        previousInterrupt = std::signal(SIGINT, restoreTerminalAndStop);
        echoOff = 1;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::fputs(prompt.toUtf8().constData(), stderr);
    std::fflush(stderr);
    std::string line;
    // Stays true only when end of input comes before any character: "abc" then end of input gives
    // "abc", and a bare newline gives an empty string.
    bool ended = true;
    for (int c = std::fgetc(stdin); c != EOF; c = std::fgetc(stdin)) {
        if (c == '\n') {
            ended = false;
            break;
        }
        line.push_back(char(c));
        ended = false;
    }
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
        echoOff = 0;
        // The handler is put back only after echo is restored and echoOff cleared.
        std::signal(SIGINT, previousInterrupt);
    }
    if (ended)
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    const QString text = QString::fromUtf8(line.data(), qsizetype(line.size()));
    // Overwrites the byte copy; the returned QString keeps the text.
    std::fill(line.begin(), line.end(), '\0');
    return text;
}

std::optional<QString> readPasswordFile(const QString &file, QString *error)
{
    platform::FileCheck check;
    const std::optional<QByteArray> bytes = platform::readRegularFile(file, MaxPasswordFileBytes, &check);
    if (!bytes) {
        *error = QStringLiteral("读不了密码文件“%1”：%2。").arg(file, platform::describeFileKind(check.kind));
        return std::nullopt;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(*bytes);
    if (utf8.hasError()) {
        *error = QStringLiteral("密码文件“%1”不是 UTF-8 文字。").arg(file);
        return std::nullopt;
    }
    // A leading byte order mark would otherwise become the password's first character.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Only the first line counts: "secret\r\nmore" gives "secret".
    QString line = text.section(QLatin1Char('\n'), 0, 0);
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    if (line.isEmpty()) {
        *error = QStringLiteral("密码文件“%1”的第一行是空的，应当是教师密码。").arg(file);
        return std::nullopt;
    }
    return line;
}

} // namespace

QString plainPasswordRefusal()
{
    return QStringLiteral(
        "不能在命令行上直接写教师密码：同一台计算机上的其他用户能在进程列表里看到它，shell 也会把它记在历史记录里。"
        "请不加这个选项，在终端上输入密码（不显示）；脚本里请用 --password-file 文件（文件第一行是密码，"
        "建议用 chmod 600 让别人读不到这个文件）。");
}

std::optional<QString> readPassword(const QString &file, const QString &prompt, bool twice, QString *error)
{
    if (!file.isEmpty())
        return readPasswordFile(file, error);
    if (!::isatty(STDIN_FILENO)) {
        *error = QStringLiteral("要输入教师密码，但没有终端可以输入。在脚本里请用 --password-file 文件（文件第一行是密码）。");
        return std::nullopt;
    }
    const std::optional<QString> first = readHiddenLine(prompt);
    if (!first) {
        *error = QStringLiteral("没有输入教师密码。");
        return std::nullopt;
    }
    if (twice) {
        const std::optional<QString> second = readHiddenLine(QStringLiteral("再输入一次："));
        // End of input at the second prompt is reported as a mismatch too.
        if (!second || *second != *first) {
            *error = QStringLiteral("两次输入的教师密码不一样。");
            return std::nullopt;
        }
    }
    return first;
}

std::optional<QString> readNewPassword(const QString &file, QString *error)
{
    std::optional<QString> password = readPassword(
        file, QStringLiteral("新的教师密码（至少 %1 个字符，输入时不显示）：").arg(MinPasswordLength), true, error);
    if (!password)
        return std::nullopt;
    if (const QString problem = newPasswordProblem(*password); !problem.isEmpty()) {
        *error = problem;
        return std::nullopt;
    }
    return password;
}

bool requireTeacherPassword(exam::ExamConnection &db, const QString &file, const QDateTime &now, QString *error)
{
    // A record that is missing or altered refuses with what to do (restore from a
    // backup); it never leads to a new password being set.
    if (teacherPasswordState(db, error) != PasswordCheck::Right)
        return false;
    // Checked before prompting, so nobody types a password that would be refused unchecked.
    if (const qint64 wait = remainingWaitMs(db, now); wait > 0) {
        *error = waitMessage(wait);
        return false;
    }
    const std::optional<QString> password = readPassword(file, QStringLiteral("教师密码："), false, error);
    if (!password)
        return false;
    // checkTeacherPassword reads the wait again inside its own transaction, so an attempt made
    // meanwhile is still counted.
    const SignInResult result = checkTeacherPassword(db, *password, now);
    if (result.check == PasswordCheck::Right)
        return true;
    *error = result.message;
    return false;
}

} // namespace ostrelin
