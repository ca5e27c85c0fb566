// Handing the paper in: the summary, scoring the paper against the right answers
// drawn with its questions, the total and the remark, the row with its answers and
// its key, the same result whatever the database does at the hand-in, and one row
// per sitting whatever step a crash interrupts.
#include "exam/ExamPaper.h"
#include "exam/ExamScoring.h"
#include "exam/Grading.h"
#include "QuestionBankFixture.h"
#include "exam/ResultJournal.h"

#include <QDir>
#include <QProcess>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace exam;

class TestGrading : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void remarkAndTotal_data();
    void remarkAndTotal();
    void summary_data();
    void summary();
    void judgeScoring_data();
    void judgeScoring();
    void choiceScoring_data();
    void choiceScoring();
    void examplePaperFromTheBanks();
    void handInFromTheFirstPage();
    void gradesWhatThePaperHolds_data();
    void gradesWhatThePaperHolds();
    void databaseFaultAtHandIn_data();
    void databaseFaultAtHandIn();
    void crashAtEachStep_data();
    void crashAtEachStep();
    void twoHandInsOnOneDay();
    void keyOfADeletedRowTakenAgain();
    void resultNotInTheDatabase_data();
    void resultNotInTheDatabase();
    void lostResultMessage_data();
    void lostResultMessage();
};

