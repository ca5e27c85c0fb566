// The encrypted connection, the cursor, and the exam's statements answered by a real
// database the way the examination expects.
#include "exam/ExamConnection.h"
#include "exam/ExamStatements.h"
#include "ExamTestDb.h"
#include "tests/platform/LinkAttacks.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace exam;

// Registers OpenProblem with Qt's meta-type system so it can serve as a column type in QTest data
// tables and be read back with QFETCH, as openTellsWhatIsWrong_data and openTellsWhatIsWrong use
// it.
Q_DECLARE_METATYPE(exam::OpenProblem)

class TestConnection : public QObject {
    Q_OBJECT
private:
    // Temporary folder holding the shared database; the folder and the file in it go away when the
    // test object is destroyed, so path_ is valid for every slot.
    QTemporaryDir dir_;
    QString path_;
    // The connection all slots share. Slots that add rows to tblGrade delete them again so each
    // later slot starts from an empty table, and tblStudent must keep exactly the four rows
    // initTestCase adds, which several slots count.
    std::unique_ptr<ExamConnection> db_;

private slots:
    // Runs once before the other slots: creates the shared database and fills the students and
    // question banks whose counts, key order and answers later slots compare against.
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("KORVANE.mdb"));
        db_ = createExamTestDb(path_);
        // Four ids picked for the lookup cases: digits only, letters and digits for the
        // case-insensitive match, one holding a single quote, and one in Chinese characters.
        const QString student = QStringLiteral("insert into tblStudent values(?,?,?)");
        mustExecute(*db_, student, {QStringLiteral("2026001"), QStringLiteral("王浩然"), QStringLiteral("pw1")});
        mustExecute(*db_, student, {QStringLiteral("S2026A"), QStringLiteral("李思琪"), QStringLiteral("pw2")});
        mustExecute(*db_, student, {QStringLiteral("O'Brien"), QStringLiteral("欧布莱恩"), QStringLiteral("pw3")});
        mustExecute(*db_, student, {QStringLiteral("张三"), QStringLiteral("张三"), QStringLiteral("pw4")});
        // Judge bank of subject 01: keys 5, 1, 3, 4, 2 inserted out of order; one question of 02.
        for (int key : {5, 1, 3, 4, 2})
            mustExecute(*db_, QStringLiteral("insert into tblSubjectJudge values(?,'01',?,?)"),
                        {key, QStringLiteral("题%1").arg(key), key % 2 ? QStringLiteral("1") : QStringLiteral("0")});
        // One judge question of subject 02 keeps subject 01's bank at five rows and gives
        // cursorIsStatic a bank of exactly one row.
        mustExecute(*db_, QStringLiteral("insert into tblSubjectJudge values(9,'02','别的科目','1')"));
        // The choice bank is inserted as key 2 then key 1, so selectBankInKeyOrder can show the
        // bank comes back in key order; key 2's answer is C, key 1's is A, which answers() checks
        // through selectAnswer(2).
        for (int key : {2, 1})
            mustExecute(*db_, QStringLiteral("insert into tblSubjectSelect values(?,'01',?,'a','b','c','d',?)"),
                        {key, QStringLiteral("选择%1").arg(key), key == 2 ? QStringLiteral("C") : QStringLiteral("A")});
    }

    // Checked on the file engine only, as the skip message says.
    void fileIsEncrypted()
    {
        SKIP_ON_SERVER("the file's own checks: a server has no file, key or page of its own");
        QFile file(path_);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A plain SQLite file starts with the header text "SQLite format 3"; finding it absent in
        // the first 16 bytes shows the pages are not stored in the clear.
        QVERIFY(!file.read(16).startsWith("SQLite format 3"));
    }

    // Opening with an empty key must fail as NotADatabase, and the message must name the path so
    // the user can tell which file was refused.
    void openWithoutKeyFails()
    {
        SKIP_ON_SERVER("the file's own checks: a server has no file, key or page of its own");
        QString error;
        OpenProblem problem = OpenProblem::None;
        QVERIFY(!ExamConnection::open(path_, QString(), &error, &problem));
        QCOMPARE(problem, OpenProblem::NotADatabase);
        QVERIFY2(error.contains(path_), qPrintable(error));
    }

    // What stands at the database's path, and what opening it reports. None of
    // these may hang, create a file or open as a database.
    void openTellsWhatIsWrong_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<exam::OpenProblem>("problem");
        // Each row pairs a shape that openTellsWhatIsWrong builds at the database path with the
        // problem open must report; only "sound" expects a connection.
        QTest::newRow("sound-database") << "sound" << OpenProblem::None;
        QTest::newRow("missing") << "missing" << OpenProblem::Missing;
        QTest::newRow("zero-bytes") << "empty" << OpenProblem::Empty;
        QTest::newRow("random-bytes") << "random" << OpenProblem::NotADatabase;
        QTest::newRow("wrong-key") << "wrong-key" << OpenProblem::NotADatabase;
        QTest::newRow("damaged-page-in-the-middle") << "damaged" << OpenProblem::Damaged;
        QTest::newRow("directory") << "directory" << OpenProblem::NotAFile;
        QTest::newRow("fifo") << "fifo" << OpenProblem::NotAFile;
        QTest::newRow("link-to-zero-device") << "zero" << OpenProblem::NotAFile;
    }
    void openTellsWhatIsWrong()
    {
        SKIP_ON_SERVER("the file's own checks: a server has no file, key or page of its own");
        QFETCH(QString, shape);
        QFETCH(exam::OpenProblem, problem);
        // A fresh folder per row, so no shape leaves anything behind for another row.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("KORVANE.mdb"));
        if (shape == QLatin1String("sound")) {
            createExamTestDb(path);
        } else if (shape == QLatin1String("empty") || shape == QLatin1String("random")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The generator is seeded with 7, so "random" writes the same 8192 bytes every run;
            // "empty" writes an empty array and leaves a file of zero bytes.
            QByteArray noise(8192, Qt::Uninitialized);
            QRandomGenerator random(7);
            for (char &c : noise)
                c = char(random.bounded(256));
            file.write(shape == QLatin1String("random") ? noise : QByteArray());
        } else if (shape == QLatin1String("wrong-key")) {
            // A database made under another password: opening it with ExamPassword must say
            // NotADatabase, the same as for bytes that were never a database.
            std::unique_ptr<ExamConnection> other = ExamConnection::create(path, QStringLiteral("otherwords"));
            QVERIFY(other && other->execute(QStringLiteral("create table t(x)")).ok());   // a file of its own
        } else if (shape == QLatin1String("damaged")) {
            makeDatabaseWithDamagedPage(path);
        } else if (shape == QLatin1String("directory")) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("KORVANE.mdb")));
        } else if (shape == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (shape == QLatin1String("zero")) {
            // A link to /dev/zero: reading it never reaches the end of file, so open has to refuse
            // it as NotAFile without reading through it.
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        }
        // A call that waited on a pipe or read a device without end would hang here,
        // and the test's time limit fails it; no stopwatch, which load would break.
        QString error;
        // Starts at Unreadable, which no row expects, so the comparison fails if open never sets
        // the problem.
        OpenProblem found = OpenProblem::Unreadable;
        const std::unique_ptr<ExamConnection> db = ExamConnection::open(path, ExamPassword, &error, &found);
        QCOMPARE(found, problem);
        // A connection comes back only for the sound file, and every failure must mention the path
        // in its message.
        QCOMPARE(bool(db), problem == OpenProblem::None);
        if (problem != OpenProblem::None)
            QVERIFY2(error.contains(path), qPrintable(error));
        // The missing row also proves that open did not create the file as a side effect.
        if (shape == QLatin1String("missing"))
            QVERIFY(!QFileInfo::exists(path));
    }

    // Three near misses of the right password; each must fail and leave a non-empty message.
    void wrongPasswordFails_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("other-word") << "wrongpassw";
        QTest::newRow("upper-case") << "PRAWDUKELM";
        QTest::newRow("one-letter-short") << "prawdukel";
    }
    void wrongPasswordFails()
    {
        SKIP_ON_SERVER("the file's own checks: a server has no file, key or page of its own");
        QFETCH(QString, password);
        QString error;
        QVERIFY(!ExamConnection::open(path_, password, &error));
        QVERIFY(!error.isEmpty());
    }

    void missingFileIsNotCreated()
    {
        SKIP_ON_SERVER("the file's own checks: a server has no file, key or page of its own");
        // Neither the folder "nothing" nor the file exists here; the second call covers a missing
        // file in an existing folder, called without an error pointer.
        const QString missing = dir_.filePath(QStringLiteral("nothing/here.mdb"));
        QString error;
        QVERIFY(!ExamConnection::open(missing, ExamPassword, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(missing));
        QVERIFY(!ExamConnection::open(dir_.filePath(QStringLiteral("absent.mdb")), ExamPassword));
        QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("absent.mdb"))));
    }

    void createRefusesExistingFile()
    {
        SKIP_ON_SERVER("the file's own checks: a server has no file, key or page of its own");
        QString error;
        // create on a path that already holds the database must fail and leave its data as it was:
        // still the four students of initTestCase.
        QVERIFY(!ExamConnection::create(path_, ExamPassword, &error));
        QCOMPARE(countRows(*db_, QStringLiteral("tblStudent")), 4);
    }

    // The database and the rollback journal SQLite writes beside it
    // ("<name>-journal") are written where their names are: a link or a FIFO put at
    // either name is refused, never written through, and nothing waits on it.
    void databaseNamesNeverFollowed_data()
    {
        QTest::addColumn<QString>("name");   // "database" or "journal"
        QTest::addColumn<QString>("attack");
        // One row per attack kind for each of the two names, less the two kinds the comment below
        // excuses.
        for (const QString &attack : linkattacks::kinds()) {
            if (attack == QLatin1String("other-users-file") || attack == QLatin1String("folder-is-link"))
                continue;   // a stale journal of another user is SQLite's to roll back; the folder is the program's
            QTest::newRow(qPrintable(QStringLiteral("database-") + attack)) << "database" << attack;
            QTest::newRow(qPrintable(QStringLiteral("journal-") + attack)) << "journal" << attack;
        }
    }
    void databaseNamesNeverFollowed()
    {
        SKIP_ON_SERVER("the file's own names: a server has no file");
        QFETCH(QString, name);
        QFETCH(QString, attack);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("KORVANE.mdb"));
        const QString outside = dir.filePath(QStringLiteral("outside"));
        // The planted name is either the database path itself or that path with "-journal"
        // appended.
        const QString attacked = name == QLatin1String("journal") ? path + QStringLiteral("-journal") : path;
        // For the journal rows a sound database must exist first, so open can succeed and the
        // insert below makes SQLite want its rollback journal at the planted name.
        if (name == QLatin1String("journal"))
            createExamTestDb(path);
        QVERIFY(linkattacks::plant(attack, attacked, outside).isEmpty());
        // A call that waited on a pipe or read a device without end would hang here,
        // and the test's time limit fails it; no stopwatch, which load would break.
        QString error;
        std::unique_ptr<ExamConnection> db = ExamConnection::open(path, ExamPassword, &error);
        // At the database's own name, both open and create must refuse.
        if (name == QLatin1String("database")) {
            QVERIFY(!db);
            QVERIFY(!ExamConnection::create(path, ExamPassword));
        } else if (db) {
            // A busy timeout of zero makes a locked database fail the insert at once rather than
            // wait; the insert's outcome is not checked, only what became of the planted name.
            db->setBusyTimeout(0);
            db->execute(QStringLiteral("insert into tblStudent values('2026001', '王浩然', 'pw')"));
        }
        // The connection is closed before the check, so anything it writes or removes at the
        // journal name has already happened.
        db.reset();
        // An empty text means the planted link or FIFO and its target are as they were planted;
        // otherwise the text says what changed.
        const QString changed = linkattacks::untouched(attack, attacked, outside);
        // SQLite may clear away a FIFO at its journal's name (it never writes a file there through it).
        const bool cleared = name == QLatin1String("journal") && attack == QLatin1String("fifo")
                             && changed == QLatin1String("the FIFO was replaced or removed") && !QFileInfo::exists(attacked);
        QVERIFY2(changed.isEmpty() || cleared, qPrintable(changed));
    }

    // A second connection opened separately reads the rows the shared connection wrote, so the
    // data is in the database itself and not only in db_.
    void rightPasswordReadsRows()
    {
        QString error;
        std::unique_ptr<ExamConnection> other = reopenExamTestDb(path_);
        QVERIFY(other);
        QCOMPARE(countRows(*other, QStringLiteral("tblStudent")), 4);
    }

    void cursorMoves()
    {
        ExamCursor bank = db_->openCursor(statements::judgeBank(QStringLiteral("01")));
        QVERIFY2(bank.isOpen(), qPrintable(bank.error()));
        QCOMPARE(bank.recordCount(), 5);
        QVERIFY(!bank.bof());
        QVERIFY(!bank.eof());
        // Key 1 comes first although key 5 was inserted first, so the bank statement orders by
        // key; column names match in any case.
        QCOMPARE(bank.value(QStringLiteral("SubjectJudge_Id")).toInt(), 1);
        bank.moveNext();
        QCOMPARE(bank.value(QStringLiteral("subjectjudge_id")).toInt(), 2);
        // From key 2, moving two forward lands on key 4: move counts from the current row, not
        // from the first.
        bank.move(2);
        QCOMPARE(bank.value(QStringLiteral("SUBJECTJUDGE_ID")).toInt(), 4);
        QCOMPARE(bank.value(QStringLiteral("Content")).toString(), QStringLiteral("题4"));
        bank.moveFirst();
        bank.move(4);   // the a-th question: first, then a - 1 forward
        QCOMPARE(bank.value(QStringLiteral("SubjectJudge_Id")).toInt(), 5);
        bank.moveNext();
        // Past the last row eof is set and every value is invalid; a further moveNext stays at eof
        // instead of wrapping round.
        QVERIFY(bank.eof());
        QVERIFY(!bank.value(QStringLiteral("SubjectJudge_Id")).isValid());
        bank.moveNext();
        QVERIFY(bank.eof());
        bank.moveFirst();
        QVERIFY(!bank.eof());
        // Stepping back from the first row sets bof and leaves values invalid.
        bank.move(-1);
        QVERIFY(bank.bof());
        QVERIFY(!bank.value(QStringLiteral("content")).isValid());
        bank.moveFirst();
        // A move longer than the rows left stops at eof; an unknown column gives an invalid value
        // rather than an error.
        bank.move(10);
        QVERIFY(bank.eof());
        QVERIFY(!bank.value(QStringLiteral("no_such_column")).isValid());
        bank.close();
        QVERIFY(!bank.isOpen());
        // A closed cursor reports both ends at once.
        QVERIFY(bank.eof() && bank.bof());
    }

    // Subject 99 has no questions: the cursor is still open, with eof and bof both true, and
    // moving does not change either.
    void emptyResultIsBothEnds()
    {
        ExamCursor none = db_->openCursor(statements::judgeBank(QStringLiteral("99")));
        QVERIFY(none.isOpen());
        QVERIFY(none.eof());
        QVERIFY(none.bof());
        none.moveFirst();
        none.moveNext();
        QVERIFY(none.eof() && none.bof());
        QVERIFY(!none.value(QStringLiteral("content")).isValid());
    }

    // The cursor keeps the rows it read when opened: a question of 02 added afterwards changes
    // neither recordCount nor what moveNext reaches; the row is deleted so subject 02 is back to
    // one question.
    void cursorIsStatic()
    {
        ExamCursor bank = db_->openCursor(statements::judgeBank(QStringLiteral("02")));
        QCOMPARE(bank.recordCount(), 1);
        mustExecute(*db_, QStringLiteral("insert into tblSubjectJudge values(10,'02','后来的','0')"));
        QCOMPARE(bank.recordCount(), 1);
        bank.moveNext();
        QVERIFY(bank.eof());
        mustExecute(*db_, QStringLiteral("delete from tblSubjectJudge where SubjectJudge_Id=10"));
    }

    // A statement naming a missing table yields a closed cursor that carries an error text and
    // reports both ends.
    void badStatementGivesClosedCursor()
    {
        ExamCursor broken = db_->openCursor(QStringLiteral("select * from tblNothing"));
        QVERIFY(!broken.isOpen());
        QVERIFY(!broken.error().isEmpty());
        QVERIFY(broken.eof() && broken.bof());
    }

    void secondStatementIsRefused()
    {
        // Text holding two statements is refused whole by both execute and openCursor; the student
        // count of four shows the drop never ran.
        const SqlOutcome outcome = db_->execute(QStringLiteral("select 1; drop table tblStudent"));
        QVERIFY(!outcome.ok());
        QVERIFY(!db_->openCursor(QStringLiteral("select 1; select 2")).isOpen());
        QCOMPARE(countRows(*db_, QStringLiteral("tblStudent")), 4);
    }

    // Values bind in order on both engines; a placeholder carrying a number or a name
    // would bind elsewhere here than on the server.
    void namedPlaceholdersAreRefused_data()
    {
        QTest::addColumn<QString>("sql");
        // Each row binds the values 1 and 2; a numbered or named placeholder must be refused,
        // while plain question marks with the same values open.
        QTest::newRow("numbered") << "select ?2, ?1";
        QTest::newRow("colon-name") << "select :a, :b";
        QTest::newRow("at-name") << "select @a, @b";
    }
    void namedPlaceholdersAreRefused()
    {
        QFETCH(QString, sql);
        const ExamCursor cursor = db_->openCursor(sql, QVariantList{1, 2});
        QVERIFY(!cursor.isOpen());
        QVERIFY(db_->openCursor(QStringLiteral("select ?, ?"), QVariantList{1, 2}).isOpen());
    }

    void bankSizeReadWithOtherCase()
    {
        // The count column is read as rstCount and as rstcount; subject 01 has five judge and two
        // choice questions from initTestCase.
        ExamCursor judges = db_->openCursor(statements::judgeBankSize(QStringLiteral("01")));
        QCOMPARE(judges.value(QStringLiteral("rstCount")).toInt(), 5);
        ExamCursor selects = db_->openCursor(statements::selectBankSize(QStringLiteral("01")));
        QCOMPARE(selects.value(QStringLiteral("rstcount")).toInt(), 2);
    }

    void selectBankInKeyOrder()
    {
        // Key 1 comes first although it was inserted after key 2.
        ExamCursor bank = db_->openCursor(statements::selectBank(QStringLiteral("01")));
        QVERIFY(bank.isOpen());
        QCOMPARE(bank.value(QStringLiteral("SubjectSelect_Id")).toInt(), 1);
        QCOMPARE(bank.value(QStringLiteral("optiona")).toString(), QStringLiteral("a"));
        bank.moveNext();
        QCOMPARE(bank.value(QStringLiteral("content")).toString(), QStringLiteral("选择2"));
    }

    void answers_data()
    {
        QTest::addColumn<Statement>("statement");
        QTest::addColumn<QString>("result");
        // Judge answers were stored as "1" for odd keys and "0" for even ones, so key 3 gives "1"
        // and key 4 gives "0"; choice key 2 was stored with answer C.
        QTest::newRow("judge-true") << statements::judgeAnswer(3) << "1";
        QTest::newRow("judge-false") << statements::judgeAnswer(4) << "0";
        QTest::newRow("choice") << statements::selectAnswer(2) << "C";
    }
    void answers()
    {
        QFETCH(Statement, statement);
        QFETCH(QString, result);
        ExamCursor answer = db_->openCursor(statement);
        QVERIFY2(answer.isOpen(), qPrintable(answer.error()));
        QCOMPARE(answer.value(QStringLiteral("result")).toString(), result);
    }

    void studentLookup_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found");   // Student_Id of the row, empty: none
        // The typed text is matched after trimming spaces and without case: "s2026a" finds the row
        // stored as "S2026A".
        QTest::newRow("exact") << "2026001" << "2026001";
        QTest::newRow("spaces-around") << "  2026001  " << "2026001";
        QTest::newRow("other-case") << "s2026a" << "S2026A";
        QTest::newRow("quote-inside") << "O'Brien" << "O'Brien";
        QTest::newRow("chinese") << "张三" << "张三";
        QTest::newRow("unknown") << "2026999" << "";
        QTest::newRow("empty") << "" << "";
        // Hostile texts: none of them may change the statement.
        QTest::newRow("lone-quote") << "'" << "";
        QTest::newRow("always-true") << "' or '1'='1" << "";
        QTest::newRow("always-true-numeric") << "2026001' or 1=1 --" << "";
        QTest::newRow("drop-table") << "'; drop table tblStudent; --" << "";
        QTest::newRow("union") << "' union select Student_Id,StudentName,TestPassword from tblStudent --" << "";
        QTest::newRow("backslash-quote") << "\\'; delete from tblStudent; --" << "";
        QTest::newRow("backslashes") << "\\\\2026001\\" << "";
        QTest::newRow("double-quotes") << "\"2026001\"" << "";
        // A NUL inside the text followed by a quote attack; the whole text is one value and
        // matches nothing.
        QTest::newRow("nul-inside") << QStringLiteral("2026001") + QChar(u'\0') + QStringLiteral("' or '1'='1") << "";
        // One hundred thousand quotes: a long hostile value must still bind as data and find
        // nothing.
        QTest::newRow("very-long") << QString(100000, QLatin1Char('\'')) << "";
    }
    // Every lookup must open, even for hostile text, find the expected row or none, and leave all
    // four students in place.
    void studentLookup()
    {
        QFETCH(QString, typed);
        QFETCH(QString, found);
        ExamCursor student = db_->openCursor(statements::studentLookup(typed));
        QVERIFY2(student.isOpen(), qPrintable(student.error()));
        if (found.isEmpty()) {
            QVERIFY(student.eof() && student.bof());
        } else {
            QCOMPARE(student.recordCount(), 1);
            QCOMPARE(student.value(QStringLiteral("student_id")).toString(), found);
        }
        QCOMPARE(countRows(*db_, QStringLiteral("tblStudent")), 4);
    }

    void gradeRowsMatchEveryDateForm()
    {
        const QDate day(2003, 11, 3);
        // gradeInsert is given no paper id or paper total; the checks further down find "01" and
        // 955 stored, and the date written in dashes.
        mustExecute(*db_, statements::gradeInsert(QStringLiteral("CJ-2003-11-03-1"), QStringLiteral("2026001"), day,
                                                  842.5, QStringLiteral("备注")));
        // Two rows of 3 November in different forms, one in upper-case table and column names, and
        // one of 4 November; the count for the 3rd must be 2.
        mustExecute(*db_, QStringLiteral("insert into TBLGRADE(grade_id,student_id,test_date) values('CJ-2003-11-03-2','x','2003/11/3')"));
        mustExecute(*db_, QStringLiteral("insert into tblGrade(Grade_Id,Student_Id,Test_Date) values('CJ-2003-11-04-1','x','2003-11-04')"));

        ExamCursor count = db_->openCursor(statements::dailyKeyCount(QStringLiteral("tblGrade"), QStringLiteral("Test_date"), day));
        QVERIFY2(count.isOpen(), qPrintable(count.error()));
        QCOMPARE(count.value(QStringLiteral("RSCOUNT")).toInt(), 2);
        // Comparing Test_Date with the day in dashes, slashes or dots finds the same two rows,
        // each written in its own form.
        for (const QString form : {QStringLiteral("2003-11-03"), QStringLiteral("2003/11/03"), QStringLiteral("2003.11.3")}) {
            ExamCursor rows = db_->openCursor(QStringLiteral("select * from tblgrade where test_date=?"), {form});
            QCOMPARE(rows.recordCount(), 2);
        }
        // A text that is no date matches only itself.
        QCOMPARE(db_->openCursor(QStringLiteral("select * from tblGrade where Test_Date=?"), {QStringLiteral("2003-11-03x")})
                     .recordCount(),
                 0);

        ExamCursor stored = db_->openCursor(QStringLiteral("select * from tblGrade where Grade_Id='CJ-2003-11-03-1'"));
        QCOMPARE(stored.value(QStringLiteral("Test_Date")).toString(), QStringLiteral("2003-11-03"));
        QCOMPARE(stored.value(QStringLiteral("ExamPaperSumGrade")).toDouble(), 955.0);
        QCOMPARE(stored.value(QStringLiteral("TestSumGrade")).toDouble(), 842.5);
        QCOMPARE(stored.value(QStringLiteral("ExamPaper_Id")).toString(), QStringLiteral("01"));
        // Clears tblGrade so the next slots start from an empty table.
        mustExecute(*db_, QStringLiteral("delete from tblGrade"));
    }

    // However a row's date was written, it belongs to its day, so the day's keys
    // are all found; a text that only looks like a date does not.
    void sameDayWhateverTheForm_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("sameDay");
        QTest::newRow("dashes") << "2003-11-03" << true;
        QTest::newRow("slashes-short") << "2003/11/3" << true;
        QTest::newRow("with-time-of-day") << "2003-11-03 10:15:00" << true;
        QTest::newRow("with-time-no-seconds") << "2003/11/03 9:05" << true;
        QTest::newRow("iso-with-t") << "2003-11-03T10:15:00" << true;
        QTest::newRow("iso-fraction-and-zone") << "2003-11-03T10:15:00.250+08:00" << true;
        QTest::newRow("next-day-midnight") << "2003-11-04 00:00:00" << false;
        QTest::newRow("date-then-words") << "2003-11-03 banana" << false;
        // An hour with no minutes is no time of day, so the text is not read as a date of the 3rd.
        QTest::newRow("date-then-bare-number") << "2003-11-03 10" << false;
    }
    void sameDayWhateverTheForm()
    {
        QFETCH(QString, stored);
        QFETCH(bool, sameDay);
        // One grade row per case with the date text exactly as given.
        const SqlOutcome inserted = db_->execute(
            QStringLiteral("insert into tblGrade(Grade_Id,Student_Id,Test_Date) values('CJ-2003-11-03-1','x',?)"), {stored});
        if (!inserted.ok()) {
            // A server's date column takes no text that is not a date; the file keeps it as text.
            QVERIFY2(testingServer() && !sameDay, qPrintable(inserted.message));
            return;
        }
        ExamCursor count = db_->openCursor(
            statements::dailyKeyCount(QStringLiteral("tblGrade"), QStringLiteral("Test_date"), QDate(2003, 11, 3)));
        // The day's count is 1 when the row belongs to the 3rd and 0 otherwise; the row is removed
        // afterwards so the next case starts empty.
        QCOMPARE(count.value(QStringLiteral("rsCount")).toInt(), sameDay ? 1 : 0);
        mustExecute(*db_, QStringLiteral("delete from tblGrade"));
    }

    // Student_Id in tblGrade also compares without case: the row stored as "S2026A" is found by
    // "s2026a".
    void gradeStudentMatchesWithoutCase()
    {
        mustExecute(*db_, QStringLiteral("insert into tblGrade(Grade_Id,Student_Id,Test_Date) values('k','S2026A','2003-11-03')"));
        QCOMPARE(db_->openCursor(QStringLiteral("select * from tblGrade where Student_Id='s2026a'")).recordCount(), 1);
        mustExecute(*db_, QStringLiteral("delete from tblGrade"));
    }

    // len counts characters, not bytes: "中文ab" gives 4, the number 955 gives its three digits, the
    // empty text gives 0, null stays null, and the function name is accepted in upper case.
    void lenCountsCharacters_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariant>("length");
        QTest::newRow("latin") << "select len('CJ-2003-11-03-10') as n" << QVariant(qlonglong(16));
        QTest::newRow("chinese") << "select len('中文ab') as n" << QVariant(qlonglong(4));
        QTest::newRow("number") << "select len(955) as n" << QVariant(qlonglong(3));
        QTest::newRow("empty") << "select len('') as n" << QVariant(qlonglong(0));
        QTest::newRow("null-stays-null") << "select len(null) as n" << QVariant();
        QTest::newRow("upper-case-name") << "select LEN('abc') as n" << QVariant(qlonglong(3));
    }
    void lenCountsCharacters()
    {
        QFETCH(QString, sql);
        QFETCH(QVariant, length);
        ExamCursor cursor = db_->openCursor(sql);
        QVERIFY2(cursor.isOpen(), qPrintable(cursor.error()));
        QCOMPARE(cursor.value(QStringLiteral("n")), length);
    }

    // A second insert with a key already present fails, keyTaken tells this apart from other
    // failures, and only the first row remains.
    void duplicateGradeKeyIsRefused()
    {
        const QDate day(2003, 11, 3);
        mustExecute(*db_, statements::gradeInsert(QStringLiteral("CJ-2003-11-03-1"), QStringLiteral("a"), day, 1, {}));
        const SqlOutcome again = db_->execute(statements::gradeInsert(QStringLiteral("CJ-2003-11-03-1"), QStringLiteral("b"), day, 2, {}));
        QVERIFY(!again.ok());
        QVERIFY(again.keyTaken());
        QCOMPARE(countRows(*db_, QStringLiteral("tblGrade")), 1);
        mustExecute(*db_, QStringLiteral("delete from tblGrade"));
    }

    // A server that takes no more connections is told apart from one that cannot be
    // reached or refuses the login, in PostgreSQL's English and in its Chinese.
    void connectionsFullRecognised_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("full");
        // Rows marked true are the messages of a server with no free connection slot, including
        // its Chinese wording; each must be recognised from the text alone.
        QTest::newRow("role-limit") << QStringLiteral("connection to server on socket \"/tmp/s/.s.PGSQL.5432\" failed: "
                                                      "FATAL:  too many connections for role \"pellinor_exam\"")
                                    << true;
        QTest::newRow("reserved-slots-15")
            << QStringLiteral("FATAL:  remaining connection slots are reserved for non-replication superuser connections")
            << true;
        QTest::newRow("reserved-slots-16")
            << QStringLiteral("FATAL:  remaining connection slots are reserved for roles with the SUPERUSER attribute")
            << true;
        QTest::newRow("too-many-clients") << QStringLiteral("FATAL:  sorry, too many clients already") << true;
        QTest::newRow("role-limit-chinese") << QStringLiteral("致命错误:  由角色\"pellinor_exam\"发起的连接太多了") << true;
        QTest::newRow("reserved-slots-chinese")
            << QStringLiteral("致命错误:  已保留的连接位置为执行非复制请求的超级用户预留") << true;
        // A server that cannot be reached, a refused password and a connection ended by an
        // administrator are all failures, but none of them means the slots are full.
        QTest::newRow("server-stopped")
            << QStringLiteral("connection to server at \"192.0.2.10\", port 5432 failed: Connection refused "
                              "Is the server running on that host and accepting TCP/IP connections?")
            << false;
        QTest::newRow("wrong-password")
            << QStringLiteral("FATAL:  password authentication failed for user \"pellinor_exam\"") << false;
        QTest::newRow("terminated") << QStringLiteral("FATAL:  terminating connection due to administrator command")
                                    << false;
    }

    // serverConnectionsFull takes only the message text, so these cases need no running server.
    void connectionsFullRecognised()
    {
        QFETCH(QString, message);
        QFETCH(bool, full);
        QCOMPARE(serverConnectionsFull(message), full);
    }
};

// Runs the slots with a QCoreApplication and no window system, so the test runs without a display.
QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
