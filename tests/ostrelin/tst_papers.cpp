// A stored result's paper and the questions' counts, read by the teachers' window
// from a real database (the file, or a throw-away server in the second run): the
// questions as drawn with the answers given, an older result without them, and how
// often each question was drawn and answered right; a paper the exam stored; papers
// through a backup and a restore.
#include "ostrelin/Backup.h"
#include "exam/ExamConnection.h"
#include "ManagerFixture.h"
#include "PaperFixture.h"
#include "ostrelin/Papers.h"
#include "exam/QuestionDraw.h"
#include "exam/ResultJournal.h"

#include <QTemporaryDir>
#include <QTest>

using namespace ostrelin;

// Each slot reads either the shared database opened once in initTestCase or a database of its own
// in the same temporary directory; the slots that change tables or store results build their own,
// so the shared one stays as initTestCase left it.
class TestPapers : public QObject {
    Q_OBJECT
private:
    // All database and backup files live here and go away with the directory when the test object
    // is destroyed.
    QTemporaryDir dir_;
    // Only paperRead, paperAsDrawn, unknownResult and questionCounts use this connection, and they
    // only read from it, so their order does not matter.
    std::unique_ptr<exam::ExamConnection> db_;

private slots:
    void initTestCase()
    {
        // A failure in initTestCase stops every later slot, which would otherwise run against a
        // missing database.
        QVERIFY(dir_.isValid());
        db_ = createExamTestDb(dir_.filePath(QStringLiteral("papers.mdb")));
        // Demo data goes in before the demo papers, the same order the other slots use when they
        // build their own databases.
        fillDemo(*db_);
        addDemoPapers(*db_);
    }

    void paperRead_data()
    {
        QTest::addColumn<QString>("gradeId");
        // The four fields are joined with single spaces, so a row has to give the total the way
        // QString::number prints it.
        QTest::addColumn<QString>("head");          // number, name, date, total
        QTest::addColumn<bool>("sectionsRead");
        // With -1 the slot stops after the hasQuestions check, and choiceRight is never looked at.
        QTest::addColumn<int>("judgeRight");        // -1: no questions stored
        QTest::addColumn<int>("choiceRight");
        QTest::newRow("paper-with-answers") << "CJ-2026-03-02-1" << "2026001 王浩然 2026-03-02 842.5" << true << 19 << 9;
        QTest::newRow("paper-all-right") << "CJ-2026-04-10-1" << "2026001 王浩然 2026-04-10 900" << true << 20 << 10;
        QTest::newRow("older-result-without-questions") << "CJ-2026-03-02-2" << "2026002 李思琪 2026-03-02 600" << true
                                                        << -1 << -1;
        // loadPaper still succeeds for this result; only its sections are not read.
        QTest::newRow("remark-not-in-form") << "CJ-2026-05-01-1" << "2026003 张子轩 2026-05-01 300" << false << -1 << -1;
    }
    void paperRead()
    {
        QFETCH(QString, gradeId);
        QFETCH(QString, head);
        QFETCH(bool, sectionsRead);
        QFETCH(int, judgeRight);
        QFETCH(int, choiceRight);
        StoredPaper paper;
        QString error;
        QVERIFY2(loadPaper(*db_, gradeId, &paper, &error), qPrintable(error));
        // QString::number on a double uses the shortest form, so 900.0 gives "900" and 842.5 gives
        // "842.5", which is how the rows spell them.
        QCOMPARE(QStringList({paper.studentId, paper.studentName, paper.dateText, QString::number(paper.total)})
                     .join(QLatin1Char(' ')),
                 head);
        // Full marks come out as 955 for every row, including those without questions or sections,
        // and match the sum checked in sectionsAsTheRemarkNamesThem.
        QCOMPARE(paper.fullMarks, 955.0);
        QCOMPARE(bool(paper.sections), sectionsRead);
        // A stored paper has to report questions exactly when the row gives a right-count of zero
        // or more.
        QCOMPARE(paper.hasQuestions(), judgeRight >= 0);
        if (judgeRight < 0)
            return;
        QCOMPARE(paper.judge.size(), 20);
        QCOMPARE(paper.choice.size(), 10);
        // Counts the questions flagged correct on one page, so 19 of 20 judge questions gives 19.
        auto right = [](const QList<PaperQuestion> &questions) {
            return int(std::count_if(questions.begin(), questions.end(), [](const PaperQuestion &q) { return q.correct; }));
        };
        QCOMPARE(right(paper.judge), judgeRight);
        QCOMPARE(right(paper.choice), choiceRight);
        // Judge questions are numbered from 1 in drawn order, carry no options, and are marked
        // correct only when the given answer equals the bank's answer.
        for (int i = 0; i < 20; ++i) {
            QCOMPARE(paper.judge[i].position, i + 1);
            QCOMPARE(paper.judge[i].kind, PaperKind::Judge);
            QVERIFY(paper.judge[i].options.isEmpty());
            QVERIFY(!paper.judge[i].content.isEmpty());
            QCOMPARE(paper.judge[i].correct, paper.judge[i].answer == paper.judge[i].rightAnswer);
        }
        // Choice questions are numbered the same way and always keep all four options.
        for (int i = 0; i < 10; ++i) {
            QCOMPARE(paper.choice[i].position, i + 1);
            QCOMPARE(paper.choice[i].options.size(), 4);
        }
    }