namespace {

const QString ExampleRemark = QStringLiteral("考试各个部分成绩：行星齿轮装配（45分/60分）C2总成装配（100分/120分）差速器装配（120分/120分）C4总成装配（75分/75分）C1C3总成装配（200分/225分）总成装配（150分/180分）变矩器装配（60分/75分）判断题（47.5分/50分）选择题（45分/50分）");
const QString FullMarksRemark = QStringLiteral("考试各个部分成绩：行星齿轮装配（60分/60分）C2总成装配（120分/120分）差速器装配（120分/120分）C4总成装配（75分/75分）C1C3总成装配（225分/225分）总成装配（180分/180分）变矩器装配（75分/75分）判断题（50分/50分）选择题（50分/50分）");
const QString NothingRemark = QStringLiteral("考试各个部分成绩：行星齿轮装配（0分/60分）C2总成装配（0分/120分）差速器装配（0分/120分）C4总成装配（0分/75分）C1C3总成装配（0分/225分）总成装配（0分/180分）变矩器装配（0分/75分）判断题（0分/50分）选择题（0分/50分）");
const QString SectionsOnlyRemark = QStringLiteral("考试各个部分成绩：行星齿轮装配（45分/60分）C2总成装配（100分/120分）差速器装配（120分/120分）C4总成装配（75分/75分）C1C3总成装配（200分/225分）总成装配（150分/180分）变矩器装配（60分/75分）判断题（0分/50分）选择题（0分/50分）");

void setExampleSections(ExamPaper &paper)
{
    paper.setSectionScore(&ExamSessionState::PlanetaryScore, 45);
    paper.setSectionScore(&ExamSessionState::C2Score, 100);
    paper.setSectionScore(&ExamSessionState::DifferentialScore, 120);
    paper.setSectionScore(&ExamSessionState::C4Score, 75);
    paper.setSectionScore(&ExamSessionState::C1C3Score, 200);
    paper.setSectionScore(&ExamSessionState::TransaxleScore, 150);
    paper.setSectionScore(&ExamSessionState::TorqueConverterScore, 60);
}

void setFullSections(ExamPaper &paper)
{
    setExampleSections(paper);
    paper.setSectionScore(&ExamSessionState::PlanetaryScore, 60);
    paper.setSectionScore(&ExamSessionState::C2Score, 120);
    paper.setSectionScore(&ExamSessionState::C1C3Score, 225);
    paper.setSectionScore(&ExamSessionState::TransaxleScore, 180);
    paper.setSectionScore(&ExamSessionState::TorqueConverterScore, 75);
}

QString wrongLetter(const QString &right) { return right == QLatin1String("A") ? QStringLiteral("B") : QStringLiteral("A"); }

// Answers the paper's questions: the first `blank` of a page left unanswered, the
// next `wrong` answered wrongly, the rest rightly (by the bank's answers).
void answer(ExamPaper &paper, int blankJudge, int wrongJudge, int blankChoice, int wrongChoice)
{
    const std::vector<DrawnQuestion> judge = paper.judge().questions;
    for (int i = blankJudge; i < int(judge.size()); ++i) {
        const bool isTrue = QuestionBankFixture::judgeResult(judge[size_t(i)].key.toInt()) == QLatin1String("1");
        paper.answerJudge(i, i < blankJudge + wrongJudge ? !isTrue : isTrue);
    }
    const std::vector<DrawnQuestion> choice = paper.choice().questions;
    for (int i = blankChoice; i < int(choice.size()); ++i) {
        const QString right = QuestionBankFixture::selectResult(choice[size_t(i)].key.toInt());
        paper.answerChoice(i, i < blankChoice + wrongChoice ? wrongLetter(right) : right);
    }
}

struct GradeRow {
    QString key, studentId, paperId, date, remark;
    double paperMarks = -1, total = -1;
};

QList<GradeRow> gradeRows(ExamConnection &db)
{
    QList<GradeRow> rows;
    ExamCursor cursor = db.openCursor(QStringLiteral("select * from tblGrade order by Grade_Id"));
    for (cursor.moveFirst(); !cursor.eof(); cursor.moveNext())
        rows.append({cursor.value(QStringLiteral("Grade_Id")).toString(),
                     cursor.value(QStringLiteral("Student_Id")).toString(),
                     cursor.value(QStringLiteral("ExamPaper_Id")).toString(),
                     cursor.value(QStringLiteral("Test_Date")).toString(),
                     cursor.value(QStringLiteral("Remark")).toString(),
                     cursor.value(QStringLiteral("ExamPaperSumGrade")).toDouble(),
                     cursor.value(QStringLiteral("TestSumGrade")).toDouble()});
    return rows;
}

QList<GradeRow> gradeRows() { return gradeRows(*ExamDb()); }

// The answers stored with a row: "kind position answer right correct" per question.
QStringList answerRows(ExamConnection &db, const QString &gradeId)
{
    QStringList rows;
    ExamCursor cursor = db.openCursor(
        QStringLiteral("select * from tblGradeAnswer where Grade_Id = ? order by Kind desc, Position"), {gradeId});
    for (; !cursor.eof(); cursor.moveNext())
        rows << QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(cursor.value(QStringLiteral("Kind")).toString(), cursor.value(QStringLiteral("Position")).toString(),
                         cursor.value(QStringLiteral("Answer")).toString(), cursor.value(QStringLiteral("RightAnswer")).toString(),
                         cursor.value(QStringLiteral("Correct")).toString());
    return rows;
}

int countRight(const QStringList &answerRows)
{
    int right = 0;
    for (const QString &row : answerRows)
        right += row.endsWith(QLatin1String(" 1"));
    return right;
}

} // namespace

void TestGrading::cleanup()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestGrading::remarkAndTotal_data()
{
    QTest::addColumn<QList<double>>("scores");
    QTest::addColumn<double>("total");
    QTest::addColumn<QString>("remark");
    QTest::newRow("example-19-and-9-right") << QList<double>{45, 100, 120, 75, 200, 150, 60, 47.5, 45} << 842.5
                                            << ExampleRemark;
    QTest::newRow("everything-right") << QList<double>{60, 120, 120, 75, 225, 180, 75, 50, 50} << 955.0
                                      << FullMarksRemark;
    QTest::newRow("nothing-scored") << QList<double>(9, 0) << 0.0 << NothingRemark;
}

void TestGrading::remarkAndTotal()
{
    QFETCH(QList<double>, scores);
    QFETCH(double, total);
    QFETCH(QString, remark);
    ExamSessionState session;
    session.PlanetaryScore = scores[0];
    session.C2Score = scores[1];
    session.DifferentialScore = scores[2];
    session.C4Score = scores[3];
    session.C1C3Score = scores[4];
    session.TransaxleScore = scores[5];
    session.TorqueConverterScore = scores[6];
    const SectionScores sections = CollectSectionScores(session, scores[7], scores[8]);
    QCOMPARE(TotalScore(sections), total);
    QCOMPARE(ComposeRemark(sections), remark);
}

