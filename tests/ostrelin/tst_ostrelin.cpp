// The exam-management program's data side: CSV reading, all-or-nothing imports,
// export and listing of results, and the real ostrelin executable.
#include "ostrelin/Csv.h"
#include "exam/ExamConnection.h"
#include "exam/ExamResults.h"
#include "exam/LoginRules.h"
#include "tests/exam/ExamTestDb.h"
#include "ostrelin/Grades.h"
#include "ostrelin/DatabaseCreation.h"
#include "ostrelin/Import.h"
#include "ostrelin/ResultsExport.h"
#include "ostrelin/ResultsList.h"
#include "OstrelinRun.h"
#include "ostrelin/TeacherPassword.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace ostrelin;

namespace {

const QByteArray StudentsCsv = "Student_Id,StudentName,TestPassword\n"
                             "2026001,王浩然,pw1\n"
                             "2026002,\"李, 思琪\",\"p\"\"w\"\n";

// Returns a file's bytes, or a marker word when the path is a directory, something else (a FIFO, a
// device or a dangling link) or cannot be opened. Comparing the result before and after a command
// shows whether anything at the path was replaced. The marker is returned without opening, so a
// FIFO is never opened for reading, which would block until some writer appeared.
QByteArray fileBytes(const QString &path)
{
    // QFileInfo follows a symbolic link, so the link to /dev/zero made by the zero shape is not a
    // file here and gives the other marker rather than an endless read.
    if (!QFileInfo(path).isFile())
        return QFileInfo(path).isDir() ? QByteArray("<directory>") : QByteArray("<other>");
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Puts at `path` what `shape` names: a sound exam database, a broken one, or
// something that is no file at all.
void makeShape(const QString &shape, const QString &path)
{
    // Shapes that match no branch leave the path untouched, so an unknown shape quietly yields no
    // file at all.
    if (shape == QLatin1String("sound")) {
        createExamTestDb(path);
    } else if (shape == QLatin1String("empty") || shape == QLatin1String("random")) {
        // Both empty and random open the file for writing, which creates it; empty then writes a
        // zero-length array, giving a real file of zero bytes.
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        QByteArray noise(8192, Qt::Uninitialized);
        // A fixed seed gives the same 8192 bytes on every run, so a random-bytes failure can be
        // reproduced exactly.
        QRandomGenerator random(11);
        for (char &c : noise)
            c = char(random.bounded(256));
        file.write(shape == QLatin1String("random") ? noise : QByteArray());
    } else if (shape == QLatin1String("wrong-key")) {
        // A real exam database made under a different key: it opens as a database only with that
        // other key, so the program's own key sees unreadable bytes.
        exam::ExamConnection::create(path, QStringLiteral("otherwords"))->execute(QStringLiteral("create table t(x)"));
    } else if (shape == QLatin1String("damaged")) {
        // A database whose storage has a damaged page, for the checks that must report damage
        // rather than pass on a raw storage error.
        makeDatabaseWithDamagedPage(path);
    } else if (shape == QLatin1String("no-tables")) {
        // Opens under the program's own key and holds only an unrelated table, so the key is right
        // but every exam table is absent.
        std::unique_ptr<exam::ExamConnection> db = exam::ExamConnection::create(path, ExamPassword);
        db->execute(QStringLiteral("create table tblOther(x)"));
    } else if (shape == QLatin1String("directory")) {
        QDir().mkpath(path);
    } else if (shape == QLatin1String("fifo")) {
        ::mkfifo(QFile::encodeName(path).constData(), 0600);
    } else if (shape == QLatin1String("zero")) {
        QFile::link(QStringLiteral("/dev/zero"), path);
    }
}

} // namespace

// Runs the data side in process and the built ostrelin program as a child, each slot on its own
// database or temporary folder so that no test sees another's files.
class TestOstrelin : public QObject {
    Q_OBJECT
private:
    // Shared by the whole run and removed with the object; freshDb and most export files are
    // placed here.
    QTemporaryDir dir_;
    // Counts the databases made by freshDb so that each gets its own file name.
    int files_ = 0;

    // One hash for the databases the data side makes (each costs a third of a second).
    const QString teacherHash_ = hashTeacherPassword(TeacherPassword);

    // The first call makes db1.mdb and the second db2.mdb, so a test never reopens a database left
    // by an earlier one.
    std::unique_ptr<exam::ExamConnection> freshDb()
    {
        return createExamTestDb(dir_.filePath(QStringLiteral("db%1.mdb").arg(++files_)));
    }

private slots:
    void parseCsvFields()
    {
        // The input opens with a UTF-8 byte order mark, uses CRLF line ends, has a blank line and
        // a quoted field spanning two lines, and its last line has no line end.
        const CsvParse csv = parseCsv("\xEF\xBB\xBF" "a,b,c\r\n"
                                      "1,\"x, y\",\"say \"\"hi\"\"\"\r\n"
                                      "\r\n"
                                      "2,\"two\nlines\",\r\n"
                                      "3,中文,");
        // The parse error text is printed if the parse fails, so a broken parser shows why.
        QVERIFY2(csv.ok(), qPrintable(csv.error));
        // Four records, not five: the blank line yields no record.
        QCOMPARE(csv.records.size(), 4);
        // The byte order mark is dropped, so the first header field is plain a, not a with an
        // invisible prefix.
        QCOMPARE(csv.records[0].fields, QStringList({"a", "b", "c"}));
        // Quotes keep the comma inside x, y, and a doubled quote inside a quoted field reads as a
        // single quote character.
        QCOMPARE(csv.records[1].fields, QStringList({"1", "x, y", "say \"hi\""}));
        QCOMPARE(csv.records[2].line, 4);
        QCOMPARE(csv.records[2].fields, QStringList({"2", "two\nlines", ""}));
        QCOMPARE(csv.records[3].line, 6);
        // A trailing comma with no line end still gives a final empty field, here the third one.
        QCOMPARE(csv.records[3].fields, QStringList({"3", "中文", ""}));
    }

    void csvWritingRoundTrips()
    {
        // Covers a plain word, a comma, embedded quotes, a line break, non-Latin text and an empty
        // field, each needing a different treatment when written.
        const QStringList fields = {"plain", "a,b", "say \"hi\"", "two\nlines", "中文", ""};
        // Writes one line with csvLine and parses it back; getting the same list again proves the
        // writer quotes exactly where the parser needs it.
        const CsvParse csv = parseCsv(csvLine(fields).toUtf8());
        QVERIFY(csv.ok());
        QCOMPARE(csv.records.size(), 1);
        QCOMPARE(csv.records[0].fields, fields);
    }

    // The file has a quoted name holding a comma and a quoted password holding a doubled quote;
    // both must be stored with the CSV quoting removed.
    void importStoresRows()
    {
        std::unique_ptr<exam::ExamConnection> db = freshDb();
        const Outcome outcome = importCsv(*db, ImportKind::Students, StudentsCsv);
        QVERIFY2(outcome.ok, qPrintable(outcome.message));
        QCOMPARE(outcome.rows, 2);
        exam::ExamCursor student = db->openCursor(QStringLiteral("select * from tblStudent where Student_Id='2026002'"));
        QCOMPARE(student.value(QStringLiteral("StudentName")).toString(), QStringLiteral("李, 思琪"));
        // The doubled quote in the file becomes one quote character in the stored password.
        QCOMPARE(student.value(QStringLiteral("TestPassword")).toString(), QStringLiteral("p\"w"));

        // Columns come in an order unlike the table's, so import must map them by header name, not
        // by position.
        const Outcome choices = importCsv(*db, ImportKind::Select,
                                          "Result,SubjectSelect_Id,Subject_Id,content,OptionA,OptionB,OptionC,OptionD\n"
                                          "b,7,01,问题,甲,乙,丙,丁\n");
        QVERIFY2(choices.ok, qPrintable(choices.message));
        exam::ExamCursor choice = db->openCursor(QStringLiteral("select * from tblSubjectSelect"));
        // The answer letter is written lower case in the file and stored upper case.
        QCOMPARE(choice.value(QStringLiteral("Result")).toString(), QStringLiteral("B"));
        // The key column arrives as text and is read back as a number.
        QCOMPARE(choice.value(QStringLiteral("SubjectSelect_Id")).toInt(), 7);
        // A subject written 01 keeps its leading zero.
        QCOMPARE(choice.value(QStringLiteral("Subject_Id")).toString(), QStringLiteral("01"));
    }

