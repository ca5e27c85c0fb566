// The whole paper, driven as a student drives it: pages 1 to 7 one after the other,
// the question pages, and the hand-in from any page leaving exactly one result row.
#include "exam/ExamDatabase.h"
#include "exam/ExamPaper.h"
#include "ExamTestDb.h"
#include "exam/RunExam.h"

#include "platform/Paths.h"
#include "platform/Seams.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/prctl.h>

using namespace exam;

namespace {

// A student who, on each page that comes up, does the next thing of a plan: "next"
// (下一页), "submit" (交卷). The pages seen are recorded in order.
class Student : public QObject {
public:
    explicit Student(QStringList plan) : plan_(std::move(plan))
    {
        connect(&timer_, &QTimer::timeout, this, [this] { act(); });
        timer_.start(10);
    }
    QStringList seen;
    bool paused = false;   // while a message box of the program would be open

private:
    void act()
    {
        if (paused)
            return;
        QWidget *page = QApplication::activeModalWidget();
        if (!page || !page->isVisible() || page == current_)
            return;
        current_ = page;
        seen << page->objectName();
        if (plan_.isEmpty())
            return;
        const QString step = plan_.takeFirst();
        const char *button = step == "submit" ? "imgSubmit"
                             : page->objectName() == "frmExamBoolean" ? "imgNextPage"
                             : page->objectName() == "frmExamSelect" ? "imgPrevPage"
                                                                     : "imgNext";
        QWidget *target = page->findChild<QWidget *>(button);
        if (!target) {
            seen << QStringLiteral("no %1 on %2").arg(button, page->objectName());
            return;
        }
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        current_ = nullptr;   // the next page, or this one again after a question
    }
    QStringList plan_;
    QTimer timer_;
    QWidget *current_ = nullptr;
};

const QStringList AssemblyPages = {"frmzpxgear_test", "frmzpc2_test",  "frmzpcsq_test",   "frmzpc4_test",
                                   "frmzpc1c3_test",  "frmzc_wk_test", "frmZPBianJuQi_test"};

} // namespace