void TestGrading::summary_data()
{
    QTest::addColumn<int>("judge");
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing-answered") << 20 << 10 << QStringLiteral("是非题未答数量：20\r\n选择题未答数量：10\r\n确定要交卷吗？");
    QTest::newRow("all-answered") << 0 << 0 << QStringLiteral("是非题未答数量：0\r\n选择题未答数量：0\r\n确定要交卷吗？");
}

void TestGrading::summary()
{
    QFETCH(int, judge);
    QFETCH(int, choice);
    QFETCH(QString, text);
    QCOMPARE(HandInSummary(judge, choice), text);
}

void TestGrading::judgeScoring_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("right");
    QTest::addColumn<double>("score");
    QTest::addColumn<int>("unanswered");
    QTest::newRow("true-against-1") << "1" << "1" << 2.5 << 19;
    QTest::newRow("true-against-0") << "1" << "0" << 0.0 << 19;
    QTest::newRow("false-against-0") << "0" << "0" << 2.5 << 19;
    QTest::newRow("false-against-1") << "0" << "1" << 0.0 << 19;
    QTest::newRow("unanswered-against-1") << "" << "1" << 0.0 << 20;
    QTest::newRow("unanswered-against-0") << "" << "0" << 0.0 << 20;
    QTest::newRow("right-answer-unknown") << "1" << "" << 0.0 << 19;
}

void TestGrading::judgeScoring()
{
    QFETCH(QString, given);
    QFETCH(QString, right);
    QFETCH(double, score);
    QFETCH(int, unanswered);
    DrawnQuestion question;
    question.key = 1;
    question.rightAnswer = right;
    question.answer = given;
    QCOMPARE(ScoreJudge({question}), score);
    QCOMPARE(CountUnanswered({question}, JudgeQuestionCount), unanswered);
}

void TestGrading::choiceScoring_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("right");
    QTest::addColumn<double>("score");
    QTest::newRow("B-against-B") << "B" << "B" << 5.0;
    QTest::newRow("B-against-C") << "B" << "C" << 0.0;
    QTest::newRow("unanswered") << "" << "B" << 0.0;
    QTest::newRow("right-answer-unknown") << "B" << "" << 0.0;
}

void TestGrading::choiceScoring()
{
    QFETCH(QString, given);
    QFETCH(QString, right);
    QFETCH(double, score);
    DrawnQuestion question;
    question.key = 2;
    question.rightAnswer = right;
    question.answer = given;
    QCOMPARE(ScoreChoice({question}), score);
}

void TestGrading::examplePaperFromTheBanks()
{
    QuestionBankFixture fixture(20, 10);
    const auto paper = fixture.startPaper();
    QCOMPARE(paper->judge().outcome, DrawOutcome::Drawn);
    QCOMPARE(paper->choice().outcome, DrawOutcome::Drawn);
    // The right answers come with the questions, as the bank holds them.
    for (const DrawnQuestion &question : paper->judge().questions)
        QCOMPARE(question.rightAnswer, QuestionBankFixture::judgeResult(question.key.toInt()));
    for (const DrawnQuestion &question : paper->choice().questions)
        QCOMPARE(question.rightAnswer, QuestionBankFixture::selectResult(question.key.toInt()));
    setExampleSections(*paper);
    answer(*paper, 0, 1, 0, 1);
    const GradedPaper graded = paper->grade();
    QCOMPARE(graded.unansweredJudge, 0);
    QCOMPARE(graded.unansweredChoice, 0);
    QCOMPARE(graded.trueFalseScore(), 47.5);
    QCOMPARE(graded.choiceScore(), 45.0);
    QCOMPARE(graded.total, 842.5);
    QCOMPARE(graded.remark, ExampleRemark);
}

