// Pages 8 and 9 of the exam paper over a real exam database: the questions they
// draw, the shading, the ticks, the option highlight, the buttons, and switching
// between them with the answers kept.
#include "platform/FlexGrid.h"
#include "resources/PictureControl.h"
#include "QuestionBankFixture.h"
#include "exam/QuestionDraw.h"
#include "exam/QuestionPages.h"
#include "exam/frmExamBoolean.h"
#include "exam/frmExamSelect.h"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTimer>

using namespace exam;
using platform::FlexGrid;

// Most slots build a QuestionBankFixture from a judge-bank size and a choice-bank size, start a
// paper from it, and put one page or both over that paper.
class TestQuestionPages : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void drawRule_data();
    void drawRule();
    void drawIsUniform();
    void judgeDraw_data();
    void judgeDraw();
    void judgeShading();
    void tickLogic_data();
    void tickLogic();
    void editRefused_data();
    void editRefused();
    void choiceDraw_data();
    void choiceDraw();
    void choosingOptions_data();
    void choosingOptions();
    void hoverPictures_data();
    void hoverPictures();
    void noWayOutButTheButtons();
    void switchingKeepsAnswers();
    void headerStaysInSight_data();
    void headerStaysInSight();
    void choiceKeys_data();
    void choiceKeys();
    void judgeKeys();
};

namespace {

// Scrolls first, because the visual rect of a cell outside the viewport would place the click off
// the grid.
void click(FlexGrid *grid, int row, int col)
{
    grid->scrollTo(grid->model()->index(row, col));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, col)).center());
}

void clickButton(art::PictureControl *button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// Waits until the page is painted, since clicks and hovers need real geometry. If it never is,
// qFatal ends the whole run.
template <typename Page>
Page &shownPage(Page &page)
{
    page.show();
    if (!QTest::qWaitForWindowExposed(&page))
        qFatal("page not exposed");
    return page;
}

// Runs `step` once `page` is the shown modal page (inside its exec()).
void whenShown(QWidget *page, std::function<void()> step)
{
    // Polls every 10 ms because exec() blocks the caller. The step therefore runs from inside the
    // page's own event loop. The timer stops before step(), so a step that opens a message box or
    // nested loop still runs once. deleteLater keeps the timer alive until its slot returns.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, page, step] {
        if (QApplication::activeModalWidget() != page || !page->isVisible())
            return;
        poll->deleteLater();
        poll->stop();
        step();
    });
    poll->start(10);
}

// White is an unshaded cell, Grey a shaded judge row, and Cyan the chosen option of a choice
// question.
const QColor White(255, 255, 255);
const QColor Grey(224, 224, 224);
const QColor Cyan(192, 255, 255);

} // namespace

void TestQuestionPages::cleanup()
{
    // Deletes timers and pages queued with deleteLater, so none of them outlives the test that
    // made it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestQuestionPages::drawRule_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("bankSize");
    QTest::newRow("twenty-of-exactly-twenty") << 20 << 20;
    QTest::newRow("ten-of-exactly-ten") << 10 << 10;
    QTest::newRow("twenty-of-a-thousand") << 20 << 1000;
    QTest::newRow("too-few-draws-none") << 20 << 19;
}

void TestQuestionPages::drawRule()
{
    QFETCH(int, count);
    QFETCH(int, bankSize);
    QSet<QList<int>> orders;
    // Twenty seeds per row. Drawing twice with one seed must give the same list, and a bank
    // smaller than the count gives an empty list.
    for (quint32 seed = 0; seed < 20; ++seed) {
        const std::vector<int> drawn = DrawQuestionNumbers(count, bankSize, seed);
        QCOMPARE(drawn, DrawQuestionNumbers(count, bankSize, seed));   // a seed gives one paper
        if (bankSize < count) {
            QVERIFY(drawn.empty());
            continue;
        }
        QCOMPARE(int(drawn.size()), count);
        const QSet<int> distinct(drawn.begin(), drawn.end());
        QCOMPARE(distinct.size(), count);
        for (int n : drawn)
            QVERIFY(n >= 1 && n <= bankSize);
        orders.insert(QList<int>(drawn.begin(), drawn.end()));
    }
    if (bankSize >= count)
        QVERIFY(orders.size() > 15);   // papers differ from seed to seed
}

