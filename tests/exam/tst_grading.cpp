// Handing the paper in: the summary, scoring against the stored answers, the total
// and the remark, the recorded row and its key, and both question pages discarded.
#include "ExamScoring.h"
#include "FlexGrid.h"
#include "Grading.h"
#include "QuestionBankFixture.h"
#include "QuestionPages.h"
#include "ResultJournal.h"
#include "frmExamBoolean.h"
#include "frmExamSelect.h"

#include <QTest>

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
    void handInBeforeQuestionPagesWereShown();
    void gradesWhatTheGridsHold_data();
    void gradesWhatTheGridsHold();
    void twoHandInsOnOneDay();
    void resultNotInTheDatabase_data();
    void resultNotInTheDatabase();
};

namespace {

const QString ExampleRemark = QStringLiteral("考试各个部分成绩：行星齿轮装配（45分/60分）C2总成装配（100分/120分）差速器装配（120分/120分）C4总成装配（75分/75分）C1C3总成装配（200分/225分）总成装配（150分/180分）变矩器装配（60分/75分）判断题（47.5分/50分）选择题（45分/50分）");
const QString FullMarksRemark = QStringLiteral("考试各个部分成绩：行星齿轮装配（60分/60分）C2总成装配（120分/120分）差速器装配（120分/120分）C4总成装配（75分/75分）C1C3总成装配（225分/225分）总成装配（180分/180分）变矩器装配（75分/75分）判断题（50分/50分）选择题（50分/50分）");
const QString NothingRemark = QStringLiteral("考试各个部分成绩：行星齿轮装配（0分/60分）C2总成装配（0分/120分）差速器装配（0分/120分）C4总成装配（0分/75分）C1C3总成装配（0分/225分）总成装配（0分/180分）变矩器装配（0分/75分）判断题（0分/50分）选择题（0分/50分）");
const QString SectionsOnlyRemark = QStringLiteral("考试各个部分成绩：行星齿轮装配（45分/60分）C2总成装配（100分/120分）差速器装配（120分/120分）C4总成装配（75分/75分）C1C3总成装配（200分/225分）总成装配（150分/180分）变矩器装配（60分/75分）判断题（0分/50分）选择题（0分/50分）");

void setExampleSections()
{
    ExamSession.PlanetaryScore = 45;
    ExamSession.C2Score = 100;
    ExamSession.DifferentialScore = 120;
    ExamSession.C4Score = 75;
    ExamSession.C1C3Score = 200;
    ExamSession.TransaxleScore = 150;
    ExamSession.TorqueConverterScore = 60;
}

// The right answer cells of a true/false question, or the wrong ones.
JudgeAnswerCells judgeAnswer(int key, bool right)
{
    const bool isTrue = (QuestionBankFixture::judgeResult(key) == QLatin1String("1")) == right;
    return {isTrue ? QStringLiteral("-1") : QString(), isTrue ? QString() : QStringLiteral("-1"), QString::number(key)};
}

QString wrongLetter(const QString &right) { return right == QLatin1String("A") ? QStringLiteral("B") : QStringLiteral("A"); }

struct GradeRow {
    QString key, studentId, paperId, date, remark;
    double paperMarks = -1, total = -1;
};

QList<GradeRow> gradeRows()
{
    QList<GradeRow> rows;
    ExamCursor cursor = ExamDb()->openCursor(QStringLiteral("select * from tblGrade order by Grade_Id"));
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

} // namespace

void TestGrading::cleanup()
{
    DiscardQuestionPages();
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
    // Odd keys are stored true ("1"), even keys false ("0").
    QTest::addColumn<QString>("trueCell");
    QTest::addColumn<QString>("falseCell");
    QTest::addColumn<QString>("key");
    QTest::addColumn<double>("score");
    QTest::newRow("true-against-1") << "-1" << "" << "1" << 2.5;
    QTest::newRow("true-against-0") << "-1" << "" << "2" << 0.0;
    QTest::newRow("false-against-0") << "" << "-1" << "2" << 2.5;
    QTest::newRow("false-against-1") << "" << "-1" << "1" << 0.0;
    QTest::newRow("unanswered-against-1") << "" << "" << "1" << 0.0;
    QTest::newRow("unanswered-against-0") << "" << "" << "2" << 0.0;
    QTest::newRow("question-not-in-bank") << "-1" << "" << "999" << 0.0;
    QTest::newRow("no-question-on-the-page") << "-1" << "" << "" << 0.0;
}

void TestGrading::judgeScoring()
{
    QFETCH(QString, trueCell);
    QFETCH(QString, falseCell);
    QFETCH(QString, key);
    QFETCH(double, score);
    QuestionBankFixture fixture(20, 10);
    QCOMPARE(ScoreJudge(ExamDb(), {{trueCell, falseCell, key}}), score);
    AnswerSheet sheet;
    sheet.judge = {{trueCell, falseCell, key}};
    QCOMPARE(CountUnansweredJudge(sheet), trueCell.isEmpty() && falseCell.isEmpty() ? 1 : 0);
}

void TestGrading::choiceScoring_data()
{
    // Key 2 is stored "B", key 3 "C".
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QString>("key");
    QTest::addColumn<double>("score");
    QTest::newRow("B-against-B") << "B" << "2" << 5.0;
    QTest::newRow("B-against-C") << "B" << "3" << 0.0;
    QTest::newRow("unanswered") << "" << "2" << 0.0;
    QTest::newRow("not-a-letter") << "b" << "2" << 0.0;
}

void TestGrading::choiceScoring()
{
    QFETCH(QString, letter);
    QFETCH(QString, key);
    QFETCH(double, score);
    QuestionBankFixture fixture(20, 10);
    QCOMPARE(ScoreChoice(ExamDb(), {{letter, key}}), score);
}

void TestGrading::examplePaperFromTheBanks()
{
    QuestionBankFixture fixture(20, 10);
    setExampleSections();
    AnswerSheet sheet;
    for (int key = 1; key <= 20; ++key)
        sheet.judge.push_back(judgeAnswer(key, key != 13));
    for (int key = 1; key <= 10; ++key) {
        const QString right = QuestionBankFixture::selectResult(key);
        sheet.choice.push_back({key == 4 ? wrongLetter(right) : right, QString::number(key)});
    }
    const GradedPaper paper = GradePaper(ExamDb(), sheet, ExamSession);
    QCOMPARE(paper.unansweredJudge, 0);
    QCOMPARE(paper.unansweredChoice, 0);
    QCOMPARE(paper.trueFalseScore, 47.5);
    QCOMPARE(paper.choiceScore, 45.0);
    QCOMPARE(paper.total, 842.5);
    QCOMPARE(paper.remark, ExampleRemark);
}

void TestGrading::handInBeforeQuestionPagesWereShown()
{
    QuestionBankFixture fixture(20, 10);
    setExampleSections();
    QVERIFY(!QuestionPagesExist());
    bool pagesHidden = false;
    auto answer = platform::seams().messageBox;
    platform::seams().messageBox = [&](const platform::MessageRequest &request) {
        pagesHidden = QuestionPagesExist() && !ExamBooleanPage().isVisible() && !ExamSelectPage().isVisible();
        return answer(request);
    };
    GradeAndRecordExam(nullptr);
    QVERIFY(pagesHidden);
    QCOMPARE(fixture.shown.size(), 1);
    QCOMPARE(fixture.shown[0].text, QStringLiteral("是非题未答数量：20\r\n选择题未答数量：10\r\n确定要交卷吗？"));
    QCOMPARE(fixture.shown[0].icon, platform::MessageIcon::Exclamation);
    QCOMPARE(fixture.shown[0].buttons, platform::MessageButtons::Ok);
    QVERIFY(!QuestionPagesExist());
    const QList<GradeRow> rows = gradeRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].key, QStringLiteral("CJ-2026-12-12-1"));
    QCOMPARE(rows[0].studentId, QStringLiteral("2026001"));
    QCOMPARE(rows[0].paperId, QStringLiteral("01"));
    QCOMPARE(rows[0].date, QStringLiteral("2026-12-12"));
    QCOMPARE(rows[0].paperMarks, 955.0);
    QCOMPARE(rows[0].total, 750.0);
    QCOMPARE(rows[0].remark, SectionsOnlyRemark);
}