void TestGrading::handInFromTheFirstPage()
{
    QuestionBankFixture fixture(20, 10);
    const auto paper = fixture.startPaper();
    setExampleSections(*paper);
    GradeAndRecordExam(*paper, nullptr);
    QVERIFY(paper->handInStarted());
    QCOMPARE(fixture.shown.size(), 1);
    QCOMPARE(fixture.shown[0].text, QStringLiteral("是非题未答数量：20\r\n选择题未答数量：10\r\n确定要交卷吗？"));
    QCOMPARE(fixture.shown[0].icon, platform::MessageIcon::Exclamation);
    QCOMPARE(fixture.shown[0].buttons, platform::MessageButtons::Ok);
    const QList<GradeRow> rows = gradeRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].key, QStringLiteral("CJ-2026-12-12-1"));
    QCOMPARE(rows[0].studentId, QStringLiteral("2026001"));
    QCOMPARE(rows[0].paperId, QStringLiteral("01"));
    QCOMPARE(rows[0].date, QStringLiteral("2026-12-12"));
    QCOMPARE(rows[0].paperMarks, 955.0);
    QCOMPARE(rows[0].total, 750.0);
    QCOMPARE(rows[0].remark, SectionsOnlyRemark);
    // Every question drawn is kept with the row, unanswered.
    const QStringList answers = answerRows(*ExamDb(), rows[0].key);
    QCOMPARE(answers.size(), 30);
    QCOMPARE(answers.first(), QStringLiteral("judge 1  %1 0").arg(paper->judge().questions[0].rightAnswer));
    QCOMPARE(countRight(answers), 0);
    // Nothing waits in the journal: the entry written ahead is marked delivered, and the
    // journal emptied, so no grades or answers are left for the next student to read.
    QVERIFY(pendingJournalEntries(ExamDb()->path()).isEmpty());
    QCOMPARE(QFileInfo(journalFileBeside(ExamDb()->path())).size(), 0);
    // A closed paper takes no more answers or scores.
    paper->answerJudge(0, true);
    paper->setSectionScore(&ExamSessionState::C2Score, 1);
    QCOMPARE(paper->grade().total, 750.0);
}

void TestGrading::gradesWhatThePaperHolds_data()
{
    QTest::addColumn<int>("wrongJudge");     // right answers but this many wrong
    QTest::addColumn<int>("blankJudge");     // and this many unanswered
    QTest::addColumn<int>("wrongChoice");
    QTest::addColumn<int>("blankChoice");
    QTest::addColumn<bool>("fullSections");   // else the example's sections, 750 in all
    QTest::addColumn<double>("total");
    QTest::newRow("example-842.5") << 1 << 0 << 1 << 0 << false << 842.5;
    QTest::newRow("everything-right-955") << 0 << 0 << 0 << 0 << true << 955.0;
    QTest::newRow("some-unanswered") << 2 << 3 << 1 << 4 << false << 750.0 + 37.5 + 25;
}

void TestGrading::gradesWhatThePaperHolds()
{
    QFETCH(int, wrongJudge);
    QFETCH(int, blankJudge);
    QFETCH(int, wrongChoice);
    QFETCH(int, blankChoice);
    QFETCH(bool, fullSections);
    QFETCH(double, total);
    QuestionBankFixture fixture(30, 14);
    const auto paper = fixture.startPaper();
    fullSections ? setFullSections(*paper) : setExampleSections(*paper);
    answer(*paper, blankJudge, wrongJudge, blankChoice, wrongChoice);
    GradeAndRecordExam(*paper, nullptr);
    QCOMPARE(fixture.shown.last().text, QStringLiteral("是非题未答数量：%1\r\n选择题未答数量：%2\r\n确定要交卷吗？")
                                            .arg(blankJudge).arg(blankChoice));
    const QList<GradeRow> rows = gradeRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].total, total);
    if (QTest::currentDataTag() == QLatin1String("example-842.5"))
        QCOMPARE(rows[0].remark, ExampleRemark);
    if (fullSections)
        QCOMPARE(rows[0].remark, FullMarksRemark);
    QCOMPARE(countRight(answerRows(*ExamDb(), rows[0].key)),
             20 - blankJudge - wrongJudge + 10 - blankChoice - wrongChoice);
}

