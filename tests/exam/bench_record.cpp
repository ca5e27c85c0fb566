// Benchmark, not part of CI: grading and recording one finished exam in a tblGrade
// that holds 100,000 results of earlier days and 500 of today. Each round grades a
// paper through the grading's own scoring (the right answers of its 20 true/false and
// 10 choice questions read from the banks, the total and the remark) and stores the
// result (a new key of the day and the insert, on disk, the commit flushed). Shows the
// query plans of the two key-of-the-day statements, which must search the Test_Date
// index rather than scan the table, and prints the 99th percentile per result beside
// the time one flush to disk takes in the same folder: a commit flushes several
// times, so a slow disk alone can exceed the goal.
//
//   build/tests/bin/bench_exam_record [rounds]
#include "exam/ExamConnection.h"
#include "exam/ExamSchema.h"
#include "exam/ExamScoring.h"
#include "exam/ExamSession.h"
#include "exam/ExamStatements.h"
#include "exam/ResultJournal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

using namespace exam;

namespace {

constexpr int EarlierRows = 100000;
constexpr int RowsToday = 500;
constexpr int RowsPerEarlierDay = 200;

bool run(ExamConnection &db, const QString &sql, const QVariantList &parameters = {})
{
    const SqlOutcome outcome = db.execute(sql, parameters);
    if (!outcome.ok())
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(outcome.message));
    return outcome.ok();
}

bool fill(ExamConnection &db, const QDate &today)
{
    if (!run(db, QStringLiteral("begin")))
        return false;
    const QString insert = QStringLiteral(
        "insert into tblGrade(Grade_Id,Student_Id,ExamPaper_Id,Test_Date,ExamPaperSumGrade,TestSumGrade,Remark) "
        "values(?, ?, '01', ?, 955, ?, ?)");
    const QString remark = QStringLiteral("考试各个部分成绩：行星齿轮装配（45分/60分）……");
    auto addRow = [&](const QDate &day, int sequence) {
        const QString key = QStringLiteral("CJ-%1-%2").arg(day.toString(QStringLiteral("yyyy-MM-dd"))).arg(sequence);
        return run(db, insert, {key, QStringLiteral("S%1").arg(sequence), day.toString(QStringLiteral("yyyy-MM-dd")),
                                600.5, remark});
    };
    for (int i = 0; i < EarlierRows; ++i) {
        if (!addRow(today.addDays(-1 - i / RowsPerEarlierDay), 1 + i % RowsPerEarlierDay))
            return false;
    }
    for (int i = 1; i <= RowsToday; ++i) {
        if (!addRow(today, i))
            return false;
    }
    for (int i = 1; i <= 20; ++i) {
        if (!run(db, QStringLiteral("insert into tblSubjectJudge values(?, '01', ?, ?)"),
                 {i, QStringLiteral("判断题 %1").arg(i), QString::number(i % 2)}))
            return false;
    }
    for (int i = 1; i <= 10; ++i) {
        if (!run(db, QStringLiteral("insert into tblSubjectSelect values(?, '01', ?, 'a', 'b', 'c', 'd', 'B')"),
                 {i, QStringLiteral("选择题 %1").arg(i)}))
            return false;
    }
    return run(db, QStringLiteral("commit")) && run(db, QStringLiteral("analyze"));
}

// The plan lines of a statement, as SQLite explains it.
QStringList queryPlan(ExamConnection &db, const Statement &statement)
{
    ExamCursor plan = db.openCursor(QStringLiteral("explain query plan ") + statement.text, statement.values);
    QStringList lines;
    for (; !plan.eof(); plan.moveNext())
        lines << plan.value(QStringLiteral("detail")).toString();
    return lines;
}

// A paper with every question answered right: true/false question i is true when i is
// odd, every choice is B (as the banks above store them), the assembly sections as in
// the grading's worked example.
struct AnswerSheet {
    std::vector<DrawnQuestion> judge, choice;
};
AnswerSheet allRightSheet()
{
    AnswerSheet sheet;
    for (int i = 1; i <= 20; ++i) {
        const QString answer = i % 2 == 1 ? QStringLiteral("1") : QStringLiteral("0");
        sheet.judge.push_back({i, QString(), {}, answer, answer});
    }
    for (int i = 1; i <= 10; ++i)
        sheet.choice.push_back({i, QString(), {}, QStringLiteral("B"), QStringLiteral("B")});
    return sheet;
}