void TestQuestionPages::drawIsUniform()
{
    // Every question of a bank of 40 is as likely to be on a paper of 20 (one half);
    // 2000 papers put each within a few percent of 1000.
    QList<int> seen(41, 0);
    for (quint32 seed = 0; seed < 2000; ++seed)
        for (int n : DrawQuestionNumbers(20, 40, seed))
            ++seen[n];
    for (int n = 1; n <= 40; ++n)
        QVERIFY2(seen[n] > 900 && seen[n] < 1100, qPrintable(QStringLiteral("question %1: %2").arg(n).arg(seen[n])));
}

void TestQuestionPages::judgeDraw_data()
{
    QTest::addColumn<int>("bankSize");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("bank-of-exactly-20") << 20 << true;
    QTest::newRow("bank-of-60") << 60 << true;
    QTest::newRow("bank-of-19") << 19 << false;   // and three questions of another subject
}

void TestQuestionPages::judgeDraw()
{
    QFETCH(int, bankSize);
    QFETCH(bool, drawn);
    QuestionBankFixture fixture(bankSize, 10);
    const auto paper = fixture.startPaper();
    // The page draws its questions as it is constructed, so the rows can be checked without
    // showing it.
    frmExamBoolean page(*paper);
    FlexGrid *grid = page.VSFlexGrid1();
    QCOMPARE(page.lblStudentName()->text(), QStringLiteral("考生:张三"));
    QCOMPARE(page.lblStudentName()->textFormat(), Qt::PlainText);   // a name from the database is never markup
    QCOMPARE(grid->TextMatrix(0, 1), QStringLiteral("正确"));
    // The hidden column 4 holds each row's question key, used below to look up the expected
    // statement.
    QVERIFY(grid->ColHidden(4));
    // A bank below 20 gives one exclamation message and leaves only the header row.
    if (!drawn) {
        QCOMPARE(fixture.shown.size(), 1);
        QCOMPARE(fixture.shown[0].text, QStringLiteral("你的题库中是非题数量不足20题，不能进行本模块的考试！"));
        QCOMPARE(fixture.shown[0].icon, platform::MessageIcon::Exclamation);
        QCOMPARE(grid->Rows(), 1);
        return;
    }
    QVERIFY(fixture.shown.isEmpty());
    // The header row plus 20 question rows.
    QCOMPARE(grid->Rows(), 21);
    QSet<int> keys;
    QList<int> order;
    for (int i = 1; i <= 20; ++i) {
        QCOMPARE(grid->TextMatrix(i, 0), QString::number(i));
        const int key = grid->TextMatrix(i, 4).toInt();
        QVERIFY(key >= 1 && key <= bankSize);
        QCOMPARE(grid->TextMatrix(i, 3), QuestionBankFixture::judgeContent(key));
        QCOMPARE(grid->TextMatrix(i, 1), QString());
        QCOMPARE(grid->TextMatrix(i, 2), QString());
        keys.insert(key);
        order.append(key);
    }
    QCOMPARE(keys.size(), 20);   // no statement twice
    QList<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    // A sorted order would mean the draw was not shuffled.
    QVERIFY(order != sorted);    // in random order
}

void TestQuestionPages::judgeShading()
{
    QuestionBankFixture fixture(20, 10);
    const auto paper = fixture.startPaper();
    frmExamBoolean page(*paper);
    FlexGrid *grid = page.VSFlexGrid1();
    for (int row = 0; row <= 20; ++row) {
        // Rows 0 to 18 with an even number are grey in columns 0 to 3, header included. The odd
        // rows and row 20 share row 19's column-0 colour. Column 3 of rows 19 and 20 is also
        // checked as White.
        const bool shaded = row % 2 == 0 && row <= 18;
        for (int col = 0; col <= 3; ++col)
            QVERIFY2(grid->CellBackColor(row, col) == (shaded ? Grey : grid->CellBackColor(19, 0)),
                     qPrintable(QStringLiteral("row %1 col %2").arg(row).arg(col)));
    }
    QCOMPARE(grid->CellBackColor(19, 3), White);
    QCOMPARE(grid->CellBackColor(20, 3), White);
}