void TestGrading::databaseFaultAtHandIn_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("database-open") << "none";
    QTest::newRow("file-locked-by-another-program") << "locked";
    QTest::newRow("banks-gone-after-the-draw") << "banks-dropped";
}

void TestGrading::databaseFaultAtHandIn()
{
    // Whatever the database does between the draw and the hand-in, the paper is graded
    // from what it holds: the same total, stored now or delivered later, once.
    QFETCH(QString, fault);
    QuestionBankFixture fixture(20, 10);
    const QString databaseFile = fixture.dir.filePath(QStringLiteral("DataBase/KORVANE.mdb"));
    setResultDatabaseFile(databaseFile);
    const auto paper = fixture.startPaper();
    setFullSections(*paper);
    answer(*paper, 0, 1, 0, 1);   // 955 - 2.5 - 5
    const double earned = 947.5;
    std::unique_ptr<ExamConnection> holder;
    if (fault == QLatin1String("locked")) {
        ExamDb()->setBusyTimeout(200);
        holder = ExamConnection::open(databaseFile, ExamPassword);
        QVERIFY(holder);
        QVERIFY(holder->execute(QStringLiteral("begin exclusive")).ok());
    } else if (fault == QLatin1String("banks-dropped")) {
        QVERIFY(ExamDb()->execute(QStringLiteral("drop table tblSubjectJudge")).ok());
        QVERIFY(ExamDb()->execute(QStringLiteral("drop table tblSubjectSelect")).ok());
    }
    QCOMPARE(paper->grade().total, earned);
    GradeAndRecordExam(*paper, nullptr);
    setResultDatabaseFile(QString());
    holder.reset();
    const bool waited = fault == QLatin1String("locked");
    QCOMPARE(fixture.shown.size(), waited ? 2 : 1);
    if (waited)
        QCOMPARE(fixture.shown[1].text,
                 QStringLiteral("考试数据库暂时无法写入，你的成绩已经保存在本机，将在数据库恢复后自动补交。请联系监考老师。"));
    // Delivered once the database is free again (the next start does it), and only once.
    deliverJournal(*ExamDb());
    deliverJournal(*ExamDb());
    const QList<GradeRow> rows = gradeRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].total, earned);
    QCOMPARE(answerRows(*ExamDb(), rows[0].key).size(), 30);
    QVERIFY(pendingJournalEntries(databaseFile).isEmpty());
}

void TestGrading::crashAtEachStep_data()
{
    QTest::addColumn<QString>("crash");
    QTest::newRow("before-the-summary") << "after-write-ahead";
    QTest::newRow("after-the-insert-before-the-mark") << "after-insert";
    QTest::newRow("after-the-mark") << "after-mark";
}

void TestGrading::crashAtEachStep()
{
    // The program dies at a step of the hand-in; the next start delivers the journal:
    // exactly one row, graded from the sheet.
    QFETCH(QString, crash);
    QuestionBankFixture fixture(20, 10);
    const auto paper = fixture.startPaper();
    setExampleSections(*paper);
    answer(*paper, 2, 3, 1, 2);
    paper->beginHandIn();
    const ExamResult result = paper->result(fixture.now.date());
    const double earned = 750 + 2.5 * 15 + 5 * 7;
    QCOMPARE(result.total, earned);
    const WrittenAhead ahead = writeResultAhead(ExamDb()->path(), result);
    QVERIFY2(ahead.written, qPrintable(ahead.error));
    if (crash == QLatin1String("after-insert"))
        QCOMPARE(storeResultWrittenAhead(ExamDb(), result, WrittenAhead{}).outcome, StoreOutcome::Stored);   // no mark
    else if (crash == QLatin1String("after-mark"))
        QCOMPARE(storeResultWrittenAhead(ExamDb(), result, ahead).outcome, StoreOutcome::Stored);
    QCOMPARE(pendingJournalEntries(ExamDb()->path()).size(), crash == QLatin1String("after-mark") ? 0 : 1);
    const DeliveryReport report = deliverJournal(*ExamDb());
    QCOMPARE(report.pending, 0);
    deliverJournal(*ExamDb());
    const QList<GradeRow> rows = gradeRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].total, earned);
    QCOMPARE(rows[0].remark, result.remark);
    const QStringList answers = answerRows(*ExamDb(), rows[0].key);
    QCOMPARE(answers.size(), 30);
    QCOMPARE(countRight(answers), 15 + 7);
}