    void paperAsDrawn()
    {
        // Places and keys as drawn, the answer given beside the bank's.
        StoredPaper paper;
        QString error;
        QVERIFY(loadPaper(*db_, QStringLiteral("CJ-2026-03-02-1"), &paper, &error));
        // Index 2 is the question at position 3.
        const PaperQuestion &third = paper.judge[2];
        QCOMPARE(third.questionId, qint64(3));
        QVERIFY(!third.correct);
        // otherJudgeAnswer gives the judge answer that is not the right one, so this question was
        // answered wrong on purpose.
        QCOMPARE(third.answer, otherJudgeAnswer(third.rightAnswer));
        // The shown text is "正确" exactly when the stored answer is "1".
        QCOMPARE(answerText(PaperKind::Judge, third.answer) == QStringLiteral("正确"), third.answer == "1");
        const PaperQuestion &tenth = paper.choice[9];
        QCOMPARE(tenth.questionId, qint64(10));
        // An unanswered question keeps an empty answer, shows as "未答" and never counts as correct.
        QCOMPARE(tenth.answer, QString());
        QCOMPARE(answerText(PaperKind::Choice, tenth.answer), QStringLiteral("未答"));
        QVERIFY(!tenth.correct);
        // The bank row is read directly to check that the paper's options and key match the
        // question bank.
        exam::ExamCursor bank = db_->openCursor(QStringLiteral("select * from tblSubjectSelect where SubjectSelect_Id = 10"));
        QStringList bankOptions;
        for (const char *option : {"OptionA", "OptionB", "OptionC", "OptionD"})
            bankOptions << bank.value(QString::fromLatin1(option)).toString();
        QCOMPARE(tenth.options, bankOptions);
        QCOMPARE(tenth.rightAnswer, bank.value(QStringLiteral("Result")).toString());
        // questionText puts the content first, then one line for each option starting with "A．",
        // which gives four newlines for four options.
        QVERIFY(questionText(tenth).startsWith(tenth.content + QStringLiteral("\nA．")));
        QCOMPARE(questionText(tenth).count(QLatin1Char('\n')), 4);

        // The second paper starts with different judge keys but the same first choice key, and
        // every judge answer on it is right.
        StoredPaper other;
        QVERIFY(loadPaper(*db_, QStringLiteral("CJ-2026-04-10-1"), &other, &error));
        QCOMPARE(other.judge.first().questionId, qint64(30));
        QCOMPARE(other.choice.first().questionId, qint64(10));
        QCOMPARE(rightCountText(other.judge), QStringLiteral("答对 20 题 / 共 20 题"));
    }