    // Each row is a CSV that import must refuse as a whole; reason is a text the refusal message
    // must contain, often the line in the form the message uses.
    void badRowStoresNothing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("reason");   // the message names this line and this text
        const int students = int(ImportKind::Students), judge = int(ImportKind::Judge), select = int(ImportKind::Select);
        // The third line has two fields where the header has three.
        QTest::newRow("missing-field") << students << QByteArray("Student_Id,StudentName,TestPassword\n1,a,p\n2,b\n")
                                       << "第 3 行";
        QTest::newRow("extra-field") << students << QByteArray("Student_Id,StudentName,TestPassword\n1,a,p,x\n")
                                     << "第 2 行";
        // A header lacking a required column is refused by naming the missing column.
        QTest::newRow("missing-column") << students << QByteArray("Student_Id,StudentName\n1,a\n") << "TestPassword";
        // An extra column the table does not know is refused by naming it, rather than being
        // dropped silently.
        QTest::newRow("unknown-column") << students << QByteArray("Student_Id,StudentName,TestPassword,Age\n1,a,p,9\n")
                                        << "Age";
        // A key of one blank counts as empty, so blanks are trimmed before the emptiness check.
        QTest::newRow("empty-key") << students << QByteArray("Student_Id,StudentName,TestPassword\n1,a,p\n ,b,p\n")
                                   << "第 3 行";
        QTest::newRow("empty-password") << students << QByteArray("Student_Id,StudentName,TestPassword\n1,a,\n")
                                        << "考试密码是空的";
        QTest::newRow("duplicate-key-in-file")
            << students << QByteArray("Student_Id,StudentName,TestPassword\nA1,a,p\n2,b,p\na1,c,p\n") << "第 4 行";
        // OLD collides with the row old that badRowStoresNothing stores beforehand, again ignoring
        // case, and only on the line where OLD stands.
        QTest::newRow("key-already-stored")
            << students << QByteArray("Student_Id,StudentName,TestPassword\n9,a,p\nOLD,b,p\n") << "第 3 行";
        QTest::newRow("judge-key-not-number")
            << judge << QByteArray("SubjectJudge_Id,Subject_Id,content,Result\n1,01,q,1\nx,01,q,0\n") << "第 3 行";
        // A judge result outside the accepted values is quoted back in the message.
        QTest::newRow("judge-bad-result")
            << judge << QByteArray("SubjectJudge_Id,Subject_Id,content,Result\n1,01,q,1\n2,01,q,yes\n") << "yes";
        QTest::newRow("select-bad-letter")
            << select << QByteArray("SubjectSelect_Id,Subject_Id,content,OptionA,OptionB,OptionC,OptionD,Result\n"
                                    "1,01,q,a,b,c,d,A\n2,01,q,a,b,c,d,E\n")
            << "第 3 行";
        QTest::newRow("select-empty-option")
            << select << QByteArray("SubjectSelect_Id,Subject_Id,content,OptionA,OptionB,OptionC,OptionD,Result\n"
                                    "1,01,q,a,,c,d,A\n")
            << "选项B是空的";
        QTest::newRow("unclosed-quote")
            << students << QByteArray("Student_Id,StudentName,TestPassword\n1,a,p\n2,\"b,p\n3,c,p\n") << "第 3 行";
        // A quote inside an unquoted field is refused rather than read as a literal character.
        QTest::newRow("quote-in-plain-field")
            << students << QByteArray("Student_Id,StudentName,TestPassword\n1,a,p\n2,b\"x,p\n") << "第 3 行";
        // After a closing quote only a comma or a line end may follow.
        QTest::newRow("text-after-closing-quote")
            << students << QByteArray("Student_Id,StudentName,TestPassword\n1,\"a\"b,p\n") << "第 2 行";
        // Two bytes that are not valid UTF-8; the message mentions UTF-8 so the teacher knows to
        // change the file's encoding.
        QTest::newRow("not-utf8") << students << QByteArray("Student_Id,StudentName,TestPassword\n1,\xCD\xF5,p\n")
                                  << "UTF-8";
        // An empty file has no header, and the message speaks of the header.
        QTest::newRow("empty-file") << students << QByteArray() << "表头";
        // What the exam could never use, and text that must not reach a screen or a terminal.
        const QByteArray judgeHeader = "SubjectJudge_Id,Subject_Id,content,Result\n";
        const QByteArray studentHeader = "Student_Id,StudentName,TestPassword\n";
        QTest::newRow("subject-never-drawn") << judge << judgeHeader + "1,01,q,1\n2,02,q,0\n" << "第 3 行";
        // A subject made of letters is refused with a message naming 01, the form a valid subject
        // takes.
        QTest::newRow("subject-letters") << judge << judgeHeader + "1,A1,q,1\n" << "01";
        // 9007199254740993 is 2^53 + 1, one past the largest integer a double holds exactly; the
        // message names the limit 2^53.
        QTest::newRow("key-above-2^53") << judge << judgeHeader + "9007199254740993,01,q,1\n" << "9007199254740992";
        // A leading plus sign is refused rather than read as a positive number; the message quotes
        // the text as written.
        QTest::newRow("key-with-plus-sign") << judge << judgeHeader + "+902,01,q,1\n" << "应当是正整数，而不是“+902”";
        // An invisible line separator after a header name makes the header unknown rather than
        // being stripped away.
        QTest::newRow("line-separator-after-header-name")
            << students << QByteArray("Student_Id\xe2\x80\xa8,StudentName,TestPassword\n1,a,p\n") << "表头里有不认识的列";
        // Twenty digits exceed the largest signed 64-bit value, which has nineteen, so the parse
        // would overflow; import says the number is too big.
        QTest::newRow("key-beyond-64-bits") << judge << judgeHeader + "99999999999999999999,01,q,1\n" << "太大";
        // A NUL byte inside a name is refused and the line is named.
        QTest::newRow("nul-in-name") << students << studentHeader + "1,a,p\n2,b" + QByteArray(1, '\0') + "c,p\n"
                                     << "第 3 行";
        // Terminal escape sequences in a question are refused, and the message shows the escape
        // character by its code point rather than sending it.
        QTest::newRow("escape-sequence-in-question")
            << judge << judgeHeader + "1,01,\x1b[2J\x1b]0;owned\x07,1\n" << "U+001B";
        // A quoted student number that holds a line break is refused with the break shown as a
        // code point.
        QTest::newRow("line-break-in-student-number")
            << students << studentHeader + "\"20\n26\",a,p\n" << "U+000A";
        // A right-to-left override would make a name display in another order than stored, so it
        // is refused.
        QTest::newRow("direction-override-in-name")
            << students << studentHeader + "1,\xe2\x80\xae" "abc,p\n" << "U+202E";
        // Invisible characters: the same-looking text would be another student or answer.
        QTest::newRow("byte-order-mark-inside-name")
            << students << studentHeader + "1,ab\xef\xbb\xbf" "c,p\n" << "U+FEFF";
        // A zero-width space would make two student numbers that look the same compare different.
        QTest::newRow("zero-width-space-in-student-number")
            << students << studentHeader + "20\xe2\x80\x8b" "26,a,p\n" << "U+200B";
        // A line separator inside a question is refused, unlike an ordinary quoted line break,
        // which importNormalisesWhatItSafelyCan accepts.
        QTest::newRow("line-separator-in-question")
            << judge << judgeHeader + "1,01,q\xe2\x80\xa8q,1\n" << "U+2028";
        // At a field's end too: taken off unsaid, the file would not be what it shows.
        QTest::newRow("line-separator-after-name")
            << students << studentHeader + "1,ab\xe2\x80\xa8,p\n" << "第 2 行：姓名里有控制字符或看不见的字符 U+2028";
        // Also at the start of a field: the message gives the line, the column's meaning and the
        // code point in that order.
        QTest::newRow("paragraph-separator-before-student-number")
            << students << studentHeader + "\xe2\x80\xa9" "2026,a,p\n" << "第 2 行：学号里有控制字符或看不见的字符 U+2029";
        // A 51-character name is over the limit, whatever that limit is in import.
        QTest::newRow("name-too-long") << students << studentHeader + "1," + QByteArray(51, 'n') + ",p\n" << "太长";
        // A 1001-character question is over its limit.
        QTest::newRow("question-too-long") << judge << judgeHeader + "1,01," + QByteArray(1001, 'q') + ",1\n" << "太长";
        // The header plus a field of MaxImportFileBytes bytes makes the file longer than the
        // limit, so it is refused for its size before any row is judged.
        QTest::newRow("file-over-limit") << students << studentHeader + "1," + QByteArray(MaxImportFileBytes, 'n') + ",p\n"
                                         << "文件太大";
    }
    void badRowStoresNothing()
    {
        // kind travels as an int because it is a plain int column; it is cast back to ImportKind
        // below.
        QFETCH(int, kind);
        QFETCH(QByteArray, csv);
        QFETCH(QString, reason);
        std::unique_ptr<exam::ExamConnection> db = freshDb();
        // Stores one student old beforehand, so key-already-stored has a stored key to collide
        // with and the count checks start from one, not zero.
        mustExecute(*db, QStringLiteral("insert into tblStudent values('old','旧','pw')"));
        // Picks the table the import kind writes to, so the count compares the right table.
        const QString table = kind == int(ImportKind::Students) ? QStringLiteral("tblStudent")
                              : kind == int(ImportKind::Judge)  ? QStringLiteral("tblSubjectJudge")
                                                                : QStringLiteral("tblSubjectSelect");
        const qlonglong before = countRows(*db, table);

        const Outcome outcome = importCsv(*db, ImportKind(kind), csv);
        QVERIFY(!outcome.ok);
        // A refused import reports zero rows, even when the lines before the bad one were fine.
        QCOMPARE(outcome.rows, 0);
        // On failure the message is printed, so the expected text can be compared by eye.
        QVERIFY2(outcome.message.contains(reason), qPrintable(outcome.message));
        // The count is unchanged, so rows read before the bad line were not kept either.
        QCOMPARE(countRows(*db, table), before);
        // The database is left usable: a good file goes in afterwards.
        QVERIFY(importCsv(*db, ImportKind::Students, StudentsCsv).ok);
    }