void TestGrading::twoHandInsOnOneDay()
{
    QuestionBankFixture fixture(20, 10);
    GradeAndRecordExam(*fixture.startPaper(), nullptr);
    fixture.student.StudentId = QStringLiteral("2026002");
    GradeAndRecordExam(*fixture.startPaper(), nullptr);
    fixture.now = fixture.now.addDays(1);
    const auto third = fixture.startPaper();
    GradeAndRecordExam(*third, nullptr);
    // The same sitting stored again (a second hand-in of one paper) gives no second row.
    QCOMPARE(StoreExamResult(ExamDb(), third->result(fixture.now.date())).outcome, StoreOutcome::Stored);
    const QList<GradeRow> rows = gradeRows();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].key, QStringLiteral("CJ-2026-12-12-1"));
    QCOMPARE(rows[1].key, QStringLiteral("CJ-2026-12-12-2"));
    QCOMPARE(rows[1].studentId, QStringLiteral("2026002"));
    QCOMPARE(rows[2].key, QStringLiteral("CJ-2026-12-13-1"));
}

void TestGrading::keyOfADeletedRowTakenAgain()
{
    // A teacher deleted a result by hand and left its answers: the next paper gets the
    // free key and is stored with its own answers, not refused over the old ones.
    QuestionBankFixture fixture(20, 10);
    GradeAndRecordExam(*fixture.startPaper(), nullptr);
    QVERIFY(ExamDb()->execute(QStringLiteral("delete from tblGrade")).ok());
    const auto second = fixture.startPaper();
    answer(*second, 0, 0, 0, 0);
    GradeAndRecordExam(*second, nullptr);
    QCOMPARE(fixture.shown.size(), 2);   // the two summaries, nothing journaled
    const QList<GradeRow> rows = gradeRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].key, QStringLiteral("CJ-2026-12-12-1"));
    QCOMPARE(countRight(answerRows(*ExamDb(), rows[0].key)), 30);
}

void TestGrading::resultNotInTheDatabase_data()
{
    QTest::addColumn<QString>("journal");   // "writable", "names-taken" or "nothing-writable"
    QTest::newRow("journaled-on-this-computer") << QStringLiteral("writable");
    QTest::newRow("both-names-taken-kept-in-a-fresh-file") << QStringLiteral("names-taken");
    QTest::newRow("beside-name-locked-by-another-process") << QStringLiteral("locked");
    QTest::newRow("names-taken-and-sixteen-fifo-decoys") << QStringLiteral("decoys");
    QTest::newRow("names-taken-and-sixteen-regular-decoys") << QStringLiteral("regular-decoys");
    QTest::newRow("lost-shows-it-and-holds-it") << QStringLiteral("nothing-writable");
}