    void unknownResult()
    {
        StoredPaper paper;
        QString error;
        // An id with no stored result makes loadPaper fail, and the error text names that id.
        QVERIFY(!loadPaper(*db_, QStringLiteral("CJ-2026-01-01-9"), &paper, &error));
        QVERIFY2(error.contains(QStringLiteral("CJ-2026-01-01-9")), qPrintable(error));
    }

    void sectionsAsTheRemarkNamesThem()
    {
        QStringList names;
        double full = 0;
        // Sections 0 to 8 give nine names; the last two are the judge and choice pages.
        for (int s = 0; s < 9; ++s) {
            names << sectionName(s);
            full += sectionFullMarks(s);
        }
        QCOMPARE(names, QStringList({"行星齿轮装配", "C2总成装配", "差速器装配", "C4总成装配", "C1C3总成装配",
                                     "总成装配", "变矩器装配", "判断题", "选择题"}));
        QCOMPARE(full, 955.0);
        QCOMPARE(answerText(PaperKind::Judge, "1"), QStringLiteral("正确"));
        QCOMPARE(answerText(PaperKind::Judge, "0"), QStringLiteral("错误"));
        QCOMPARE(answerText(PaperKind::Judge, ""), QStringLiteral("未答"));
        // Choice answers are shown as the letter itself; only judge answers are turned into words.
        QCOMPARE(answerText(PaperKind::Choice, "B"), QStringLiteral("B"));
    }

    void questionCounts_data()
    {
        QTest::addColumn<bool>("choiceBank");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("drawn");
        QTest::addColumn<int>("right");
        QTest::addColumn<QString>("rate");
        QTest::newRow("judge-in-one-paper-answered-wrong") << false << 3 << 1 << 0 << "0%";
        QTest::newRow("judge-in-one-paper-answered-right") << false << 5 << 1 << 1 << "100%";
        QTest::newRow("judge-in-both-papers") << false << 15 << 2 << 2 << "100%";
        QTest::newRow("judge-never-drawn") << false << 40 << 0 << 0 << "—";
        QTest::newRow("choice-unanswered-once") << true << 10 << 2 << 1 << "50%";
        QTest::newRow("choice-right-twice") << true << 1 << 2 << 2 << "100%";
        QTest::newRow("choice-never-drawn") << true << 20 << 0 << 0 << "—";
    }
    void questionCounts()
    {
        QFETCH(bool, choiceBank);
        QFETCH(int, key);
        QFETCH(int, drawn);
        QFETCH(int, right);
        QFETCH(QString, rate);
        // Keyed by question id; each entry holds how often that question was drawn and answered
        // right.
        QHash<qint64, QuestionStats> stats;
        QString error;
        QVERIFY2(loadQuestionStats(*db_, choiceBank ? ImportKind::Select : ImportKind::Judge, &stats, &error),
                 qPrintable(error));
        QCOMPARE(stats.size(), choiceBank ? 10 : 30);   // only questions of papers
        // value() returns a default QuestionStats for a key that is not in the hash, so the
        // never-drawn rows rely on zero counts and on "—" as the rate text.
        const QuestionStats counts = stats.value(key);
        QCOMPARE(counts.drawn, drawn);
        QCOMPARE(counts.right, right);
        // The rate is right over drawn as a whole percent, for example 1 of 2 gives "50%"; a
        // question never drawn has no rate and shows "—".
        QCOMPARE(counts.rateText(), rate);
    }

