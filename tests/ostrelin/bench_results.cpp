// Benchmark, not part of CI: the teachers' window over 100,000 results (about thirty
// computer rooms over ten years), offscreen. A child process makes the database
// (12,000 students, results on 2,500 exam days with the grading's remarks); this
// process then measures, as a teacher meets them after the sign-in: the window built
// and its results tab painted; typing a student number into the filter, a key at a
// time; a name filter; ordering by date, name, total and a section; scrolling to the
// end. Prints each time and the peak resident memory of this process.
//
//   build/tests/bin/bench_results [rows]
#include "exam/ExamConnection.h"
#include "exam/ExamLocation.h"
#include "exam/ExamSchema.h"
#include "exam/ExamStatements.h"
#include "ostrelin/window/GradesModel.h"
#include "ostrelin/window/GradesTab.h"
#include "ostrelin/Import.h"
#include "ostrelin/window/frmOstrelin.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <ctime>

namespace {

// Both the child that makes the file and this process, when it opens the file, read this value, so
// the two sides must use the same one.
const QString DatabasePassword = QStringLiteral("prawdukelm");

// Runs one statement and prints it with the connection's message on stderr when it fails. make()
// ignores this result for each insert, so a failed row is reported and the run goes on; only the
// commit decides the exit status.
bool run(exam::ExamConnection &db, const QString &sql, const QVariantList &parameters = {})
{
    const exam::SqlOutcome outcome = db.execute(sql, parameters);
    if (!outcome.ok())
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(outcome.message));
    return outcome.ok();
}

// Builds the grading's remark with the nine section scores in this order. The full marks in the
// text (60, 120, 120, 75, 225, 180, 75, 50, 50) are those of fullMarks in make(), and they add up
// to the 955 stored as the paper's total.
QString remarkOf(const std::array<int, 9> &s)
{
    return QStringLiteral("考试各个部分成绩：行星齿轮装配（%1分/60分）C2总成装配（%2分/120分）差速器装配（%3分/120分）"
                          "C4总成装配（%4分/75分）C1C3总成装配（%5分/225分）总成装配（%6分/180分）变矩器装配（%7分/75分）"
                          "判断题（%8分/50分）选择题（%9分/50分）")
        .arg(s[0]).arg(s[1]).arg(s[2]).arg(s[3]).arg(s[4]).arg(s[5]).arg(s[6]).arg(s[7]).arg(s[8]);
}

int make(const QString &path, int rows)
{
    QString error;
    std::unique_ptr<exam::ExamConnection> db = exam::ExamConnection::create(path, DatabasePassword, &error);
    if (!db || !exam::createExamTables(*db, &error)) {
        std::fprintf(stderr, "cannot make %s: %s\n", qPrintable(path), qPrintable(error));
        return 1;
    }
    // A fixed seed, so every run makes the same names, students and scores, and timings from
    // different runs can be compared.
    QRandomGenerator random(2026);
    const QStringList family{"王", "李", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴", "徐", "孙", "马", "朱", "胡", "郭"};
    const QStringList given{"浩然", "思琪", "子轩", "雨桐", "俊杰", "欣怡", "宇航", "梓涵", "明轩", "佳怡", "志强", "雅婷"};
    constexpr int Students = 12000;
    run(*db, QStringLiteral("begin"));
    // A student number is the year group and a four-digit serial, 1,200 students a year from 2016:
    // s = 1201 gives 20170002.
    for (int s = 0; s < Students; ++s)
        run(*db, QStringLiteral("insert into tblStudent values(?, ?, 'pw1234')"),
            {QStringLiteral("%1%2").arg(2016 + s / 1200).arg(s % 1200 + 1, 4, 10, QLatin1Char('0')),
             family.at(random.bounded(family.size())) + given.at(random.bounded(given.size()))});
    // Results per exam day: 100,000 rows give 40 a day over 2,500 days. Fewer than 2,500 rows give
    // one a day and fewer days.
    const int perDay = std::max(1, rows / 2500);
    const int fullMarks[9] = {60, 120, 120, 75, 225, 180, 75, 50, 50};
    for (int r = 0; r < rows; ++r) {
        const int day = r / perDay;
        // Spreads the 2,500 days over ten years in integer steps: day 250 lands 250 * 3650 / 2500
        // = 365 days after 2016-09-01.
        const QDate date = QDate(2016, 9, 1).addDays(day * 365 * 10 / 2500);
        // Every 250 days belong to one year group, so days 250 to 499 draw from students 1200 to
        // 2399, numbered 20170001 to 20171200.
        const int student = (day / 250) * 1200 + random.bounded(1200);
        std::array<int, 9> scores{};
        int total = 0;
        // bounded() leaves out its upper end, hence the +1. A section scores from 0 to its full
        // marks, so a total lies between 0 and 955.
        for (int k = 0; k < 9; ++k)
            total += scores[k] = random.bounded(fullMarks[k] + 1);
        // The key is the date and a serial within the day, from CJ-2016-09-01-1 to
        // CJ-2016-09-01-40 at 40 a day. Days step by more than one calendar day, so keys do not
        // repeat.
        run(*db,
            QStringLiteral("insert into tblGrade(Grade_Id,Student_Id,ExamPaper_Id,Test_Date,ExamPaperSumGrade,"
                           "TestSumGrade,Remark) values(?, ?, '01', ?, 955, ?, ?)"),
            {QStringLiteral("CJ-%1-%2").arg(date.toString(Qt::ISODate)).arg(r % perDay + 1),
             QStringLiteral("%1%2").arg(2016 + student / 1200).arg(student % 1200 + 1, 4, 10, QLatin1Char('0')),
             date.toString(Qt::ISODate), total, remarkOf(scores)});
    }
    return run(*db, QStringLiteral("commit")) ? 0 : 1;
}

// Peak resident memory of this process, in MB.
double peakMegabytes()
{
    // Linux only. VmHWM is the resident high-water mark in kB, so "VmHWM:   204800 kB" gives 200.
    // The result is -1 when the file or the line is missing.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return -1;
}

// CPU time this process has used, in milliseconds: on a machine shared with other
// work the wall clock also counts the others' turns.
double cpuMilliseconds()
{
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return used.tv_sec * 1000.0 + used.tv_nsec / 1e6;
}

// Runs `step`, then lets the window paint; "N ms (CPU M ms)" for both.
template <typename Step>
QByteArray timed(QWidget *window, Step step)
{
    // Both clocks start before the step and stop after the paint, so each time covers the model's
    // work and the redraw it causes.
    QElapsedTimer clock;
    clock.start();
    const double cpu = cpuMilliseconds();
    step();
    // repaint() paints at once; processEvents() then handles whatever the step and the paint
    // posted, so deferred work is counted too.
    window->repaint();
    QApplication::processEvents();
    return QByteArray::number(clock.elapsed()) + " ms (CPU " + QByteArray::number(qRound(cpuMilliseconds() - cpu))
           + " ms)";
}

} // namespace