// The database refuses the row. A journal takes it: beside the database, or, when a
// folder stands at both journal names, a fresh file of the program's own. When
// nothing can be written, the invigilator reads the result and is asked to try again;
// declined, the result is held in memory and written to the journal once it can be.
void TestGrading::resultNotInTheDatabase()
{
    QFETCH(QString, journal);
    QuestionBankFixture fixture(20, 10);
    const auto paper = fixture.startPaper();
    setExampleSections(*paper);
    const QString databaseFile = fixture.dir.filePath(QStringLiteral("DataBase/KORVANE.mdb"));
    const QString userHome = fixture.dir.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(userHome));
    const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(userHome));
    QVERIFY(ExamDb()->execute(QStringLiteral("drop table tblGrade")).ok());
    // A folder standing where each journal file would go takes no appends, whoever runs the test.
    // The previous student keeps the journal's lock (flock(1) makes the file).
    QProcess holder;
    if (journal == QLatin1String("locked")) {
        holder.start(QStringLiteral("flock"), {journalFileBeside(databaseFile), QStringLiteral("sleep"), QStringLiteral("60")});
        QVERIFY(holder.waitForStarted());
        QTRY_VERIFY(QFileInfo::exists(journalFileBeside(databaseFile)));
        QTest::qWait(200);
    } else if (journal != QLatin1String("writable")) {
        QVERIFY(QDir().mkpath(journalFileBeside(databaseFile)));
        QVERIFY(QDir().mkpath(journalFileInUserFolder(databaseFile)));
    }
    // Fresh-looking names that sort first, made by someone before the hand-in: FIFOs,
    // or regular files of this user that the program must neither write into nor let
    // stand in front of the sheet.
    QStringList decoys;
    for (int i = 0; journal.endsWith(QLatin1String("decoys")) && i < 16; ++i) {
        decoys << QFileInfo(databaseFile).absoluteFilePath()
                      + QStringLiteral(".%1.journal.jsonl").arg(i, 16, 16, QLatin1Char('0'));
        if (journal == QLatin1String("decoys"))
            QVERIFY(::mkfifo(QFile::encodeName(decoys.last()).constData(), 0600) == 0);
        else {
            QFile decoy(decoys.last());
            QVERIFY(decoy.open(QIODevice::WriteOnly) && decoy.write("decoy\n") == 6);
        }
    }
    // Nothing at all writable: both folders read-only, for an ordinary user (the
    // superuser passes by permissions, so the hand-in runs as nobody).
    const QString folder = QFileInfo(databaseFile).absolutePath();
    const QString userFolder = QFileInfo(journalFileInUserFolder(databaseFile)).absolutePath();
    const bool nothingWritable = journal == QLatin1String("nothing-writable");
    if (nothingWritable) {
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);
        QVERIFY(::chmod(QFile::encodeName(userFolder).constData(), 0555) == 0);
        if (::geteuid() == 0)
            QVERIFY(::seteuid(65534) == 0);
    }
    GradeAndRecordExam(*paper, nullptr);
    holder.kill();
    holder.waitForFinished();
    if (nothingWritable && ::getuid() == 0)
        QVERIFY(::seteuid(0) == 0);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    ::chmod(QFile::encodeName(userFolder).constData(), 0755);
    const QList<JournalEntry> pending = pendingJournalEntries(databaseFile);

    QCOMPARE(fixture.shown.size(), 2);   // the summary, then what became of the result
    QCOMPARE(fixture.shown[1].icon, platform::MessageIcon::Exclamation);
    if (!nothingWritable) {
        QCOMPARE(fixture.shown[1].buttons, platform::MessageButtons::Ok);
        QCOMPARE(fixture.shown[1].text,
                 QStringLiteral("考试数据库暂时无法写入，你的成绩已经保存在本机，将在数据库恢复后自动补交。请联系监考老师。"));
        QCOMPARE(pending.size(), 1);
        QCOMPARE(pending[0].result.studentId, QStringLiteral("2026001"));
        QCOMPARE(pending[0].result.total, 750.0);
        QCOMPARE(pending[0].result.remark, SectionsOnlyRemark);
        QCOMPARE(pending[0].result.date, QDate(2026, 12, 12));
        // No decoy took a line; the sheet is in a file of its own.
        for (const QString &decoy : std::as_const(decoys)) {
            QVERIFY(pending[0].journalFile != decoy);
            QFile file(decoy);
            if (journal == QLatin1String("regular-decoys") && file.open(QIODevice::ReadOnly))
                QCOMPARE(file.readAll(), QByteArray("decoy\n"));
        }
        // A name whose lock someone keeps counts as taken: the next place took the sheet.
        if (journal == QLatin1String("locked"))
            QCOMPARE(pending[0].journalFile, journalFileInUserFolder(databaseFile));
        QVERIFY2(QFileInfo(pending[0].journalFile).fileName().contains(QRegularExpression(
                     journal == QLatin1String("writable") ? QStringLiteral("^KORVANE\\.mdb\\.journal\\.jsonl$")
                     : journal == QLatin1String("locked")   ? QStringLiteral("^KORVANE\\.mdb\\.journal\\.jsonl$")
                                                            : QStringLiteral("^KORVANE\\.mdb\\.[0-9a-f]{16}\\.journal\\.jsonl$"))),
                 qPrintable(pending[0].journalFile));
    } else {
        QCOMPARE(fixture.shown[1].buttons, platform::MessageButtons::YesNo);
        QVERIFY2(fixture.shown[1].text.startsWith(
                     QStringLiteral("成绩无法保存！请不要离开，立即联系监考老师。\r\n学号：2026001  总分：750\r\n")
                     + SectionsOnlyRemark),
                 qPrintable(fixture.shown[1].text));
        QVERIFY(pending.isEmpty());
        QCOMPARE(heldResultCount(), 1);
        // The fault mended: the next delivery's retry writes it to the journal.
        QVERIFY(QDir(journalFileBeside(databaseFile)).removeRecursively());
        QCOMPARE(retryHeldResults(), 0);
        const QList<JournalEntry> kept = pendingJournalEntries(databaseFile);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept[0].result.id, paper->sittingId());
        QCOMPARE(kept[0].result.total, 750.0);
    }
    qputenv("XDG_DATA_HOME", savedDataHome);
}