ExamSessionState examinedStudent()
{
    ExamSessionState session;
    session.PlanetaryScore = 45;
    session.C2Score = 100;
    session.DifferentialScore = 120;
    session.C4Score = 75;
    session.C1C3Score = 200;
    session.TransaxleScore = 150;
    session.TorqueConverterScore = 60;
    return session;
}

// The assembly sections above and both question pages at full marks.
constexpr double ExpectedTotal = 45 + 100 + 120 + 75 + 200 + 150 + 60 + 50 + 50;

// The median time of writing 4 KiB to a file in `folder` and flushing it to disk.
double flushMilliseconds(const QString &folder)
{
    const QByteArray name = QFile::encodeName(folder + QStringLiteral("/flush.probe"));
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return -1;
    const QByteArray page(4096, 'x');
    std::vector<qint64> nanoseconds;
    QElapsedTimer clock;
    for (int i = 0; i < 21; ++i) {
        clock.start();
        if (::pwrite(fd, page.constData(), size_t(page.size()), 0) != page.size() || ::fsync(fd) != 0)
            break;
        nanoseconds.push_back(clock.nsecsElapsed());
    }
    ::close(fd);
    ::unlink(name.constData());
    if (nanoseconds.empty())
        return -1;
    std::sort(nanoseconds.begin(), nanoseconds.end());
    return double(nanoseconds[nanoseconds.size() / 2]) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("KORVANE.mdb"));
    QString error;
    std::unique_ptr<ExamConnection> db = ExamConnection::create(path, QStringLiteral("prawdukelm"), &error);
    if (!db || !createExamTables(*db, &error)) {
        std::fprintf(stderr, "cannot create the database: %s\n", qPrintable(error));
        return 1;
    }
    const QDate today = QDate::currentDate();
    if (!fill(*db, today))
        return 1;

    bool scans = false;
    for (const Statement &statement :
         {statements::dailyKeyCount(QStringLiteral("tblGrade"), QStringLiteral("Test_date"), today),
          statements::dailyKeyList(QStringLiteral("tblGrade"), QStringLiteral("Test_date"),
                                   QStringLiteral("Grade_Id"), today)}) {
        const QStringList plan = queryPlan(*db, statement);
        std::printf("%s\n  plan: %s\n", qPrintable(statement.text), qPrintable(plan.join(QStringLiteral("; "))));
        for (const QString &line : plan)
            scans = scans || (line.startsWith(QLatin1String("SCAN")) && !line.contains(QLatin1String("INDEX")));
    }
    if (scans)
        std::printf("the key of the day scans tblGrade\n");

    std::vector<qint64> nanoseconds;
    nanoseconds.reserve(size_t(rounds));
    QElapsedTimer clock;
    const AnswerSheet sheet = allRightSheet();
    const ExamSessionState session = examinedStudent();
    for (int i = 0; i < rounds; ++i) {
        clock.start();
        const GradedPaper paper = GradePaper(sheet.judge, sheet.choice, session);
        ExamResult result;
        result.date = today;
        result.studentId = QStringLiteral("B%1").arg(i);
        result.total = paper.total;
        result.remark = paper.remark;
        result.hasSheet = true;
        result.sections = paper.sections;
        result.judge = sheet.judge;
        result.choice = sheet.choice;
        const StoredResult stored = StoreExamResult(db.get(), result);
        nanoseconds.push_back(clock.nsecsElapsed());
        if (stored.outcome != StoreOutcome::Stored || paper.total != ExpectedTotal) {
            std::fprintf(stderr, "round %d: not stored (%s), total %g\n", i, qPrintable(stored.error), paper.total);
            return 1;
        }
    }
    std::sort(nanoseconds.begin(), nanoseconds.end());
    const auto ms = [](qint64 ns) { return double(ns) / 1e6; };
    const double p99 = ms(nanoseconds[size_t(std::min<qint64>(rounds - 1, (rounds * 99 + 99) / 100 - 1))]);
    std::printf("%d results graded and recorded after %d earlier rows and %d of today: "
                "median %.2f ms, 99th percentile %.2f ms, max %.2f ms (goal: 20 ms)\n",
                rounds, EarlierRows, RowsToday, ms(nanoseconds[size_t(rounds / 2)]), p99, ms(nanoseconds.back()));
    std::printf("one flush to disk in this folder takes %.2f ms (median)\n", flushMilliseconds(folder.path()));
    return scans ? 2 : 0;
}