    void papersGoWithTheirResults_data()
    {
        QTest::addColumn<bool>("backupHasPapers");
        QTest::newRow("backup-with-papers-brings-them-back") << true;
        QTest::newRow("backup-from-before-papers-leaves-none") << false;
    }
    void papersGoWithTheirResults()
    {
        // Through a backup and a restore the papers stay with the results they belong to.
        QFETCH(bool, backupHasPapers);
        // Each data row gets its own database file, so neither row sees the other's changes.
        auto db = createExamTestDb(dir_.filePath(QStringLiteral("restored-%1.mdb").arg(backupHasPapers)));
        fillDemo(*db);
        if (backupHasPapers)
            addDemoPapers(*db);
        else
            mustExecute(*db, QStringLiteral("drop table if exists tblGradeAnswer"));
        const QString backup = dir_.filePath(QStringLiteral("backup-%1.mdb").arg(backupHasPapers));
        // The backup records the papers, or the missing papers table, as they are at this point.
        Outcome outcome = backupDatabase(*db, ExamPassword, backup);
        QVERIFY2(outcome.ok, qPrintable(outcome.message));
        if (backupHasPapers) {
            // One paper is deleted after the backup; the restore has to bring it back.
            mustExecute(*db, QStringLiteral("delete from tblGradeAnswer where Grade_Id = 'CJ-2026-03-02-1'"));
        } else {
            // The database gets its papers' table (as the next hand-in makes it) and papers.
            mustExecute(*db, exam::gradeAnswerTableDefinition());
            addDemoPapers(*db);
        }
        // The restore is given a second path next to the backup, and afterwards the database has
        // to match the backup, not the changes made since.
        outcome = restoreDatabase(*db, ExamPassword, backup, backup + QStringLiteral(".safety"));
        QVERIFY2(outcome.ok, qPrintable(outcome.message));
        for (const char *gradeId : {"CJ-2026-03-02-1", "CJ-2026-04-10-1"}) {
            StoredPaper paper;
            QString error;
            QVERIFY2(loadPaper(*db, QString::fromLatin1(gradeId), &paper, &error), qPrintable(error));
            // Both results still load; their papers are complete after a backup with papers and
            // empty after a backup taken without the table.
            QCOMPARE(paper.judge.size(), backupHasPapers ? 20 : 0);
            QCOMPARE(paper.choice.size(), backupHasPapers ? 10 : 0);
        }
    }