void TestGrading::lostResultMessage_data()
{
    QTest::addColumn<bool>("gradedByServer");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("notShown");
    QTest::newRow("file-shows-total-and-remark") << false << QStringLiteral("学号：2026004  总分：750\r\n")
                                                 << QStringLiteral("服务器评分");
    QTest::newRow("exam-role-shows-no-computed-total")
        << true
        << QStringLiteral("学号：2026004\r\n判断题和选择题由服务器评分，本机不知道标准答案，所以这里不显示总分。\r\n"
                          "考试各个部分成绩：行星齿轮装配（45分/60分）")
        << QStringLiteral("判断题（0分");
}

// The lost result as the invigilator reads it: where this computer holds the answer
// keys, the total and the remark; on a classroom server's exam computer, which has
// none, no total (it would count the true/false and choice parts as 0), the assembly
// sections, and the answers given in the detail. Both ask to try again.
void TestGrading::lostResultMessage()
{
    QFETCH(bool, gradedByServer);
    QFETCH(QString, shown);
    QFETCH(QString, notShown);
    ExamResult result;
    result.studentId = QStringLiteral("2026004");
    result.sections = {45, 100, 120, 75, 200, 150, 60, 0, 0};
    result.total = 750;
    result.remark = SectionsOnlyRemark;
    result.hasSheet = true;
    for (const char *answer : {"1", "0", ""}) {
        DrawnQuestion question;
        question.answer = QLatin1String(answer);
        result.judge.push_back(question);
    }
    DrawnQuestion choice;
    choice.answer = QStringLiteral("B");
    result.choice.push_back(choice);
    const platform::MessageRequest message = LostResultMessage(result, gradedByServer);
    QVERIFY2(message.text.startsWith(QStringLiteral("成绩无法保存！请不要离开，立即联系监考老师。\r\n") + shown),
             qPrintable(message.text));
    QVERIFY2(!message.text.contains(notShown), qPrintable(message.text));
    QCOMPARE(message.text.contains(QStringLiteral("总分：")), !gradedByServer);
    QCOMPARE(message.buttons, platform::MessageButtons::YesNo);
    QVERIFY(message.text.endsWith(QStringLiteral("请不要关闭程序。")));
    if (gradedByServer)
        QCOMPARE(message.detail, QStringLiteral("判断题作答：1.对 2.错 3.未答\r\n选择题作答：1.B"));
}

QTEST_MAIN(TestGrading)
#include "tst_grading.moc"