void TestGrading::gradesWhatTheGridsHold_data()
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

void TestGrading::gradesWhatTheGridsHold()
{
    QFETCH(int, wrongJudge);
    QFETCH(int, blankJudge);
    QFETCH(int, wrongChoice);
    QFETCH(int, blankChoice);
    QFETCH(bool, fullSections);
    QFETCH(double, total);
    QuestionBankFixture fixture(30, 14);
    setExampleSections();
    if (fullSections) {
        ExamSession.PlanetaryScore = 60;
        ExamSession.C2Score = 120;
        ExamSession.C1C3Score = 225;
        ExamSession.TransaxleScore = 180;
        ExamSession.TorqueConverterScore = 75;
    }
    platform::FlexGrid *judge = ExamBooleanPage().VSFlexGrid1();
    for (int i = 1; i <= 20; ++i) {
        if (i <= blankJudge)
            continue;
        const JudgeAnswerCells cells = judgeAnswer(judge->TextMatrix(i, 4).toInt(), i > blankJudge + wrongJudge);
        judge->setTextMatrix(i, 1, cells.trueCell);
        judge->setTextMatrix(i, 2, cells.falseCell);
    }
    platform::FlexGrid *choice = ExamSelectPage().VSFlexGrid1();
    for (int i = 0; i < 10; ++i) {
        if (i < blankChoice)
            continue;
        const QString right = QuestionBankFixture::selectResult(choice->TextMatrix(5 * i + 1, 4).toInt());
        choice->setTextMatrix(5 * i + 1, 3, i < blankChoice + wrongChoice ? wrongLetter(right) : right);
    }
    GradeAndRecordExam(nullptr);
    QCOMPARE(fixture.shown.last().text, QStringLiteral("是非题未答数量：%1\r\n选择题未答数量：%2\r\n确定要交卷吗？")
                                            .arg(blankJudge).arg(blankChoice));
    const QList<GradeRow> rows = gradeRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].total, total);
    if (QTest::currentDataTag() == QLatin1String("example-842.5"))
        QCOMPARE(rows[0].remark, ExampleRemark);
    if (fullSections)
        QCOMPARE(rows[0].remark, FullMarksRemark);
}