void TestQuestionPages::tickLogic_data()
{
    QTest::addColumn<QList<int>>("clickedColumns");
    QTest::addColumn<QString>("trueCell");
    QTest::addColumn<QString>("falseCell");
    // Column 1 is true and column 2 is false, and "-1" marks the tick. Clicking the ticked side
    // again moves the tick to the other side, so a row never holds two ticks.
    QTest::newRow("true-on-untouched-row") << QList<int>{1} << "-1" << "";
    QTest::newRow("true-again-moves-tick-to-false") << QList<int>{1, 1} << "" << "-1";
    QTest::newRow("false-on-untouched-row") << QList<int>{2} << "" << "-1";
    QTest::newRow("false-then-true") << QList<int>{2, 1} << "-1" << "";
    QTest::newRow("false-again-moves-tick-to-true") << QList<int>{2, 2} << "-1" << "";
}

void TestQuestionPages::tickLogic()
{
    QFETCH(QList<int>, clickedColumns);
    QFETCH(QString, trueCell);
    QFETCH(QString, falseCell);
    QuestionBankFixture fixture(20, 10);
    const auto paper = fixture.startPaper();
    frmExamBoolean booleanPage(*paper);
    frmExamBoolean &page = shownPage(booleanPage);
    FlexGrid *grid = page.VSFlexGrid1();
    for (int col : clickedColumns)
        click(grid, 7, col);
    QCOMPARE(grid->TextMatrix(7, 1), trueCell);
    QCOMPARE(grid->TextMatrix(7, 2), falseCell);
    // The rows above and below stay blank, so a click changes only its own row.
    QCOMPARE(grid->TextMatrix(6, 1) + grid->TextMatrix(6, 2) + grid->TextMatrix(8, 1), QString());
    // The paper holds the answer of the question on row 7, and no other.
    const DrawnQuestion &question = paper->judge().questions[6];
    QCOMPARE(question.answer, trueCell == QLatin1String("-1") ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(question.key.toString(), grid->TextMatrix(7, 4));
    // One ticked question leaves 19 of 20 unanswered.
    QCOMPARE(CountUnanswered(paper->judge().questions, JudgeQuestionCount), 19);
}

void TestQuestionPages::editRefused_data()
{
    QTest::addColumn<int>("col");
    QTest::newRow("number-column") << 0;
    QTest::newRow("statement-column") << 3;
    QTest::newRow("hidden-key-column") << 4;
}

void TestQuestionPages::editRefused()
{
    QFETCH(int, col);
    QuestionBankFixture fixture(20, 10);
    const auto paper = fixture.startPaper();
    frmExamBoolean booleanPage(*paper);
    frmExamBoolean &page = shownPage(booleanPage);
    FlexGrid *grid = page.VSFlexGrid1();
    const QString before = grid->TextMatrix(3, col);
    grid->setCurrentCell(3, col);
    // F2 is the usual key to start editing; the page must refuse it.
    QTest::keyClick(grid, Qt::Key_F2);
    QVERIFY(!grid->Editing());
    // The test also requires Qt's "editing failed" warning, so a direct editItem call is refused
    // as well.
    QTest::ignoreMessage(QtWarningMsg, "edit: editing failed");
    grid->editItem(grid->item(3, col));   // any request to edit
    QVERIFY(!grid->Editing());
    QCOMPARE(grid->TextMatrix(3, col), before);
    QCOMPARE(grid->TextMatrix(3, 1) + grid->TextMatrix(3, 2), QString());
}

void TestQuestionPages::choiceDraw_data()
{
    QTest::addColumn<int>("bankSize");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("bank-of-exactly-10") << 10 << true;
    QTest::newRow("bank-of-9") << 9 << false;
}

void TestQuestionPages::choiceDraw()
{
    QFETCH(int, bankSize);
    QFETCH(bool, drawn);
    // The choice bank is the second size, and the judge bank is kept at 20.
    QuestionBankFixture fixture(20, bankSize);
    const auto paper = fixture.startPaper();
    frmExamSelect page(*paper);
    FlexGrid *grid = page.VSFlexGrid1();
    QCOMPARE(page.lblStudentName()->text(), QStringLiteral("考生:张三"));
    if (!drawn) {
        QCOMPARE(fixture.shown.size(), 1);
        // The bank's own wording, with its space after 选择.
        QCOMPARE(fixture.shown[0].text, QStringLiteral("你的题库中选择 题数量不足10题，不能进行本模块的考试！"));
        QCOMPARE(grid->Rows(), 1);
        return;
    }
    // Ten questions of five rows each (the question, then options A to D), plus the header: 10 × 5
    // + 1 = 51.
    QCOMPARE(grid->Rows(), 51);
    QCOMPARE(grid->MergeLength(0, 1), 2);   // one 题目内容 over columns 1 and 2
    QSet<int> keys;
    QList<int> order;
    for (int i = 0; i < 10; ++i) {
        // Question i is on row 5i + 1, with its options on the next four rows. For example,
        // question 3 (i = 2) is on row 11 and options A to D are on rows 12 to 15.
        const int q = 5 * i + 1;
        const int key = grid->TextMatrix(q, 4).toInt();
        keys.insert(key);
        order.append(key);
        QCOMPARE(grid->TextMatrix(q, 0), QString::number(i + 1));
        QCOMPARE(grid->TextMatrix(q, 1), QuestionBankFixture::selectContent(key));
        // The question text fills columns 1 and 2, which are merged into one cell.
        QCOMPARE(grid->TextMatrix(q, 2), QuestionBankFixture::selectContent(key));
        QCOMPARE(grid->TextMatrix(q, 3), QString());
        QCOMPARE(grid->MergeLength(q, 1), 2);
        for (int k = 0; k < 4; ++k) {
            const char letter = char('A' + k);
            QCOMPARE(grid->TextMatrix(q + 1 + k, 0), QString());
            QCOMPARE(grid->TextMatrix(q + 1 + k, 1), QString(QLatin1Char(letter)));
            QCOMPARE(grid->TextMatrix(q + 1 + k, 2), QuestionBankFixture::option(key, letter));
            // The option text fills columns 2 and 3, merged from column 2, next to its letter in
            // column 1.
            QCOMPARE(grid->TextMatrix(q + 1 + k, 3), QuestionBankFixture::option(key, letter));
            QCOMPARE(grid->MergeStart(q + 1 + k, 3), 2);
        }
    }
    QCOMPARE(keys.size(), 10);
    QVERIFY(order != QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

void TestQuestionPages::choosingOptions_data()
{
    QTest::addColumn<QList<QPoint>>("clicks");   // (column, row) of each click
    QTest::addColumn<QString>("letter");         // in cell (11, 3)
    QTest::addColumn<int>("highlightedRow");     // among rows 12 to 15; 0: none

    // Rows 12 to 15 are options A to D of question 3. A click in any of columns 1 to 3 of an
    // option row chooses it. Question and header rows change nothing and keep any earlier choice.
    QTest::newRow("option-C-of-question-3") << QList<QPoint>{{2, 14}} << "C" << 14;
    QTest::newRow("option-letter-column-chooses") << QList<QPoint>{{1, 12}} << "A" << 12;
    QTest::newRow("answer-column-chooses") << QList<QPoint>{{3, 15}} << "D" << 15;
    QTest::newRow("another-option-moves-the-choice") << QList<QPoint>{{2, 14}, {2, 13}} << "B" << 13;
    QTest::newRow("question-row-changes-nothing") << QList<QPoint>{{2, 11}, {0, 11}} << "" << 0;
    QTest::newRow("header-row-changes-nothing") << QList<QPoint>{{1, 0}} << "" << 0;
    QTest::newRow("question-row-keeps-the-choice") << QList<QPoint>{{2, 14}, {3, 11}} << "C" << 14;
}

void TestQuestionPages::choosingOptions()
{
    QFETCH(QList<QPoint>, clicks);
    QFETCH(QString, letter);
    QFETCH(int, highlightedRow);
    QuestionBankFixture fixture(20, 10);
    const auto paper = fixture.startPaper();
    frmExamSelect selectPage(*paper);
    frmExamSelect &page = shownPage(selectPage);
    FlexGrid *grid = page.VSFlexGrid1();
    // The option colour before any choice. After a choice, the three other options turn White, not
    // back to this colour.
    const QColor plain = grid->CellBackColor(12, 1);
    for (const QPoint &at : clicks)
        click(grid, at.y(), at.x());
    QCOMPARE(grid->TextMatrix(11, 3), letter);
    for (int row = 12; row <= 15; ++row)
        for (int col = 1; col <= 3; ++col) {
            const QColor expected = row == highlightedRow ? Cyan : highlightedRow ? White : plain;
            QCOMPARE(grid->CellBackColor(row, col), expected);
        }
    // The paper holds the choice of question 3, and no other.
    QCOMPARE(paper->choice().questions[2].answer, letter);
    // Ten questions are unanswered with no choice, nine after one.
    QCOMPARE(CountUnanswered(paper->choice().questions, SelectQuestionCount), letter.isEmpty() ? 10 : 9);
}

void TestQuestionPages::hoverPictures_data()
{
    QTest::addColumn<bool>("choicePage");
    QTest::newRow("true-false-page") << false;
    QTest::newRow("choice-page") << true;
}

void TestQuestionPages::hoverPictures()
{
    QFETCH(bool, choicePage);
    QuestionBankFixture fixture(20, 10);
    const auto paper = fixture.startPaper();
    frmExamSelect selectPage(*paper);
    frmExamBoolean booleanPage(*paper);
    QuestionPageFrame &page = choicePage ? static_cast<QuestionPageFrame &>(shownPage(selectPage))
                                         : static_cast<QuestionPageFrame &>(shownPage(booleanPage));
    art::PictureControl *pageButton = page.pageButton();
    art::PictureControl *submit = page.imgSubmit();
    // The page button starts at 700 on the judge page or 702 on the choice page, and hover adds 1.
    // The submit button goes from 704 to 705. Hovering one button leaves the other's hover
    // picture; only the page background restores both.
    const int plain = choicePage ? 702 : 700;
    QCOMPARE(pageButton->objectName(), choicePage ? QStringLiteral("imgPrevPage") : QStringLiteral("imgNextPage"));
    QCOMPARE(pageButton->bitmapNumber(), plain);
    QCOMPARE(submit->bitmapNumber(), 704);
    QTest::mouseMove(pageButton, pageButton->rect().center());
    QTRY_COMPARE(pageButton->bitmapNumber(), plain + 1);
    QTest::mouseMove(submit, submit->rect().center());
    QTRY_COMPARE(submit->bitmapNumber(), 705);
    QCOMPARE(pageButton->bitmapNumber(), plain + 1);   // only the background restores
    // A point on the page background, away from both buttons.
    QTest::mouseMove(&page, QPoint(400, 580));
    QTRY_COMPARE(submit->bitmapNumber(), 704);
    QCOMPARE(pageButton->bitmapNumber(), plain);
}

void TestQuestionPages::noWayOutButTheButtons()
{
    QuestionBankFixture fixture(20, 10);
    const auto paper = fixture.startPaper();
    frmExamBoolean page(*paper);
    bool stillShown = false;
    // The page runs modally in exec(), so the steps run from inside it.
    whenShown(&page, [&] {
        // Escape on the page and on the grid, and a window-manager close, all leave the page shown
        // without a message.
        QTest::keyClick(&page, Qt::Key_Escape);
        page.close();   // as the window manager asks (Alt+F4)
        QTest::keyClick(page.VSFlexGrid1(), Qt::Key_Escape);
        stillShown = page.isVisible();
        // 交卷 answered No stays as well.
        fixture.answers = {platform::MessageAnswer::No};
        page.imgSubmit_Click();
        stillShown = stillShown && page.isVisible();
        // Leaving for the next page ends exec() with LeftForNextPage, which ends the test.
        page.imgNextPage_Click();
    });
    QCOMPARE(page.exec(), int(LeftForNextPage));
    QVERIFY(stillShown);
    // Only the submit question was shown: one message, Yes/No, No as default, exclamation icon.
    QCOMPARE(fixture.shown.size(), 1);
    QCOMPARE(fixture.shown[0].text, QStringLiteral("确定要交卷吗？"));
    QCOMPARE(fixture.shown[0].buttons, platform::MessageButtons::YesNo);
    QCOMPARE(fixture.shown[0].defaultButton, platform::MessageAnswer::No);
    QCOMPARE(fixture.shown[0].icon, platform::MessageIcon::Exclamation);
}

void TestQuestionPages::switchingKeepsAnswers()
{
    QuestionBankFixture fixture(20, 10);
    const auto paper = fixture.startPaper();
    // QPointer clears itself when its page is deleted, which the end of the test uses to see both
    // pages gone.
    QPointer<QuestionPageFrame> booleanPage, selectPage;
    QString firstStatement, firstQuestion;
    QStringList visited;
    bool otherHidden = true;
    // Runs `then` once the page of that name is the shown modal page.
    auto on = [&](const QString &name, QPointer<QuestionPageFrame> &page, std::function<void()> then) {
        auto *poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, poll, [&, poll, name, then] {
            auto *shown = qobject_cast<QuestionPageFrame *>(QApplication::activeModalWidget());
            if (!shown || shown->objectName() != name || !shown->isVisible())
                return;
            poll->deleteLater();
            poll->stop();
            // A second visit must find the same object; a new page would add an extra entry, and
            // the comparison with visited would then fail.
            if (page && page != shown)
                visited << QStringLiteral("a new %1").arg(name);   // the page must be the same one
            page = shown;
            visited << (name == QLatin1String("frmExamBoolean") ? QStringLiteral("8") : QStringLiteral("9"));
            QPointer<QuestionPageFrame> &other = name == QLatin1String("frmExamBoolean") ? selectPage : booleanPage;
            // Stays true only if, each time one page is shown, the other is hidden or already
            // gone.
            otherHidden = otherHidden && (!other || !other->isVisible());
            then();
        });
        poll->start(10);
    };
    auto onBoolean = [&](std::function<void()> then) { on(QStringLiteral("frmExamBoolean"), booleanPage, then); };
    auto onSelect = [&](std::function<void()> then) { on(QStringLiteral("frmExamSelect"), selectPage, then); };
    // The page that opened them goes away while they run.
    auto *opener = new QWidget;
    onBoolean([&] {
        // Deleting the opener from inside the first page checks that the pages keep running
        // without it.
        delete opener;
        firstStatement = booleanPage->VSFlexGrid1()->TextMatrix(1, 3);
        // A tick under false on row 2, then page 9, where option C of question 3 (row 14) is
        // chosen. Back on page 8 the tick is checked, and on page 9 again the choice and its
        // highlight are checked. Finally the paper is submitted with Yes.
        click(booleanPage->VSFlexGrid1(), 2, 2);
        clickButton(booleanPage->pageButton());
        onSelect([&] {
            firstQuestion = selectPage->VSFlexGrid1()->TextMatrix(1, 2);
            click(selectPage->VSFlexGrid1(), 14, 2);
            clickButton(selectPage->pageButton());
            onBoolean([&] {
                QCOMPARE(booleanPage->VSFlexGrid1()->TextMatrix(2, 2), QStringLiteral("-1"));
                clickButton(booleanPage->pageButton());
                onSelect([&] {
                    QCOMPARE(selectPage->VSFlexGrid1()->TextMatrix(11, 3), QStringLiteral("C"));
                    QCOMPARE(selectPage->VSFlexGrid1()->CellBackColor(14, 2), Cyan);
                    // The recording box answers the next question with Yes, so the submit goes
                    // through.
                    fixture.answers = {platform::MessageAnswer::Yes};
                    clickButton(selectPage->imgSubmit());
                });
            });
        });
    });
    // Runs the pages modally in turn until the paper is handed in. All of the nested steps above
    // run inside this call.
    RunQuestionPages(*paper, opener);
    QCOMPARE(visited, QStringList({"8", "9", "8", "9"}));
    QVERIFY(otherHidden);
    // The same pages all along (the same questions), handed in and then discarded.
    QVERIFY(!firstStatement.isEmpty() && !firstQuestion.isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!booleanPage && !selectPage);
    QVERIFY(paper->handInStarted());
    // The summary counted the one tick and the one choice.
    QVERIFY(fixture.shown.size() >= 2);
    QCOMPARE(fixture.shown[1].text,
             QStringLiteral("是非题未答数量：19\r\n选择题未答数量：9\r\n确定要交卷吗？"));
}

void TestQuestionPages::headerStaysInSight_data()
{
    QTest::addColumn<bool>("choicePage");
    QTest::newRow("true-false-page") << false;
    QTest::newRow("choice-page") << true;
}

void TestQuestionPages::headerStaysInSight()
{
    QFETCH(bool, choicePage);
    QuestionBankFixture fixture(20, 10);
    {
        // Statements of three lines: neither page's questions fit in its grid.
        auto db = reopenExamTestDb(fixture.dir.filePath(QStringLiteral("DataBase/KORVANE.mdb")));
        // Appending the sentence three times makes every statement long enough to need several
        // lines.
        const QString longer = QStringLiteral("变速器在二档时，中间离合器和二档离合器同时接合，前进离合器分离。").repeated(3);
        mustExecute(*db, QStringLiteral("update tblSubjectJudge set content = content || ?"), {longer});
        mustExecute(*db, QStringLiteral("update tblSubjectSelect set content = content || ?"), {longer});
    }
    const auto paper = fixture.startPaper();
    std::unique_ptr<QuestionPageFrame> page;
    if (choicePage)
        page = std::make_unique<frmExamSelect>(*paper);
    else
        page = std::make_unique<frmExamBoolean>(*paper);
    shownPage(*page);
    FlexGrid *grid = page->VSFlexGrid1();
    // The strip at the top of the viewport, as tall as row 0, where the header is drawn.
    const QRect header(grid->viewport()->geometry().topLeft(), QSize(grid->viewport()->width(), grid->rowHeight(0)));
    const QImage before = grid->grab(header).toImage();

    const int last = grid->Rows() - 1;
    // Scrolling to the last row moves row 0 past the top. The strip's image must not change, so
    // the header stays drawn in place.
    grid->scrollTo(grid->model()->index(last, 1));
    QVERIFY(grid->verticalScrollBar()->value() > 0);
    QVERIFY(grid->rowViewportPosition(0) + grid->rowHeight(0) <= 0);   // the header's own row went by
    QVERIFY(grid->rowViewportPosition(last) + grid->rowHeight(last) <= grid->viewport()->height());
    QCOMPARE(grid->grab(header).toImage(), before);

    // A row scrolled to from below lands under the header, not behind it.
    const int second = choicePage ? 2 : 1;
    grid->scrollTo(grid->model()->index(second, 1));
    QCOMPARE(grid->rowViewportPosition(second), grid->rowHeight(0));
    QCOMPARE(grid->grab(header).toImage(), before);
}

void TestQuestionPages::choiceKeys_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("question");           // 0 … 9: where the letter goes
    QTest::addColumn<QString>("letter");
    QTest::addColumn<int>("highlightedRow");

    // The first Down reaches option A of question 1 (row 2), and Down and Up skip question rows.
    // Space, Return and Enter all choose. The 40 option rows run from 2 to 50, so 40 Downs reach
    // row 50 and a 41st stays there. Five Downs reach rows 2, 3, 4, 5 and 7, which is option A of
    // the second question.
    const int down = Qt::Key_Down, up = Qt::Key_Up;
    QTest::newRow("down-from-nothing-reaches-option-A") << QList<int>{down, Qt::Key_Space} << 0 << "A" << 2;
    QTest::newRow("enter-chooses-as-space-does") << QList<int>{down, down, Qt::Key_Return} << 0 << "B" << 3;
    QTest::newRow("down-skips-the-next-question-row")
        << QList<int>{down, down, down, down, down, Qt::Key_Space} << 1 << "A" << 7;
    QTest::newRow("up-skips-the-question-row")
        << QList<int>{down, down, down, down, down, up, Qt::Key_Enter} << 0 << "D" << 5;
    QTest::newRow("up-at-the-first-option-stays") << QList<int>{down, up, up, Qt::Key_Space} << 0 << "A" << 2;
    QTest::newRow("another-option-moves-the-choice")
        << QList<int>{down, Qt::Key_Space, down, down, Qt::Key_Space} << 0 << "C" << 4;
    QList<int> toTheEnd(41, down);
    toTheEnd << Qt::Key_Space;
    QTest::newRow("down-at-the-last-option-stays") << toTheEnd << 9 << "D" << 50;
}

void TestQuestionPages::choiceKeys()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, question);
    QFETCH(QString, letter);
    QFETCH(int, highlightedRow);
    QuestionBankFixture fixture(20, 10);
    const auto paper = fixture.startPaper();
    frmExamSelect page(*paper);
    shownPage(page);
    FlexGrid *grid = page.VSFlexGrid1();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    QCOMPARE(QApplication::focusWidget(), grid);
    for (int key : keys)
        QTest::keyClick(grid, Qt::Key(key));
    // The question's own row, where the chosen letter is shown in column 3.
    const int q = 5 * question + 1;
    QCOMPARE(grid->TextMatrix(q, 3), letter);
    for (int row = q + 1; row <= q + 4; ++row)
        QCOMPARE(grid->CellBackColor(row, 2), row == highlightedRow ? Cyan : White);
    // The paper holds that choice, and no other.
    QCOMPARE(paper->choice().questions[size_t(question)].answer, letter);
    // One choice leaves 9 of 10 unanswered.
    QCOMPARE(CountUnanswered(paper->choice().questions, SelectQuestionCount), 9);
    // The chosen row is in sight below the header.
    QVERIFY(grid->rowViewportPosition(highlightedRow) >= grid->rowHeight(0));
    QVERIFY(grid->rowViewportPosition(highlightedRow) + grid->rowHeight(highlightedRow) <= grid->viewport()->height());
}

void TestQuestionPages::judgeKeys()
{
    // Page 8 answers with the arrows and Space: a tick, then the tick moved.
    QuestionBankFixture fixture(20, 10);
    const auto paper = fixture.startPaper();
    frmExamBoolean page(*paper);
    shownPage(page);
    FlexGrid *grid = page.VSFlexGrid1();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    // Starting on row 1's true cell: Down moves to row 2, Space ticks true, Right moves to false,
    // and Space moves the tick there.
    grid->setCurrentCell(1, 1);
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Space);
    QCOMPARE(grid->TextMatrix(2, 1), QStringLiteral("-1"));
    QCOMPARE(grid->TextMatrix(2, 2), QString());
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Space);
    QCOMPARE(grid->TextMatrix(2, 1), QString());
    QCOMPARE(grid->TextMatrix(2, 2), QStringLiteral("-1"));
    QCOMPARE(grid->TextMatrix(1, 1), QString());
}

QTEST_MAIN(TestQuestionPages)
#include "tst_questionpages.moc"