class ExamPaperTest : public QObject {
    Q_OBJECT
private slots:
    // A sitting's hand-in secret lives no longer than it is needed: once the hand-in has
    // begun the sheet's code is made once and the secret's bytes are overwritten in
    // every copy that shares them; the code stays the same. And the process is not
    // dumpable, so another process of the same user cannot read its memory.
    void handInSecretWipedAtHandIn()
    {
        const QByteArray secret(32, '\x5a');
        ExamSessionState student;
        student.SubjectId = QStringLiteral("01");
        student.StudentId = QStringLiteral("2026001");
        ExamPaper paper(nullptr, student, QStringLiteral("6f1c2a9e-0d4b-4c55-9a1e-3b2f8c7d6e50"), secret);
        const QString before = paper.result(QDate(2003, 11, 3)).handInCode;
        QCOMPARE(before.size(), 64);
        QCOMPARE(secret, QByteArray(32, '\x5a'));
        paper.beginHandIn();
        QCOMPARE(paper.result(QDate(2003, 11, 3)).handInCode, before);
        QCOMPARE(secret, QByteArray(32, '\0'));
        QCOMPARE(paper.result(QDate(2003, 11, 3)).handInCode, before);
        keepMemoryFromOtherProcesses();
        QCOMPARE(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
    }

    void initTestCase();
    void init();
    void cleanup();
    void handIn_data();
    void handIn();
    void limitPassesDuringHandIn_data();
    void limitPassesDuringHandIn();

private:
    std::unique_ptr<ExamPaper> startPaper();
    QTemporaryDir dir_;
    std::unique_ptr<ExamConnection> db_;
    platform::ScopedSeams *seams_ = nullptr;
    QStringList shown_;
    bool answerYes_ = true;
    qint64 clockMs_ = 0;
    std::function<void(const QString &)> onMessage_;
};

std::unique_ptr<ExamPaper> ExamPaperTest::startPaper()
{
    ExamSessionState student;
    student.SubjectId = "01";
    student.StudentId = "2026001";
    student.StudentName = "王浩然";
    auto paper = std::make_unique<ExamPaper>(ExamDb(), student);
    paper->drawQuestions(5, 6);
    return paper;
}

void ExamPaperTest::initTestCase()
{
    platform::setApplicationPathForTesting(dir_.path());
    QVERIFY(QDir(dir_.path()).mkpath("DataBase"));
    db_ = createExamTestDb(dir_.filePath("DataBase/KORVANE.mdb"));
    mustExecute(*db_, "insert into tblStudent values ('2026001', '王浩然', 'tpq9vr')");
    for (int i = 1; i <= 20; ++i)
        mustExecute(*db_, "insert into tblSubjectJudge values (?, '01', ?, ?)",
                    {i, QStringLiteral("判断 %1").arg(i), i % 2 ? "1" : "0"});
    for (int i = 1; i <= 10; ++i)
        mustExecute(*db_, "insert into tblSubjectSelect values (?, '01', ?, 'a', 'b', 'c', 'd', 'B')",
                    {i, QStringLiteral("选择 %1").arg(i)});
}

void ExamPaperTest::init()
{
    seams_ = new platform::ScopedSeams;
    shown_.clear();
    platform::seams().randomSeed = [] { return 5u; };
    clockMs_ = 1'000'000;
    onMessage_ = nullptr;
    platform::seams().monotonicMs = [this] { return clockMs_; };
    platform::seams().messageBox = [this](const platform::MessageRequest &request) {
        shown_ << request.text;
        if (onMessage_)
            onMessage_(request.text);
        return request.buttons == platform::MessageButtons::YesNo
                   ? (answerYes_ ? platform::MessageAnswer::Yes : platform::MessageAnswer::No)
                   : platform::MessageAnswer::Ok;
    };
    mustExecute(*db_, "delete from tblGrade");
}

void ExamPaperTest::cleanup()
{
    delete seams_;
    closeExamDbForTesting();
}

void ExamPaperTest::handIn_data()
{
    QTest::addColumn<QStringList>("plan");
    QTest::addColumn<QStringList>("pages");
    QTest::newRow("submit-on-page-1") << QStringList{"submit"} << AssemblyPages.mid(0, 1);
    QTest::newRow("submit-on-page-3") << QStringList{"next", "next", "submit"} << AssemblyPages.mid(0, 3);
    QStringList toNine(7, "next");
    toNine << "next" << "submit";
    QTest::newRow("submit-on-page-9") << toNine
                                      << AssemblyPages + QStringList{"frmExamBoolean", "frmExamSelect"};
    QStringList backToEight(7, "next");
    backToEight << "next" << "next" << "submit";
    QTest::newRow("back-to-page-8-and-submit")
        << backToEight << AssemblyPages + QStringList{"frmExamBoolean", "frmExamSelect", "frmExamBoolean"};
}

void ExamPaperTest::handIn()
{
    QFETCH(QStringList, plan);
    QFETCH(QStringList, pages);
    Student student(plan);
    const auto paper = startPaper();
    RunExamPaper(*paper, nullptr);
    QCOMPARE(student.seen, pages);
    QVERIFY2(shown_.size() == 2, qPrintable(shown_.join(" | ")));
    QCOMPARE(shown_[0], QStringLiteral("确定要交卷吗？"));
    QCOMPARE(shown_[1], QStringLiteral("是非题未答数量：20\r\n选择题未答数量：10\r\n确定要交卷吗？"));
    QCOMPARE(countRows(*db_, "tblGrade"), 1);
    ExamCursor row = db_->openCursor("select * from tblGrade");
    QCOMPARE(row.value("Student_Id").toString(), QStringLiteral("2026001"));
    QCOMPARE(row.value("TestSumGrade").toDouble(), 0.0);
    QVERIFY(row.value("Grade_Id").toString().endsWith("-1"));
    QVERIFY(row.value("Remark").toString().startsWith("考试各个部分成绩：行星齿轮装配（0分/60分）"));
    // Nothing of the paper is left on screen.
    QVERIFY(!QApplication::activeModalWidget());
}

void ExamPaperTest::limitPassesDuringHandIn_data()
{
    QTest::addColumn<QString>("during");   // the message open while the limit passes
    QTest::newRow("tick-while-question-open") << QStringLiteral("确定要交卷吗？");
    QTest::newRow("tick-while-summary-open") << QStringLiteral("是非题未答数量：20\r\n选择题未答数量：10\r\n确定要交卷吗？");
}

void ExamPaperTest::limitPassesDuringHandIn()
{
    // 交卷 → 是 near the end of the four minutes: the limit passes while a message of
    // the hand-in is open, and the page's real timer ticks in that message's loop. One
    // sitting, one row, and no page opens after the hand-in; a second 交卷 on a page
    // that should not exist would store a second row.
    QFETCH(QString, during);
    Student student({"submit", "submit"});
    onMessage_ = [this, during, &student](const QString &text) {
        if (text != during)
            return;
        clockMs_ += 300'000;
        student.paused = true;
        QTest::qWait(1300);
        student.paused = false;
    };
    const auto paper = startPaper();
    RunExamPaper(*paper, nullptr);
    QCOMPARE(student.seen, AssemblyPages.mid(0, 1));
    QCOMPARE(countRows(*db_, "tblGrade"), 1);
    QVERIFY(paper->handInStarted());
    QVERIFY(!QApplication::activeModalWidget());
}

QTEST_MAIN(ExamPaperTest)
#include "tst_exampaper.moc"