    // A student number is stored without the blanks around it, as the login takes them
    // off the number typed: the student signs in whichever way the blanks fell.
    void importedNumberSignsInAsTyped_data()
    {
        QTest::addColumn<QByteArray>("number");   // as written in the file
        QTest::addColumn<QString>("typed");       // as typed at the login
        // A leading blank in the file is dropped on import.
        QTest::newRow("leading-blank-in-file") << QByteArray(" 2026001") << "2026001";
        // A full-width blank after the number is dropped too.
        QTest::newRow("full-width-blank-after-number-in-file") << QByteArray("2026001\xe3\x80\x80") << "2026001";
        // A tab inside quotes is dropped, so quoting does not preserve leading blanks in a number.
        QTest::newRow("quoted-tab-before-number-in-file") << QByteArray("\"\t2026001\"") << "2026001";
        // The reverse case: a plain number in the file, a blank typed at login.
        QTest::newRow("leading-blank-typed") << QByteArray("2026001") << " 2026001";
    }
    void importedNumberSignsInAsTyped()
    {
        QFETCH(QByteArray, number);
        QFETCH(QString, typed);
        std::unique_ptr<exam::ExamConnection> db = freshDb();
        // The password is the same on both sides, so only the number's blanks decide whether login
        // works.
        const Outcome outcome =
            importCsv(*db, ImportKind::Students, "Student_Id,StudentName,TestPassword\n" + number + ",王浩然,tpq9vr\n");
        QVERIFY2(outcome.ok, qPrintable(outcome.message));
        // CheckLogin receives the typed text with its blanks; the student number it returns must
        // be the bare one stored by import.
        const exam::LoginCheck login = exam::CheckLogin(db.get(), typed, QStringLiteral("tpq9vr"));
        QCOMPARE(int(login.outcome), int(exam::LoginOutcome::Accepted));
        QCOMPARE(login.studentId, QStringLiteral("2026001"));
    }

    // What a teacher's spreadsheet makes of a question file, stored as the exam reads it.
    void importNormalisesWhatItSafelyCan()
    {
        std::unique_ptr<exam::ExamConnection> db = freshDb();
        const Outcome outcome = importCsv(*db, ImportKind::Judge,
                                          "SubjectJudge_Id,Subject_Id,content,Result\n"
                                          "1,01,第一题,1\n"
                                          "2,1,第二题,0\n"
                                          "9007199254740992,001,\"两行\n的题\",1\n");
        QVERIFY2(outcome.ok, qPrintable(outcome.message));
        // Two warnings, one for each changed subject; the 2^53 key is within range and gives none.
        QCOMPARE(outcome.warnings.size(), 2);
        QVERIFY2(outcome.warnings.first().startsWith(QStringLiteral("第 3 行")), qPrintable(outcome.warnings.first()));
        // Warnings are also part of the message, so a caller that only shows the message still
        // tells the teacher what changed.
        QVERIFY(outcome.message.contains(outcome.warnings.first()));
        exam::ExamCursor drawn = db->openCursor(
            QStringLiteral("select count(*) as n from tblSubjectJudge where Subject_Id='01'"));
        // All three rows now have subject 01, so 1 and 001 were rewritten to the form the exam
        // draws.
        QCOMPARE(drawn.value(QStringLiteral("n")).toInt(), 3);
        exam::ExamCursor largest = db->openCursor(QStringLiteral("select SubjectJudge_Id from tblSubjectJudge where content like '两行%'"));
        // 2^53 itself is accepted and stored exactly; the refusal above was for 2^53 + 1.
        QCOMPARE(largest.value(QStringLiteral("SubjectJudge_Id")).toLongLong(), qlonglong(1) << 53);
    }