int main(int argc, char *argv[])
{
    // Child mode, "make <path> <rows>". main() starts this same program this way below, so the
    // memory spent making the file never counts in this process's peak.
    if (argc == 4 && qstrcmp(argv[1], "make") == 0) {
        QCoreApplication application(argc, argv);
        return make(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    }
    // Must be set before QApplication is built, because the platform is picked then. Offscreen
    // lets the benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Without an argument the database gets 100,000 rows. Text that is no number gives 0, and then
    // only the students are made.
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("KORVANE.mdb"));
    QElapsedTimer making;
    making.start();
    // execute() blocks until the child ends and returns its exit status, or a negative value when
    // it could not start or crashed. Anything but 0 stops here.
    if (QProcess::execute(QCoreApplication::applicationFilePath(),
                          {QStringLiteral("make"), path, QString::number(rows)}) != 0)
        return 1;
    std::printf("database: %d results, %.1f MB, made in %.1f s\n", rows, QFile(path).size() / 1048576.0,
                making.elapsed() / 1000.0);

    // The sign-in opens (and checks) the database; the window goes on with that connection.
    QString error;
    QElapsedTimer opening;
    opening.start();
    // The connection is moved into the window below, so the window measured next does not open the
    // file a second time.
    std::unique_ptr<exam::ExamConnection> signedIn =
        exam::openExamLocation(exam::fileLocation(path, DatabasePassword), &error);
    if (!signedIn) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("database opened and checked for the sign-in: %lld ms\n", opening.elapsed());
    std::unique_ptr<ostrelin::frmOstrelin> window;
    QElapsedTimer clock;
    clock.start();
    const double cpuAtStart = cpuMilliseconds();
    window = std::make_unique<ostrelin::frmOstrelin>(exam::fileLocation(path, DatabasePassword),
                                                     std::function<QList<ostrelin::DemoFile>()>(), std::move(signedIn));
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return 1;
    window->repaint();
    QApplication::processEvents();
    std::printf("results tab shown after the sign-in: %lld ms (CPU %.0f ms), %d rows\n", clock.elapsed(),
                cpuMilliseconds() - cpuAtStart, window->grades()->model()->rowCount());

    ostrelin::GradesTab *grades = window->grades();
    auto *number = grades->findChild<QLineEdit *>(QStringLiteral("studentIdFilter"));
    auto *name = grades->findChild<QLineEdit *>(QStringLiteral("nameFilter"));
    QString typed;
    // Types 2021001 one key at a time (2, 20, 202 and so on), giving seven timed steps, each with
    // the row count that is left.
    for (const QChar c : QStringLiteral("2021001")) {
        typed += c;
        const QByteArray took = timed(window.get(), [&] { number->setText(typed); });
        std::printf("filter student number \"%s\": %s, %d rows\n", qPrintable(typed), took.constData(),
                    grades->model()->rowCount());
    }
    QByteArray took = timed(window.get(), [&] { number->clear(); });
    std::printf("clear the filter: %s\n", took.constData());
    took = timed(window.get(), [&] { name->setText(QStringLiteral("王浩")); });
    std::printf("filter name \"王浩\": %s, %d rows\n", took.constData(), grades->model()->rowCount());
    took = timed(window.get(), [&] { name->clear(); });
    std::printf("clear the filter: %s\n", took.constData());
    // Model column numbers: 3 is the date, 2 the name, 13 the total, 5 and 11 two sections, 0 the
    // key. Each column is ordered up and then down, twelve timings in all.
    const std::pair<int, const char *> orders[] = {{3, "date"}, {2, "name"}, {13, "total"}, {5, "C2 section"},
                                                   {11, "true/false section"}, {0, "key"}};
    for (const auto &[column, what] : orders) {
        for (Qt::SortOrder direction : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            took = timed(window.get(), [&] { grades->table()->sortByColumn(column, direction); });
            std::printf("order by %s %s: %s\n", what, direction == Qt::AscendingOrder ? "up" : "down", took.constData());
        }
    }
    took = timed(window.get(), [&] { grades->table()->scrollToBottom(); });
    std::printf("scroll to the last row: %s\n", took.constData());
    // Read after every step, so it is the highest the whole session reached; the child's work is
    // not included.
    std::printf("peak resident memory: %.0f MB\n", peakMegabytes());
    return 0;
}