void TestGrading::twoHandInsOnOneDay()
{
    QuestionBankFixture fixture(20, 10);
    GradeAndRecordExam(nullptr);
    QVERIFY(!QuestionPagesExist());
    ExamSession.StudentId = QStringLiteral("2026002");
    GradeAndRecordExam(nullptr);
    fixture.now = fixture.now.addDays(1);
    GradeAndRecordExam(nullptr);
    const QList<GradeRow> rows = gradeRows();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].key, QStringLiteral("CJ-2026-12-12-1"));
    QCOMPARE(rows[1].key, QStringLiteral("CJ-2026-12-12-2"));
    QCOMPARE(rows[1].studentId, QStringLiteral("2026002"));
    QCOMPARE(rows[2].key, QStringLiteral("CJ-2026-12-13-1"));
}

void TestGrading::resultNotInTheDatabase_data()
{
    QTest::addColumn<bool>("journalWritable");
    QTest::newRow("journaled-on-this-computer") << true;
    QTest::newRow("lost-shows-it-for-the-invigilator") << false;
}

void TestGrading::resultNotInTheDatabase()
{
    QFETCH(bool, journalWritable);
    QuestionBankFixture fixture(20, 10);
    setExampleSections();
    const QString databaseFile = fixture.dir.filePath(QStringLiteral("DataBase/KORVANE.mdb"));
    const QString userHome = fixture.dir.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(userHome));
    const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(userHome));
    // The database refuses the row; the journal's places take it or not.
    QVERIFY(ExamDb()->execute(QStringLiteral("drop table tblGrade")).ok());
    // A folder standing where each journal file would go takes no appends, whoever runs the test.
    if (!journalWritable) {
        QVERIFY(QDir().mkpath(journalFileBeside(databaseFile)));
        QVERIFY(QDir().mkpath(journalFileInUserFolder(databaseFile)));
    }
    GradeAndRecordExam(nullptr);
    const QList<JournalEntry> pending = pendingJournalEntries(databaseFile);
    qputenv("XDG_DATA_HOME", savedDataHome);

    QCOMPARE(fixture.shown.size(), 2);   // the summary, then what became of the result
    QCOMPARE(fixture.shown[1].icon, platform::MessageIcon::Exclamation);
    QCOMPARE(fixture.shown[1].buttons, platform::MessageButtons::Ok);
    QVERIFY(!QuestionPagesExist());
    if (journalWritable) {
        QCOMPARE(fixture.shown[1].text,
                 QStringLiteral("考试数据库暂时无法写入，你的成绩已经保存在本机，将在数据库恢复后自动补交。请联系监考老师。"));
        QCOMPARE(pending.size(), 1);
        QCOMPARE(pending[0].result.studentId, QStringLiteral("2026001"));
        QCOMPARE(pending[0].result.total, 750.0);
        QCOMPARE(pending[0].result.remark, SectionsOnlyRemark);
        QCOMPARE(pending[0].result.date, QDate(2026, 12, 12));
    } else {
        QCOMPARE(fixture.shown[1].text, QStringLiteral("成绩无法保存！请不要离开，立即联系监考老师。\r\n学号：2026001  总分：750\r\n")
                                            + SectionsOnlyRemark);
        QVERIFY(pending.isEmpty());
    }
}

QTEST_MAIN(TestGrading)
#include "tst_grading.moc"