    // A cell a spreadsheet would run as a formula is written so that it shows as text.
    void exportedCellsAreNeverFormulas_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("written");
        // A leading equals sign gets an apostrophe in front.
        QTest::newRow("equals") << "=1+1" << "'=1+1";
        QTest::newRow("plus") << "+SUM(A1)" << "'+SUM(A1)";
        // A leading minus followed by more than a number is treated as a formula.
        QTest::newRow("minus-then-text") << "-2+3+cmd|' /C calc'!A0" << "'-2+3+cmd|' /C calc'!A0";
        // The at sign gets an apostrophe and, because the value holds a comma, the whole field is
        // quoted as well.
        QTest::newRow("at") << "@SUM(1,2)" << "\"'@SUM(1,2)\"";
        // A leading tab is prefixed but needs no quoting.
        QTest::newRow("tab-first") << "\t=1" << "'\t=1";
        // A carriage return forces quoting along with the apostrophe.
        QTest::newRow("carriage-return-first") << "\r=1" << "\"'\r=1\"";
        // The quotes inside the value are doubled inside the quoted field, after the apostrophe is
        // added.
        QTest::newRow("hyperlink-with-quotes") << "=HYPERLINK(\"http://x\")" << "\"'=HYPERLINK(\"\"http://x\"\")\"";
        // A plain negative number is written as it is, so numeric scores stay numbers in a
        // spreadsheet.
        QTest::newRow("negative-number-kept") << "-12.5" << "-12.5";
        QTest::newRow("equals-inside-kept") << "a=b" << "a=b";
        // Text with digits, a slash and full-width brackets starts with no formula sign and is
        // left as it is.
        QTest::newRow("chinese-kept") << "判断题（47.5分/50分）" << "判断题（47.5分/50分）";
        // A value that already starts with an apostrophe gets another one, so reading back, which
        // drops one apostrophe, gives the value again.
        QTest::newRow("apostrophe-first") << "'=1" << "''=1";
        // A lone apostrophe is doubled for the same reason.
        QTest::newRow("apostrophe-alone") << "'" << "''";
    }
    void exportedCellsAreNeverFormulas()
    {
        QFETCH(QString, value);
        QFETCH(QString, written);
        // csvField gives exactly the text written to the file, including any added apostrophe or
        // quotes.
        QCOMPARE(csvField(value), written);
        // Read back, the field is the value again (a carriage return inside a field
        // is read as the line break it stands for, so that row is left out).
        if (!value.contains(u'\r')) {
            // csvValue takes the apostrophe off again; a missing first record or field reads as an
            // empty string rather than crashing the test.
            const CsvParse csv = parseCsv(csvLine({value}).toUtf8());
            QCOMPARE(csvValue(csv.records.value(0).fields.value(0)), value);
        }
    }

    void exportedResultsCarryNoFormula()
    {
        std::unique_ptr<exam::ExamConnection> db = freshDb();
        // A student number and a note that a spreadsheet would run; RecordExamResult stores them
        // as given.
        QVERIFY(exam::RecordExamResult(*db, QDate(2026, 12, 12), QStringLiteral("=cmd|' /C calc'!A0"), 10,
                                       QStringLiteral("@SUM(1)"))
                    .stored);
        const QString file = dir_.filePath(QStringLiteral("formula.csv"));
        QVERIFY(exportGrades(*db, file).ok);
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const CsvParse csv = parseCsv(written.readAll());
        QCOMPARE(csv.records.size(), 2);
        // Fields are read raw, without csvValue, so the apostrophe must be in the file; field 1 is
        // the student number.
        QCOMPARE(csv.records[1].fields.at(1), QStringLiteral("'=cmd|' /C calc'!A0"));
        // Field 6 is the note, the last of the seven exported columns.
        QCOMPARE(csv.records[1].fields.at(6), QStringLiteral("'@SUM(1)"));
    }

    void exportAndList()
    {
        std::unique_ptr<exam::ExamConnection> db = freshDb();
        QVERIFY(importCsv(*db, ImportKind::Students, StudentsCsv).ok);
        // With no results yet, the listing says so rather than printing an empty table.
        QVERIFY(listGrades(*db).message.contains(QStringLiteral("还没有成绩记录")));
        const QDate day(2026, 12, 12);
        // 842.5 shows a fractional score, and the note holds a comma that the export must quote.
        QVERIFY(exam::RecordExamResult(*db, day, QStringLiteral("2026001"), 842.5, QStringLiteral("备注, 含逗号")).stored);
        // Recorded second but dated the day before, so export and list must sort by day, not by
        // recording order.
        QVERIFY(exam::RecordExamResult(*db, day.addDays(-1), QStringLiteral("2026002"), 0, QString()).stored);

        const QString file = dir_.filePath(QStringLiteral("grades.csv"));
        const Outcome exported = exportGrades(*db, file);
        QVERIFY2(exported.ok, qPrintable(exported.message));
        QCOMPARE(exported.rows, 2);
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const CsvParse csv = parseCsv(written.readAll());
        QVERIFY(csv.ok());
        // The header plus the two results.
        QCOMPARE(csv.records.size(), 3);
        QCOMPARE(csv.records[0].fields.first(), QStringLiteral("Grade_Id"));
        // The earlier day comes first; the key carries the exam day, then follow the student
        // number, subject, day, a total of 955 that the record code supplies, the score and an
        // empty note.
        QCOMPARE(csv.records[1].fields,
                 QStringList({"CJ-2026-12-11-1", "2026002", "01", "2026-12-11", "955", "0", ""}));
        // The note comes back whole, comma included, after a round trip through the file.
        QCOMPARE(csv.records[2].fields,
                 QStringList({"CJ-2026-12-12-1", "2026001", "01", "2026-12-12", "955", "842.5", "备注, 含逗号"}));

        const Outcome listed = listGrades(*db);
        QVERIFY(listed.ok);
        QCOMPARE(listed.rows, 2);
        // The listing shows the student's name from tblStudent, where the export shows only the
        // number, and gives the score over the total.
        QVERIFY(listed.message.contains(QStringLiteral("CJ-2026-12-12-1  2026001  王浩然  2026-12-12  842.5/955")));
        // The listing uses the same order as the export: earlier day first.
        QVERIFY(listed.message.indexOf(QStringLiteral("CJ-2026-12-11-1")) < listed.message.indexOf(QStringLiteral("CJ-2026-12-12-1")));
    }

    // `list`, `export` and `export --table` put the results in one order: by day, a
    // date text that names no day (another tool's) after every day, then by key.
    void undatedTextsOrderAlike_data()
    {
        QTest::addColumn<QVariant>("undated");
        QTest::newRow("word") << QVariant(QStringLiteral("banana"));
        QTest::newRow("empty-text") << QVariant(QString(""));
        QTest::newRow("digits-not-a-day") << QVariant(QStringLiteral("0000"));
        QTest::newRow("no-date-at-all") << QVariant();
    }

    void undatedTextsOrderAlike()
    {
        QFETCH(QVariant, undated);
        std::unique_ptr<exam::ExamConnection> db = freshDb();
        // The question mark placeholders take the key and a date text or value; Test_Date is the
        // value under test.
        const QString insert = QStringLiteral("insert into tblGrade(Grade_Id,Student_Id,Test_Date,TestSumGrade) values(?,'s',?,1)");
        QVERIFY(db->execute(insert, {QStringLiteral("CJ-2003-11-05-1"), QStringLiteral("2003-11-05")}).ok());
        // The key carries a day between the other two, yet its Test_Date is undated, so ordering
        // by key alone would put it in the middle.
        QVERIFY(db->execute(insert, {QStringLiteral("CJ-2003-11-04-1"), undated}).ok());
        QVERIFY(db->execute(insert, {QStringLiteral("CJ-2003-11-03-1"), QStringLiteral("2003-11-03")}).ok());
        // Days first, in day order, then the undated row last, whatever its key.
        const QStringList expected{"CJ-2003-11-03-1", "CJ-2003-11-05-1", "CJ-2003-11-04-1"};

        // Reads the first field of every record after the header, which is the key of each
        // exported row.
        auto firstColumn = [](const QString &file) {
            QFile csv(file);
            csv.open(QIODevice::ReadOnly);
            QStringList keys;
            const CsvParse parsed = parseCsv(csv.readAll());
            for (qsizetype r = 1; r < parsed.records.size(); ++r)
                keys << parsed.records.at(r).fields.value(0);
            return keys;
        };
        const QString stored = dir_.filePath(QStringLiteral("order-stored.csv"));
        // Export straight from the database, the path used by the export command.
        QVERIFY(exportGrades(*db, stored).ok);
        QCOMPARE(firstColumn(stored), expected);
        // Export of what the teachers' table selects with no filters, the path used by export
        // --table.
        GradeTable table(db.get());
        QString error;
        // select reports failure through the error string, which is printed if it fails.
        QVERIFY2(table.select({}, {}, &error), qPrintable(error));
        const QString shown = dir_.filePath(QStringLiteral("order-table.csv"));
        QVERIFY(exportGradeTable(table, GradeCsv::Table, shown).ok);
        QCOMPARE(firstColumn(shown), expected);
        const QString listed = listGrades(*db).message;
        QStringList listedOrder = expected;
        // Sorts the expected keys by where each appears in the listing; if the listing keeps the
        // expected order, the sort changes nothing and the comparison holds.
        std::sort(listedOrder.begin(), listedOrder.end(),
                  [&](const QString &a, const QString &b) { return listed.indexOf(a) < listed.indexOf(b); });
        QCOMPARE(listedOrder, expected);
    }

    void exportToUnwritablePlaceFails()
    {
        std::unique_ptr<exam::ExamConnection> db = freshDb();
        // The folders in the path do not exist, and export fails with a message rather than
        // creating them.
        const Outcome outcome = exportGrades(*db, dir_.filePath(QStringLiteral("no/such/folder/g.csv")));
        QVERIFY(!outcome.ok);
        QVERIFY(!outcome.message.isEmpty());
    }

    void initKeepsExistingDatabase()
    {
        QTemporaryDir here;
        const QString path = here.filePath(QStringLiteral("DataBase/KORVANE.mdb"));
        // No import sources, no force; the missing DataBase folder is created by initDatabase.
        QVERIFY(initDatabase(path, ExamPassword, {}, false, teacherHash_).ok);
        {
            // The block closes the connection before the next initDatabase tries to replace the
            // file.
            std::unique_ptr<exam::ExamConnection> db = exam::ExamConnection::open(path, ExamPassword);
            QVERIFY(exam::RecordExamResult(*db, QDate(2026, 1, 5), QStringLiteral("2026001"), 10, QString()).stored);
        }
        // A second init without force refuses to touch a database that exists, and says how to
        // override it.
        const Outcome refused = initDatabase(path, ExamPassword, {}, false, teacherHash_);
        QVERIFY(!refused.ok);
        QVERIFY(refused.message.contains(QStringLiteral("--force")));

        // With force, init builds a new database from the students CSV and moves the old file
        // aside.
        const Outcome forced = initDatabase(path, ExamPassword, {{ImportKind::Students, StudentsCsv}}, true, teacherHash_);
        QVERIFY2(forced.ok, qPrintable(forced.message));
        // The old file is kept under its name plus a middle part and .bak; exactly one such backup
        // exists.
        const QStringList backups = QDir(here.filePath(QStringLiteral("DataBase"))).entryList({"KORVANE.mdb.*.bak"});
        QCOMPARE(backups.size(), 1);
        std::unique_ptr<exam::ExamConnection> old =
            exam::ExamConnection::open(here.filePath(QStringLiteral("DataBase/")) + backups.first(), ExamPassword);
        QVERIFY(old);
        // The backup still holds the result recorded before, so force moved the old data rather
        // than destroying it.
        QCOMPARE(countRows(*old, QStringLiteral("tblGrade")), 1);
        std::unique_ptr<exam::ExamConnection> fresh = exam::ExamConnection::open(path, ExamPassword);
        // The new database starts without results but holds the two imported students.
        QCOMPARE(countRows(*fresh, QStringLiteral("tblGrade")), 0);
        QCOMPARE(countRows(*fresh, QStringLiteral("tblStudent")), 2);
    }

    void initWithBadDemoLeavesNoFile()
    {
        QTemporaryDir here;
        const QString path = here.filePath(QStringLiteral("KORVANE.mdb"));
        // The demo source lacks two required columns, so its import fails inside init.
        const Outcome outcome = initDatabase(path, ExamPassword, {{ImportKind::Students, "Student_Id\n1\n"}}, false, teacherHash_);
        QVERIFY(!outcome.ok);
        QVERIFY(!QFile::exists(path));
        // Not only is the database missing: no file at all is left in the folder, not even a
        // half-made one.
        QCOMPARE(QDir(here.path()).entryList(QDir::Files), QStringList());
    }

    void cliInitDemo()
    {
        QTemporaryDir here;
        const QString db = here.filePath(QStringLiteral("DataBase/KORVANE.mdb"));
        // teacherPasswordFile writes a file with the teacher password; without a terminal, the
        // program takes the password only from such a file.
        const QString teacher = teacherPasswordFile(here.path());
        // Runs the built program with the temporary folder as its working folder.
        const CliRun init = runOstrelin({"init", "--demo", "--db", db, "--password-file", teacher}, here.path());
        QVERIFY2(init.exitCode == 0, qPrintable(init.err));

        QString error;
        std::unique_ptr<exam::ExamConnection> opened = exam::ExamConnection::open(db, ExamPassword, &error);
        QVERIFY2(opened, qPrintable(error));
        // The demo holds 30 students.
        QCOMPARE(countRows(*opened, QStringLiteral("tblStudent")), 30);
        // The password from the file is stored, so checking it against the stored hash gives
        // Right.
        QCOMPARE(checkTeacherPassword(*opened, TeacherPassword, QDateTime::currentDateTimeUtc()).check, PasswordCheck::Right);
        exam::ExamCursor judges = opened->openCursor(
            QStringLiteral("select count(*) as n, sum(Result='0') as f from tblSubjectJudge where Subject_Id='01'"));
        QVERIFY(judges.value(QStringLiteral("n")).toInt() >= 60);
        // With at least 60 statements, for example 30 false of 60 gives 0.5, inside the required
        // 0.35 to 0.65.
        const double falseShare = judges.value(QStringLiteral("f")).toDouble() / judges.value(QStringLiteral("n")).toDouble();
        QVERIFY2(falseShare > 0.35 && falseShare < 0.65, "true and false statements should be mixed");
        QVERIFY(countRows(*opened, QStringLiteral("tblSubjectSelect")) >= 30);
        exam::ExamCursor letters = opened->openCursor(
            QStringLiteral("select count(distinct Result) as n from tblSubjectSelect"));
        // All four letters A to D occur as answers among the demo choice questions.
        QCOMPARE(letters.value(QStringLiteral("n")).toInt(), 4);
        // Opening with an empty key fails, so the new database is not left unkeyed.
        QVERIFY(!exam::ExamConnection::open(db, QString()));

        // No password file is given: the refusal over an existing file comes before any password
        // is asked for.
        const CliRun again = runOstrelin({"init", "--demo", "--db", db}, here.path());
        QVERIFY(again.exitCode != 0);
        QVERIFY(again.err.contains(QStringLiteral("--force")));
        // With --if-missing, an existing sound database is a success and is left as it is.
        const CliRun ifMissing = runOstrelin({"init", "--demo", "--if-missing", "--db", db}, here.path());
        QCOMPARE(ifMissing.exitCode, 0);
        // The connection opened earlier still sees 30 students, so nothing was rebuilt.
        QCOMPARE(countRows(*opened, QStringLiteral("tblStudent")), 30);
    }

    // The demo bank speaks of each member by one name, and states the order of an
    // exercise only as the order of that exercise, never as a fact about a real
    // transaxle.
    void demoBankIsConsistent_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("judge") << "judge.csv";
        QTest::newRow("select") << "select.csv";
    }
    void demoBankIsConsistent()
    {
        QFETCH(QString, file);
        // OSTRELIN_DEMO_FOLDER comes from the build and names the folder holding the demo CSV
        // files.
        QFile csvFile(QStringLiteral(OSTRELIN_DEMO_FOLDER "/") + file);
        QVERIFY(csvFile.open(QIODevice::ReadOnly));
        const CsvParse csv = parseCsv(csvFile.readAll());
        QVERIFY(csv.ok());
        // Each pair holds a name variant that must not occur and, second, the single name the bank
        // uses for that member.
        const QList<QPair<QString, QString>> oneName = {
            {QStringLiteral("输入太阳齿轮"), QStringLiteral("输入太阳轮")},
            {QStringLiteral("输入行星架"), QStringLiteral("输入行星轮架")},
            {QStringLiteral("反作用太阳齿轮"), QStringLiteral("反作用太阳轮")},
        };
        QHash<QString, int> letters;
        // Starts at 1 to skip the header record.
        for (qsizetype r = 1; r < csv.records.size(); ++r) {
            // Joins every field from the third on, the question text and options, so a term is
            // caught wherever it stands; the first two fields are keys.
            const QString text = csv.records[r].fields.mid(2).join(QLatin1Char(' '));
            for (const auto &[other, used] : oneName)
                QVERIFY2(!text.contains(other), qPrintable(QStringLiteral("line %1 says %2, the bank says %3")
                                                               .arg(csv.records[r].line).arg(other, used)));
            // A text about fitting or assembly must state it as this software's exercise, marked
            // by the phrase it must contain.
            if (text.contains(QStringLiteral("装入")) || text.contains(QStringLiteral("装配时")))
                QVERIFY2(text.contains(QStringLiteral("在本软件的")), qPrintable(text));
            // A statement that opens by placing a one-way clutch in the differential is allowed
            // only as a false one, with answer 0.
            QVERIFY2(!text.contains(QStringLiteral("差速器里装有单向离合器，")) || csv.records[r].fields.last() == QLatin1String("0"),
                     "a differential has no one-way clutch");
            // The last field is taken as the answer, so the demo files must keep the answer column
            // last.
            ++letters[csv.records[r].fields.last()];
        }
        // Balanced answers: no answer is the safe guess.
        const int items = int(csv.records.size()) - 1;
        // Each judge answer must be 40 to 60 percent of items, each choice letter 20 to 30
        // percent; with 60 judge items, each answer must occur 24 to 36 times.
        for (auto it = letters.cbegin(); it != letters.cend(); ++it)
            QVERIFY2(it.value() * 100 >= items * (file == QLatin1String("judge.csv") ? 40 : 20)
                         && it.value() * 100 <= items * (file == QLatin1String("judge.csv") ? 60 : 30),
                     qPrintable(QStringLiteral("%1 answers %2 of %3").arg(it.key()).arg(it.value()).arg(items)));
    }

    void cliImportExportList()
    {
        QTemporaryDir here;
        const QString db = here.filePath(QStringLiteral("exam.mdb"));
        const QString teacher = teacherPasswordFile(here.path());
        // A fresh database with a teacher password, made through the program itself.
        QCOMPARE(runOstrelin({"init", "--db", db, "--password-file", teacher}, here.path()).exitCode, 0);

        QFile bad(here.filePath(QStringLiteral("bad.csv")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("SubjectJudge_Id,Subject_Id,content,Result\n1,01,好,1\n2,01,坏,2\n");
        bad.close();
        const CliRun refused = runOstrelin({"import", "judge", bad.fileName(), "--db", db, "--password-file", teacher}, here.path());
        QVERIFY(refused.exitCode != 0);
        // The child's error output names the bad line, and the test checks that nothing was
        // stored.
        QVERIFY2(refused.err.contains(QStringLiteral("第 3 行")), qPrintable(refused.err));

        QFile good(here.filePath(QStringLiteral("students.csv")));
        QVERIFY(good.open(QIODevice::WriteOnly));
        good.write(StudentsCsv);
        good.close();
        const CliRun imported = runOstrelin({"import", "students", good.fileName(), "--db", db, "--password-file", teacher}, here.path());
        QVERIFY2(imported.exitCode == 0, qPrintable(imported.err));

        {
            std::unique_ptr<exam::ExamConnection> opened = exam::ExamConnection::open(db, ExamPassword);
            QCOMPARE(countRows(*opened, QStringLiteral("tblSubjectJudge")), 0);
            QCOMPARE(countRows(*opened, QStringLiteral("tblStudent")), 2);
            // The result is recorded directly, and the block closes the connection before the
            // child reads the file.
            QVERIFY(exam::RecordExamResult(*opened, QDate(2026, 12, 12), QStringLiteral("2026001"), 47.5, QString()).stored);
        }
        const CliRun listed = runOstrelin({"list", "--db", db, "--password-file", teacher}, here.path());
        QCOMPARE(listed.exitCode, 0);
        // The list command prints key, student number and name separated by two blanks, as
        // listGrades does in process.
        QVERIFY2(listed.out.contains(QStringLiteral("CJ-2026-12-12-1  2026001  王浩然")), qPrintable(listed.out));

        const QString exported = here.filePath(QStringLiteral("out.csv"));
        QCOMPARE(runOstrelin({"export", exported, "--db", db, "--password-file", teacher}, here.path()).exitCode, 0);
        QVERIFY(QFile::exists(exported));
    }

    // `init --if-missing` is believed only by a sound exam database; anything
    // else at the path is reported, with a failing exit, and left as it was.
    void cliIfMissingTellsTheTruth_data()
    {
        // shape is what makeShape puts at the database path, exitCode the expected exit code and
        // says a text the message must contain.
        QTest::addColumn<QString>("shape");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");
        // A sound database is a success and is said on standard output; every other shape is a
        // failure on standard error.
        QTest::newRow("sound-database") << "sound" << 0 << "没有改动它";
        QTest::newRow("zero-bytes") << "empty" << 1 << "空的";
        QTest::newRow("random-bytes") << "random" << 1 << "不是考试数据库";
        QTest::newRow("wrong-key") << "wrong-key" << 1 << "密码";
        // A folder at the database path is named as a folder.
        QTest::newRow("directory") << "directory" << 1 << "文件夹";
        QTest::newRow("fifo") << "fifo" << 1 << "命名管道";
        QTest::newRow("damaged-page") << "damaged" << 1 << "损坏";
        QTest::newRow("without-exam-tables") << "no-tables" << 1 << "缺少表";
    }
    void cliIfMissingTellsTheTruth()
    {
        QFETCH(QString, shape);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        QTemporaryDir here;
        const QString db = here.filePath(QStringLiteral("KORVANE.mdb"));
        makeShape(shape, db);
        const QByteArray before = fileBytes(db);

        // No password file: when init leaves the path alone it needs none, and every shape here is
        // to be left alone.
        const CliRun run = runOstrelin({"init", "--demo", "--if-missing", "--db", db}, here.path());
        QCOMPARE(run.exitCode, exitCode);
        // A success is read on standard output and a failure on standard error; either way it must
        // name the path.
        const QString said = exitCode == 0 ? run.out : run.err;
        QVERIFY2(said.contains(says) && said.contains(db), qPrintable(said));
        if (exitCode != 0)
            QVERIFY2(said.contains(QStringLiteral("--force")) && said.contains(QStringLiteral(".bak")), qPrintable(said));
        QCOMPARE(fileBytes(db), before);   // nothing destroyed, nothing replaced
        // Lists every entry, hidden and system ones too, so a stray backup, journal or temporary
        // file would be caught.
        QCOMPARE(QDir(here.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"KORVANE.mdb"});
    }

    // The other commands check the database before they touch it, and say in
    // Chinese what is wrong with which file.
    void cliNamesABrokenDatabase_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("says");
        QTest::newRow("damaged-page") << "damaged" << "已经损坏";
        // The message lists all four missing tables, in this order.
        QTest::newRow("without-exam-tables") << "no-tables" << "缺少表：tblStudent、tblSubjectJudge、tblSubjectSelect、tblGrade";
        QTest::newRow("zero-bytes") << "empty" << "空的";
    }
    void cliNamesABrokenDatabase()
    {
        QFETCH(QString, shape);
        QFETCH(QString, says);
        QTemporaryDir here;
        const QString db = here.filePath(QStringLiteral("KORVANE.mdb"));
        makeShape(shape, db);
        // A valid judge file, so an import that got as far as reading it would give no
        // line-numbered error.
        QFile csv(here.filePath(QStringLiteral("judge.csv")));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        csv.write("SubjectJudge_Id,Subject_Id,content,Result\n1,01,q,1\n");
        csv.close();
        // Each of list, import and export is run with the same broken database and no password
        // file, so the database check must come before asking for the password.
        for (const QStringList &command : {QStringList{"list"}, QStringList{"import", "judge", csv.fileName()},
                                          QStringList{"export", here.filePath(QStringLiteral("out.csv"))}}) {
            const CliRun run = runOstrelin(command + QStringList{"--db", db}, here.path());
            // Exit 1, a reported failure, not 2, the code used for wrong usage.
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.err.contains(says) && run.err.contains(db), qPrintable(run.err));
            // Neither a raw storage error nor a CSV line message may appear, so the command
            // stopped at the database check.
            QVERIFY2(!run.err.contains(QStringLiteral("no such table")) && !run.err.contains(QStringLiteral("第 ")),
                     qPrintable(run.err));
        }
        // export wrote no file, not even an empty one.
        QVERIFY(!QFile::exists(here.filePath(QStringLiteral("out.csv"))));
    }

    // Files to import that are not files, and text that would drive the terminal.
    void cliImportRefusesWhatIsNotAFile_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("says");
        QTest::newRow("fifo") << "fifo" << "命名管道";
        QTest::newRow("link-to-zero-device") << "zero" << "设备";
        QTest::newRow("directory") << "directory" << "文件夹";
        // Not a shape for makeShape: the test writes a CSV whose header holds escape sequences.
        QTest::newRow("escape-sequence-shown-escaped") << "escape" << "<U+001B>";
    }
    void cliImportRefusesWhatIsNotAFile()
    {
        QFETCH(QString, shape);
        QFETCH(QString, says);
        QTemporaryDir here;
        const QString db = here.filePath(QStringLiteral("exam.mdb"));
        const QString teacher = teacherPasswordFile(here.path());
        // A real database with a password, so import reaches the file check.
        QCOMPARE(runOstrelin({"init", "--db", db, "--password-file", teacher}, here.path()).exitCode, 0);
        const QString file = here.filePath(QStringLiteral("in.csv"));
        if (shape == QLatin1String("escape")) {
            QFile csv(file);
            QVERIFY(csv.open(QIODevice::WriteOnly));
            // The escape sequences form an unknown column name, which import refuses while quoting
            // it; the message must show the code point instead.
            csv.write("Student_Id,StudentName,TestPassword,\x1b]0;owned\x07\x1b[2J\n1,a,p,x\n");   // quoted back in the message
        } else {
            makeShape(shape, file);
        }
        // A call that waited on a pipe or read a device without end would hang here,
        // and the test's time limit fails it; no stopwatch, which load would break.
        const CliRun run = runOstrelin({"import", "students", file, "--db", db, "--password-file", teacher}, here.path());
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(says), qPrintable(run.err));
        // The raw escape character never reaches standard error.
        QVERIFY(!run.err.contains(QChar(0x1b)));
    }

    void cliDefaultDatabaseBesideProgram()
    {
        QTemporaryDir appFolder;
        // A copy of the built program in an empty temporary folder, so the default database lands
        // beside the copy, not beside the build.
        const QString program = appFolder.filePath(QStringLiteral("ostrelin"));
        QVERIFY(QFile::copy(QStringLiteral(OSTRELIN_EXECUTABLE), program));
        QProcess process;
        // The working folder differs from the program's folder, so a database there would show the
        // default followed the working folder.
        process.setWorkingDirectory(dir_.path());
        process.start(program, {QStringLiteral("init"), QStringLiteral("--password-file"), teacherPasswordFile(dir_.path())});
        // Waits up to 60 s for the child.
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        // The default path is DataBase/KORVANE.mdb in the program's own folder.
        QVERIFY(exam::ExamConnection::open(appFolder.filePath(QStringLiteral("DataBase/KORVANE.mdb")), ExamPassword));
    }

    // Every command that reads answers or results or changes the database asks for
    // the teacher password; without a terminal it takes it only from a file.
    void cliCommandsNeedTheTeacherPassword_data()
    {
        QTest::addColumn<QStringList>("command");
        // given picks what password is offered: none gives no password file, and
        // no-password-record gives the right file to a database without a stored hash.
        QTest::addColumn<QString>("given");   // "none", "wrong", "right", "empty-file", "no-password-record"
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");
        // OUT and IN are filled in later with paths inside the test's temporary folder.
        const QStringList list{"list"}, exportTo{"export", "OUT"}, import{"import", "students", "IN"};
        const QList<std::pair<QByteArray, QStringList>> commands = {{"list", list}, {"export", exportTo}, {"import", import}};
        // Each command gets the same five cases, so the password rule is checked for every command
        // that reads or writes data.
        for (const auto &[n, command] : commands) {
            // Without a terminal and without a file the program cannot ask, so it names the option
            // to use.
            QTest::newRow(n + "-no-terminal-no-file") << command << "none" << 1 << "--password-file";
            QTest::newRow(n + "-wrong-password") << command << "wrong" << 1 << "教师密码不对";
            // A password file whose first line is empty is refused, not taken as an empty
            // password.
            QTest::newRow(n + "-empty-file") << command << "empty-file" << 1 << "第一行是空的";
            // No record (dropped, or never made): restored from a backup, never set here.
            QTest::newRow(n + "-no-password-record") << command << "no-password-record" << 1 << "备份";
            // The right password succeeds with empty error output, which every string contains.
            QTest::newRow(n + "-right-password") << command << "right" << 0 << "";
        }
    }
    void cliCommandsNeedTheTeacherPassword()
    {
        QFETCH(QStringList, command);
        QFETCH(QString, given);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        QTemporaryDir here;
        const QString db = here.filePath(QStringLiteral("KORVANE.mdb"));
        {
            // The block closes the connection before the child opens the file.
            std::unique_ptr<exam::ExamConnection> made = createExamTestDb(db);
            // Without a stored hash the database has no password record; the program must not let
            // the offered password set one.
            if (given != QLatin1String("no-password-record"))
                QVERIFY(storeTeacherPasswordHash(*made, teacherHash_, nullptr));
            // One stored result for list and export to reveal; createExamTestDb leaves tblStudent
            // empty, as the final count of 0 on refusal shows.
            QVERIFY(exam::RecordExamResult(*made, QDate(2026, 12, 12), QStringLiteral("2026001"), 47.5, QString()).stored);
        }
        QFile csv(here.filePath(QStringLiteral("in.csv")));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        csv.write(StudentsCsv);
        csv.close();
        // Whole words only: the random folder name may itself hold "IN" or "OUT".
        for (QString &word : command) {
            if (word == QLatin1String("OUT"))
                word = here.filePath(QStringLiteral("out.csv"));
            else if (word == QLatin1String("IN"))
                word = csv.fileName();
        }
        // Every case uses the database made above.
        command << QStringLiteral("--db") << db;
        if (given == QLatin1String("wrong"))
            command << QStringLiteral("--password-file") << teacherPasswordFile(here.path(), QStringLiteral("guess-1234"));
        if (given == QLatin1String("empty-file"))
            command << QStringLiteral("--password-file") << teacherPasswordFile(here.path(), QString());
        if (given == QLatin1String("right") || given == QLatin1String("no-password-record"))
            command << QStringLiteral("--password-file") << teacherPasswordFile(here.path());

        const CliRun run = runOstrelin(command, here.path());
        // On mismatch, both output streams are printed.
        QVERIFY2(run.exitCode == exitCode, qPrintable(run.out + run.err));
        QVERIFY2(run.err.contains(says), qPrintable(run.err));
        std::unique_ptr<exam::ExamConnection> opened = exam::ExamConnection::open(db, ExamPassword);
        // Refused: nothing read out, nothing stored.
        QCOMPARE(QFile::exists(here.filePath(QStringLiteral("out.csv"))), exitCode == 0 && command.first() == "export");
        // The stored student number appears on standard output only when list succeeded.
        QCOMPARE(run.out.contains(QStringLiteral("2026001")), exitCode == 0 && command.first() == "list");
        // Students are stored only by a successful import: 2 from StudentsCsv, otherwise none.
        QCOMPARE(countRows(*opened, QStringLiteral("tblStudent")), exitCode == 0 && command.first() == "import" ? 2 : 0);
    }

    // A wrong password counts for the next start too, and the wait it leaves holds
    // for every later start: even the right password waits.
    void cliWaitsAfterWrongPasswords()
    {
        QTemporaryDir here;
        const QString db = here.filePath(QStringLiteral("KORVANE.mdb"));
        const QString right = teacherPasswordFile(here.path());
        QCOMPARE(runOstrelin({"init", "--db", db, "--password-file", right}, here.path()).exitCode, 0);
        const QString wrong = teacherPasswordFile(here.path(), QStringLiteral("guess-1234"));
        // One wrong attempt refused with exit 1.
        QCOMPARE(runOstrelin({"list", "--db", db, "--password-file", wrong}, here.path()).exitCode, 1);
        // Reads the failure counter that the program keeps in tblTeacherPassword.
        auto failures = [&db] {
            std::unique_ptr<exam::ExamConnection> opened = exam::ExamConnection::open(db, ExamPassword);
            return opened->openCursor(QStringLiteral("select FailedAttempts from tblTeacherPassword"))
                .value(QStringLiteral("FailedAttempts")).toInt();
        };
        // The refused attempt was counted and kept for the next start.
        QCOMPARE(failures(), 1);

        // Six wrong attempts, the last just now: 30 s to wait, whatever the machine's speed.
        {
            std::unique_ptr<exam::ExamConnection> opened = exam::ExamConnection::open(db, ExamPassword);
            // The failure time is stored as UTC ISO text with milliseconds, as now, so the wait is
            // still running when the child starts.
            mustExecute(*opened, QStringLiteral("update tblTeacherPassword set FailedAttempts = 6, LastFailure = ?"),
                        {QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)});
        }
        // Even the right password is refused during the wait, with a message saying how many
        // seconds to wait.
        const CliRun waiting = runOstrelin({"list", "--db", db, "--password-file", right}, here.path());
        QCOMPARE(waiting.exitCode, 1);
        QVERIFY2(waiting.err.contains(QStringLiteral("秒后再试")), qPrintable(waiting.err));
        // No results are printed while waiting.
        QVERIFY(!waiting.out.contains(QStringLiteral("成绩记录")));
        QCOMPARE(failures(), 6);   // a refused attempt is not counted again
    }

    // On a terminal (util-linux's script gives one) init asks twice and shows
    // nothing of what is typed.
    void cliAsksOnTheTerminal_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");
        // The same password twice succeeds; the database is only made once both entries agree.
        QTest::newRow("same-twice") << "geheim-1234" << "geheim-1234" << 0 << "已建立";
        QTest::newRow("different-twice") << "geheim-1234" << "geheim-5678" << 1 << "不一样";
        // kurz is too short, and the message says how long a password must be at least.
        QTest::newRow("too-short") << "kurz" << "kurz" << 1 << "至少";
    }
    void cliAsksOnTheTerminal()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        // Without script there is no terminal to give the child, so the test is skipped instead of
        // failing.
        if (QStandardPaths::findExecutable(QStringLiteral("script")).isEmpty())
            QSKIP("util-linux's script is not installed");
        QTemporaryDir here;
        const QString db = here.filePath(QStringLiteral("KORVANE.mdb"));
        QProcess terminal;
        // runAsEffectiveUser configures the child process before start.
        runAsEffectiveUser(terminal);
        // Merged channels: prompts, echo and messages all arrive on the one stream that is read.
        terminal.setProcessChannelMode(QProcess::MergedChannels);
        // script -qec runs the command quietly on a pseudo-terminal, passes its exit code on, and
        // writes its typescript to /dev/null; paths are put in single quotes for the shell script
        // uses.
        terminal.start(QStringLiteral("script"), {QStringLiteral("-qec"),
                                                  QStringLiteral("'%1' init --db '%2'").arg(QStringLiteral(OSTRELIN_EXECUTABLE), db),
                                                  QStringLiteral("/dev/null")});
        QString shown;
        // Types a line once the prompt is on the screen, as a person does.
        auto answer = [&](const QString &prompt, const QString &line) {
            QElapsedTimer clock;
            clock.start();
            // Reads in half-second steps until the prompt appears or 30 s have passed, so a slow
            // start does not make the answer arrive before the prompt.
            while (!shown.contains(prompt) && clock.elapsed() < 30000) {
                terminal.waitForReadyRead(500);
                shown += QString::fromUtf8(terminal.readAll());
            }
            // A prompt that never came fails with everything shown so far.
            QVERIFY2(shown.contains(prompt), qPrintable(shown));
            terminal.write(line.toUtf8() + "\n");
        };
        answer(QStringLiteral("新的教师密码"), first);
        answer(QStringLiteral("再输入一次"), second);
        // Waits up to 60 s after the second answer.
        QVERIFY(terminal.waitForFinished(60000));
        // Collects what came after the second prompt, the result message among it.
        shown += QString::fromUtf8(terminal.readAll());
        QCOMPARE(terminal.exitCode(), exitCode);
        QVERIFY2(shown.contains(says), qPrintable(shown));
        // Neither entry appears anywhere in the terminal's output, so no echo reached the screen.
        QVERIFY2(!shown.contains(first) && !shown.contains(second), qPrintable(shown));
        // A database file exists only after success; a refused entry leaves none behind.
        QCOMPARE(QFile::exists(db), exitCode == 0);
        if (exitCode == 0) {
            std::unique_ptr<exam::ExamConnection> made = exam::ExamConnection::open(db, ExamPassword);
            // The stored hash matches the password typed.
            QCOMPARE(checkTeacherPassword(*made, first, QDateTime::currentDateTimeUtc()).check, PasswordCheck::Right);
        }
    }

    // Changing the password always needs the current one: a database without a
    // password record gets none this way, but a new database over it with init
    // --force (the old file kept). init --force over a guarded database needs its
    // password and keeps it.
    void cliPasswordAndForce()
    {
        QTemporaryDir here;
        const QString db = here.filePath(QStringLiteral("KORVANE.mdb"));
        // A test database without a password record, so the password command has nothing to check
        // against.
        createExamTestDb(db);
        const QString first = teacherPasswordFile(here.path());
        const QString second = teacherPasswordFile(here.path(), QStringLiteral("zweites-Passwort"));
        const QString tooShort = teacherPasswordFile(here.path(), QStringLiteral("kurz"));

        // Without a record there is no current password to prove, so setting one is refused and
        // the message points to a backup.
        const CliRun taken = runOstrelin({"password", "--db", db, "--new-password-file", first}, here.path());
        QVERIFY2(taken.exitCode == 1 && taken.err.contains(QStringLiteral("备份")), qPrintable(taken.err));
        {
            std::unique_ptr<exam::ExamConnection> unchanged = exam::ExamConnection::open(db, ExamPassword);
            // The refusal stored nothing: the state is still Missing.
            QCOMPARE(teacherPasswordState(*unchanged), PasswordCheck::Missing);
        }
        // init --force makes a new database over it with the first password; the passwordless one
        // is kept as the first .bak.
        const CliRun set = runOstrelin({"init", "--force", "--db", db, "--password-file", first}, here.path());
        QVERIFY2(set.exitCode == 0, qPrintable(set.err));
        // No current password given and no terminal to ask on, so the change is refused.
        const CliRun unproven = runOstrelin({"password", "--db", db, "--new-password-file", second}, here.path());
        QVERIFY2(unproven.exitCode == 1 && unproven.err.contains(QStringLiteral("没有终端")), qPrintable(unproven.err));
        // The current password is right but the new one is too short.
        const CliRun weak = runOstrelin({"password", "--db", db, "--password-file", first, "--new-password-file", tooShort}, here.path());
        QVERIFY2(weak.exitCode == 1 && weak.err.contains(QStringLiteral("至少")), qPrintable(weak.err));
        // With the current password proved, the change succeeds, and list then works with the new
        // one.
        const CliRun changed = runOstrelin({"password", "--db", db, "--password-file", first, "--new-password-file", second}, here.path());
        QVERIFY2(changed.exitCode == 0, qPrintable(changed.err));
        QCOMPARE(runOstrelin({"list", "--db", db, "--password-file", second}, here.path()).exitCode, 0);

        // init --force over a guarded database needs its password; given, the demo replaces it and
        // the second .bak is made.
        const CliRun forced = runOstrelin({"init", "--force", "--demo", "--db", db, "--password-file", second}, here.path());
        QVERIFY2(forced.exitCode == 0, qPrintable(forced.err));
        // The current database plus two backups, one from each forced init.
        QCOMPARE(QDir(here.path()).entryList({"KORVANE.mdb*"}).size(), 3);   // the new one and the two old ones' .bak
        {
            std::unique_ptr<exam::ExamConnection> made = exam::ExamConnection::open(db, ExamPassword);
            QCOMPARE(countRows(*made, QStringLiteral("tblStudent")), 30);
            // The new demo database keeps the second password rather than taking a new one.
            QCOMPARE(checkTeacherPassword(*made, QStringLiteral("zweites-Passwort"), QDateTime::currentDateTimeUtc()).check,
                     PasswordCheck::Right);
        }
        // The first, no longer valid password is refused, so force cannot bypass the guard.
        const CliRun refused = runOstrelin({"init", "--force", "--db", db, "--password-file", first}, here.path());
        QVERIFY2(refused.exitCode == 1 && refused.err.contains(QStringLiteral("不对")), qPrintable(refused.err));
        // Still three files: the refused init made no backup.
        QCOMPARE(QDir(here.path()).entryList({"KORVANE.mdb*"}).size(), 3);
        std::unique_ptr<exam::ExamConnection> kept = exam::ExamConnection::open(db, ExamPassword);
        // The demo database is untouched.
        QCOMPARE(countRows(*kept, QStringLiteral("tblStudent")), 30);
    }

    void cliUsageAndErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("told");   // on either stream
        // The start of the usage text that every usage case must show.
        const QString usage = QStringLiteral("用法（考试数据库管理）：\n  ostrelin init [--demo]");
        // No arguments and no display: the usage is printed with exit 0 instead of opening the
        // window.
        QTest::newRow("no-arguments-no-screen-prints-usage") << QStringList{} << 0 << usage;
        QTest::newRow("help-prints-usage") << QStringList{"--help"} << 0 << usage;
        QTest::newRow("short-help-after-a-command-prints-usage") << QStringList{"list", "-h"} << 0 << usage;
        // Usage errors exit 2, unlike failures in a command, which exit 1.
        QTest::newRow("unknown-command") << QStringList{"frobnicate"} << 2 << usage;
        QTest::newRow("unknown-option") << QStringList{"list", "--frobnicate"} << 2
                                        << QStringLiteral("不认识的选项 --frobnicate\n用法");
        // A switch written with =value is an unknown option, not a switch with a value.
        QTest::newRow("switch-given-a-value") << QStringList{"init", "--demo=yes"} << 2
                                              << QStringLiteral("不认识的选项 --demo=yes\n用法");
        // A word with one dash is a word: a file name such as "-out.csv" goes to the
        // command (which then finds no database); only -h and -p are options.
        QTest::newRow("single-dash-word-is-a-file-name") << QStringList{"export", "-out.csv", "--db", "absent.mdb"} << 1
                                                         << QStringLiteral("还没有数据库时，先运行 ostrelin init。");
        // --h is not -h written another way; it is unknown.
        QTest::newRow("short-name-with-two-dashes-unknown") << QStringList{"--h"} << 2
                                                            << QStringLiteral("不认识的选项 --h\n用法");
        QTest::newRow("unknown-import-kind") << QStringList{"import", "teachers", "x.csv"} << 2 << usage;
        // Each command with words it does not take: the usage, nothing done.
        QTest::newRow("init-with-an-extra-word") << QStringList{"init", "now", "--db", "absent.mdb"} << 2 << usage;
        QTest::newRow("import-without-file") << QStringList{"import", "students"} << 2 << usage;
        QTest::newRow("export-without-file") << QStringList{"export", "--table"} << 2 << usage;
        QTest::newRow("list-with-an-extra-word") << QStringList{"list", "all"} << 2 << usage;
        QTest::newRow("password-with-an-extra-word") << QStringList{"password", "new"} << 2 << usage;
        // copy without a direction gets its own hint followed by the usage.
        QTest::newRow("copy-without-direction") << QStringList{"copy"} << 2
                                                << QStringLiteral("copy 后面写 to-server 或 to-file 新文件。\n用法");
        // --server is allowed only with init.
        QTest::newRow("server-with-another-command") << QStringList{"list", "--server"} << 2
                                                     << QStringLiteral("--server 只和 init 一起用");
        QTest::newRow("db-without-path") << QStringList{"list", "--db"} << 2
                                         << QStringLiteral("--db 后面要写文件的路径。\n用法");
        // absent.mdb names no file, so the command says to run init first; the last check proves
        // the file was not created.
        QTest::newRow("missing-database") << QStringList{"list", "--db", "absent.mdb"} << 1
                                           << QStringLiteral("还没有数据库时，先运行 ostrelin init。");
        // Passwords on the command line are refused by pointing to --password-file, whether given
        // as a separate word or with equals.
        QTest::newRow("password-as-argument") << QStringList{"list", "--password", "secret-123"} << 2
                                              << QStringLiteral("--password-file");
        QTest::newRow("password-with-equals") << QStringList{"list", "--password=secret-123"} << 2
                                              << QStringLiteral("--password-file");
        QTest::newRow("password-file-without-path") << QStringList{"list", "--password-file"} << 2
                                                    << QStringLiteral("--password-file 后面要写文件的路径。");
    }
    void cliUsageAndErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, told);
        QTemporaryDir here;
        // Without arguments and with a screen, the teachers' window opens: on a
        // terminal with no screen at all, the usage is printed instead.
        QHash<QByteArray, QByteArray> screen;
        // Only the no-argument case depends on the display, so only there are the variables
        // touched.
        if (arguments.isEmpty()) {
            // Saves each display variable, then removes it, so the child sees no screen.
            for (const QByteArray name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
                screen.insert(name, qgetenv(name.constData()));
                qunsetenv(name.constData());
            }
        }
        const CliRun run = runOstrelin(arguments, here.path());
        // Puts back the variables that had values once the child has finished, so later tests see
        // the environment as before.
        for (auto it = screen.cbegin(); it != screen.cend(); ++it) {
            if (!it.value().isEmpty())
                qputenv(it.key().constData(), it.value());
        }
        QCOMPARE(run.exitCode, exitCode);
        // A success is read on standard output and an error on standard error.
        QVERIFY2((exitCode == 0 ? run.out : run.err).contains(told), qPrintable(run.out + run.err));
        // No command created the missing database it was given.
        QVERIFY(!QFile::exists(here.filePath(QStringLiteral("absent.mdb"))));
    }
};

// Runs the tests with a QCoreApplication, without a GUI; the moc file supplies the Q_OBJECT code
// of the test class.
QTEST_GUILESS_MAIN(TestOstrelin)
#include "tst_ostrelin.moc"