    void paperStoredByTheExam()
    {
        // A paper the exam hands in reads back as it was drawn and answered.
        auto db = createExamTestDb(dir_.filePath(QStringLiteral("handed-in.mdb")));
        fillDemo(*db);
        // Points the exam's journal folder into the temporary directory before any result is
        // stored.
        exam::setServerJournalFolder(dir_.path());
        exam::ExamResult result;
        result.date = QDate(2026, 7, 1);
        result.studentId = QStringLiteral("2026002");
        result.hasSheet = true;
        // Builds a drawn question from one bank row found by its key through a bound parameter;
        // only choice questions get the four options, and the right answer goes through
        // exam::answerText.
        auto drawn = [&](const QString &table, const QString &keyColumn, int key, bool choice) {
            exam::ExamCursor bank =
                db->openCursor(QStringLiteral("select * from %1 where %2 = ?").arg(table, keyColumn), {key});
            exam::DrawnQuestion question;
            question.key = key;
            question.content = bank.value(QStringLiteral("content")).toString();
            if (choice) {
                for (const char *option : {"OptionA", "OptionB", "OptionC", "OptionD"})
                    question.options << bank.value(QString::fromLatin1(option)).toString();
            }
            question.rightAnswer = exam::answerText(bank.value(QStringLiteral("Result")));
            return question;
        };
        // Judge keys 41 to 60 are used; answers cycle by p % 3, so positions 1, 4, 7, 10, 13, 16
        // and 19 are right, which gives seven right.
        for (int p = 1; p <= 20; ++p) {
            exam::DrawnQuestion question =
                drawn(QStringLiteral("tblSubjectJudge"), QStringLiteral("SubjectJudge_Id"), 40 + p, false);
            // Right, then wrong, then none, in turn.
            question.answer = p % 3 == 1   ? question.rightAnswer
                              : p % 3 == 2 ? otherJudgeAnswer(question.rightAnswer)
                                           : QString();
            result.judge.push_back(question);
        }
        // Choice keys run from 20 down to 11; odd positions 1, 3, 5, 7 and 9 are right, which
        // gives five right.
        for (int p = 1; p <= 10; ++p) {
            exam::DrawnQuestion question =
                drawn(QStringLiteral("tblSubjectSelect"), QStringLiteral("SubjectSelect_Id"), 21 - p, true);
            // Every other one right, the others a wrong letter.
            const QString wrong = question.rightAnswer == QLatin1String("A") ? QStringLiteral("B") : QStringLiteral("A");
            question.answer = p % 2 ? question.rightAnswer : wrong;
            result.choice.push_back(question);
        }
        // The total is the sum of the judge and choice section scores, 17.5 + 25 = 42.5, and the
        // remark is built from the same nine values.
        result.total = 17.5 + 25;
        result.sections = {0, 0, 0, 0, 0, 0, 0, 17.5, 25};
        result.remark = remarkOf({0, 0, 0, 0, 0, 0, 0, 17.5, 25});
        const exam::StoredResult stored = exam::StoreExamResult(db.get(), result);
        QVERIFY2(stored.outcome == exam::StoreOutcome::Stored, qPrintable(stored.error));

        StoredPaper paper;
        QString error;
        // The paper is loaded by the key the store call returned, not by a key built in the test.
        QVERIFY2(loadPaper(*db, stored.key, &paper, &error), qPrintable(error));
        QCOMPARE(paper.studentId, QStringLiteral("2026002"));
        QCOMPARE(paper.judge.size(), 20);
        QCOMPARE(paper.choice.size(), 10);
        // Pairs each page as handed in with the page as read back: index 0 is judge, index 1 is
        // choice.
        const std::vector<exam::DrawnQuestion> *pages[] = {&result.judge, &result.choice};
        const QList<PaperQuestion> *read[] = {&paper.judge, &paper.choice};
        for (int page = 0; page < 2; ++page) {
            for (int i = 0; i < int(pages[page]->size()); ++i) {
                const exam::DrawnQuestion &given = pages[page]->at(std::size_t(i));
                const PaperQuestion &back = read[page]->at(i);
                QCOMPARE(back.position, i + 1);
                QCOMPARE(back.kind, page ? PaperKind::Choice : PaperKind::Judge);
                QCOMPARE(back.questionId, given.key.toLongLong());
                QCOMPARE(back.content, given.content);
                QCOMPARE(back.options, given.options);
                QCOMPARE(back.answer, given.answer);
                QCOMPARE(back.rightAnswer, given.rightAnswer);
                // The correct flag read back has to agree with isRight on the question as it was
                // handed in.
                QCOMPARE(back.correct, given.isRight());
            }
        }
        QCOMPARE(rightCountText(paper.judge), QStringLiteral("答对 7 题 / 共 20 题"));
        QCOMPARE(rightCountText(paper.choice), QStringLiteral("答对 5 题 / 共 10 题"));
    }

    void databaseWithoutPapers()
    {
        // A database made before papers were kept: results without questions, no counts.
        auto older = createExamTestDb(dir_.filePath(QStringLiteral("older.mdb")));
        fillDemo(*older);
        // Dropping the table leaves results with no papers at all, as in a database that never had
        // them.
        mustExecute(*older, QStringLiteral("drop table if exists tblGradeAnswer"));
        StoredPaper paper;
        QString error;
        // Loading still succeeds without the papers table, with sections but no questions.
        QVERIFY2(loadPaper(*older, QStringLiteral("CJ-2026-03-02-1"), &paper, &error), qPrintable(error));
        QVERIFY(!paper.hasQuestions());
        QVERIFY(paper.sections);
        QHash<qint64, QuestionStats> stats;
        // Counting also succeeds without the papers table and returns no entries.
        QVERIFY(loadQuestionStats(*older, ImportKind::Judge, &stats, &error));
        QVERIFY(stats.isEmpty());
    }
};

// QTEST_MAIN supplies main; the moc include is needed because the Q_OBJECT class is declared in
// this source file.
QTEST_MAIN(TestPapers)
#include "tst_papers.moc"
