// The teacher password: hashing and checking against a real encrypted database,
// changing it, databases without one, tampered, dropped or swapped records, the wait
// after wrong attempts as the clock moves, and wrong attempts made in parallel.
#include "tests/exam/ExamTestDb.h"
#include "ostrelin/TeacherPassword.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <latch>
#include <thread>
#include <vector>

using namespace ostrelin;

Q_DECLARE_METATYPE(ostrelin::PasswordCheck)

namespace {

const QString RightPassword = QStringLiteral("Lehrer-4T65E");
const QDateTime StartTime(QDate(2026, 12, 12), QTime(8, 0), Qt::UTC);

QString storedHash(exam::ExamConnection &db)
{
    return storedTeacherPasswordHash(db).value_or(QString());
}

void setStoredHash(exam::ExamConnection &db, const QString &hash)
{
    mustExecute(db, QStringLiteral("update tblTeacherPassword set PasswordHash = ? where Teacher_Id = 1"), {hash});
}

} // namespace

class TestTeacherPassword : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    int files_ = 0;

    // A new database; its path (the name a test reopens it by) in *path.
    std::unique_ptr<exam::ExamConnection> freshDb(QString *path = nullptr)
    {
        const QString file = dir_.filePath(QStringLiteral("db%1.mdb").arg(++files_));
        if (path)
            *path = file;
        return createExamTestDb(file);
    }

private slots:
    void hashIsSaltedArgon2id()
    {
        const QString first = hashTeacherPassword(RightPassword);
        const QString second = hashTeacherPassword(RightPassword);
        QVERIFY(first.startsWith(QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$")));
        QVERIFY(isUsableHash(first));
        QVERIFY(first != second);   // a fresh salt each time
        QVERIFY(!first.contains(RightPassword));
    }

    // What the database holds, and what a teacher types.
    void check_data()
    {
        QTest::addColumn<QString>("stored");   // how the password record was left
        QTest::addColumn<QString>("typed");
        QTest::addColumn<PasswordCheck>("expected");
        QTest::newRow("set-right") << "set" << RightPassword << PasswordCheck::Right;
        QTest::newRow("set-wrong") << "set" << QStringLiteral("lehrer-4T65E") << PasswordCheck::Wrong;
        QTest::newRow("set-empty") << "set" << QString() << PasswordCheck::Wrong;
        QTest::newRow("changed-old-refused") << "changed" << RightPassword << PasswordCheck::Wrong;
        QTest::newRow("changed-new-right") << "changed" << QStringLiteral("新的密码-2027") << PasswordCheck::Right;
        QTest::newRow("missing-row") << "no-row" << RightPassword << PasswordCheck::Missing;
        QTest::newRow("missing-table-older-database") << "no-table" << RightPassword << PasswordCheck::Missing;
        QTest::newRow("tampered-hash-bytes") << "tampered-bytes" << RightPassword << PasswordCheck::Damaged;
        QTest::newRow("tampered-plain-text") << "plain-text" << RightPassword << PasswordCheck::Damaged;
        QTest::newRow("tampered-plain-text-typed") << "plain-text" << QStringLiteral("plain text") << PasswordCheck::Damaged;
        QTest::newRow("tampered-huge-cost") << "huge-cost" << RightPassword << PasswordCheck::Damaged;
        QTest::newRow("tampered-other-algorithm") << "argon2i" << RightPassword << PasswordCheck::Damaged;
        // é typed as one character or as e and a combining accent is the same password.
        QTest::newRow("decomposed-form-typed") << "composed" << QStringLiteral("caf\u0065\u0301-lehrer") << PasswordCheck::Right;
    }
    void check()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(PasswordCheck, expected);
        std::unique_ptr<exam::ExamConnection> db = freshDb();
        QString error;
        if (stored != QLatin1String("no-table") && stored != QLatin1String("no-row"))
            QVERIFY2(storeTeacherPasswordHash(*db, hashTeacherPassword(stored == QLatin1String("composed")
                                                                        ? QStringLiteral("caf\u00e9-lehrer")
                                                                        : RightPassword),
                                              &error),
                     qPrintable(error));
        if (stored == QLatin1String("no-row"))
            mustExecute(*db, teacherPasswordTableDefinition());
        if (stored == QLatin1String("changed"))
            QCOMPARE(changeTeacherPassword(*db, RightPassword, QStringLiteral("新的密码-2027"), StartTime), QString());
        const QString hash = storedHash(*db);
        if (stored == QLatin1String("tampered-bytes"))
            setStoredHash(*db, hash.left(hash.size() - 4) + (hash.endsWith(QLatin1String("AAAA")) ? "BBBB" : "AAAA"));
        if (stored == QLatin1String("plain-text"))
            setStoredHash(*db, QStringLiteral("plain text"));
        if (stored == QLatin1String("huge-cost"))
            setStoredHash(*db, QString(hash).replace(QStringLiteral("m=65536"), QStringLiteral("m=4000000000")));
        if (stored == QLatin1String("argon2i"))
            setStoredHash(*db, QString(hash).replace(QStringLiteral("$argon2id$"), QStringLiteral("$argon2i$")));

        const SignInResult result = checkTeacherPassword(*db, typed, StartTime);
        QCOMPARE(result.check, expected);
        QCOMPARE(result.message.isEmpty(), expected == PasswordCheck::Right);
        QCOMPARE(hasTeacherPassword(*db), expected != PasswordCheck::Missing);
        // The exam's own tables are left as they are.
        QCOMPARE(exam::missingExamTables(*db), QStringList());
    }

    // A backup, a restore or a copy asks for the password's state inside its own
    // transaction; the question must not spoil it (on a server a failed statement
    // aborts the transaction it runs in).
    void stateAskedInsideATransaction()
    {
        std::unique_ptr<exam::ExamConnection> db = freshDb();
        QVERIFY(db->beginWrite().ok());
        QCOMPARE(teacherPasswordState(*db), PasswordCheck::Missing);
        QString error;
        QVERIFY2(storeTeacherPasswordHash(*db, hashTeacherPassword(RightPassword), &error), qPrintable(error));
        const exam::SqlOutcome committed = db->execute(QStringLiteral("commit"));
        QVERIFY2(committed.ok(), qPrintable(committed.message));
        QCOMPARE(checkTeacherPassword(*db, RightPassword, StartTime).check, PasswordCheck::Right);
    }

    void newPassword_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("problem");   // part of the reason; empty when acceptable
        QTest::newRow("eight-characters") << "abcd1234" << "";
        QTest::newRow("chinese-counted-by-character") << "老师的密码四五六七" << "";
        QTest::newRow("seven-characters") << "abcd123" << "至少";
        QTest::newRow("sixty-five-characters") << QString(65, QLatin1Char('x')) << "最多";
        QTest::newRow("tab-inside") << "abcd\t1234" << "控制字符";
        QTest::newRow("space-at-end") << "abcd1234 " << "空格";
    }
    void newPassword()
    {
        QFETCH(QString, password);
        QFETCH(QString, problem);
        const QString said = newPasswordProblem(password);
        QVERIFY2(problem.isEmpty() ? said.isEmpty() : said.contains(problem), qPrintable(said));
    }

    void changeRefusesWithoutTheCurrentPassword()
    {
        std::unique_ptr<exam::ExamConnection> db = freshDb();
        QVERIFY(storeTeacherPasswordHash(*db, hashTeacherPassword(RightPassword), nullptr));
        const QString before = storedHash(*db);
        QVERIFY(changeTeacherPassword(*db, QStringLiteral("guessed-1234"), QStringLiteral("mine-12345"), StartTime)
                    .contains(QStringLiteral("不对")));
        QVERIFY(changeTeacherPassword(*db, RightPassword, QStringLiteral("short"), StartTime.addSecs(60))
                    .contains(QStringLiteral("至少")));
        QCOMPARE(storedHash(*db), before);
        // A database without a password record gets none this way: whoever came
        // first would set it. It is to be restored from a backup.
        std::unique_ptr<exam::ExamConnection> older = freshDb();
        QVERIFY(changeTeacherPassword(*older, QString(), QStringLiteral("first-12345"), StartTime).contains(QStringLiteral("备份")));
        QCOMPARE(teacherPasswordState(*older), PasswordCheck::Missing);
    }

    // What someone with the database's own key can do to the record, and the answer:
    // nothing they could do with it lets a password of theirs in, and no new
    // password is offered in its place.
    void recordGuardsItself_data()
    {
        QTest::addColumn<QString>("attack");
        QTest::addColumn<PasswordCheck>("expected");   // for the attacker's own password
        QTest::newRow("table-dropped") << "drop-table" << PasswordCheck::Missing;
        QTest::newRow("row-deleted") << "delete-row" << PasswordCheck::Missing;
        QTest::newRow("table-swapped-from-other-database") << "swap-table" << PasswordCheck::Damaged;
        QTest::newRow("hash-copied-from-other-database") << "copy-hash" << PasswordCheck::Damaged;
        QTest::newRow("hash-and-binding-copied") << "copy-hash-and-binding" << PasswordCheck::Damaged;
        QTest::newRow("database-id-dropped") << "drop-id" << PasswordCheck::Damaged;
        QTest::newRow("database-id-replaced") << "replace-id" << PasswordCheck::Damaged;
        QTest::newRow("binding-cleared") << "clear-binding" << PasswordCheck::Damaged;
    }
    void recordGuardsItself()
    {
        QFETCH(QString, attack);
        QFETCH(PasswordCheck, expected);
        const QString mine = QStringLiteral("student-knows-1");
        std::unique_ptr<exam::ExamConnection> db = freshDb();
        QVERIFY(storeTeacherPasswordHash(*db, hashTeacherPassword(RightPassword), nullptr));
        // A database the attacker made, with a password of their own.
        std::unique_ptr<exam::ExamConnection> other = freshDb();
        QVERIFY(storeTeacherPasswordHash(*other, hashTeacherPassword(mine), nullptr));
        exam::ExamCursor theirs = other->openCursor(QStringLiteral("select * from tblTeacherPassword"));
        const QString theirHash = theirs.value(QStringLiteral("PasswordHash")).toString();
        const QString theirBinding = theirs.value(QStringLiteral("HashBinding")).toString();

        if (attack == QLatin1String("drop-table"))
            mustExecute(*db, QStringLiteral("drop table tblTeacherPassword"));
        if (attack == QLatin1String("delete-row"))
            mustExecute(*db, QStringLiteral("delete from tblTeacherPassword"));
        if (attack == QLatin1String("swap-table")) {
            mustExecute(*db, QStringLiteral("delete from tblTeacherPassword"));
            mustExecute(*db, QStringLiteral("insert into tblTeacherPassword(Teacher_Id, PasswordHash, FailedAttempts, HashBinding) "
                                            "values(1, ?, 0, ?)"),
                        {theirHash, theirBinding});
        }
        if (attack == QLatin1String("copy-hash"))
            setStoredHash(*db, theirHash);
        if (attack == QLatin1String("copy-hash-and-binding"))
            mustExecute(*db, QStringLiteral("update tblTeacherPassword set PasswordHash = ?, HashBinding = ?"),
                        {theirHash, theirBinding});
        if (attack == QLatin1String("drop-id"))
            mustExecute(*db, QStringLiteral("drop table tblDatabaseIdentity"));
        if (attack == QLatin1String("replace-id"))
            mustExecute(*db, QStringLiteral("update tblDatabaseIdentity set Database_Id = ?"),
                        {QString(64, QLatin1Char('7'))});
        if (attack == QLatin1String("clear-binding"))
            mustExecute(*db, QStringLiteral("update tblTeacherPassword set HashBinding = null"));

        const SignInResult result = checkTeacherPassword(*db, mine, StartTime);
        QCOMPARE(result.check, expected);
        QVERIFY2(result.message.contains(QStringLiteral("备份")), qPrintable(result.message));
        // Nor does the teacher's own password open it, and no new one can be set.
        QCOMPARE(checkTeacherPassword(*db, RightPassword, StartTime).check, expected);
        QCOMPARE(teacherPasswordState(*db), expected);
        QVERIFY(changeTeacherPassword(*db, mine, QStringLiteral("taken-over-1"), StartTime).contains(QStringLiteral("备份")));
        QVERIFY(changeTeacherPassword(*db, RightPassword, QStringLiteral("taken-over-1"), StartTime).contains(QStringLiteral("备份")));
        QCOMPARE(checkTeacherPassword(*db, QStringLiteral("taken-over-1"), StartTime).check, expected);
        QVERIFY(!storedTeacherPasswordHash(*db));
    }

    // A database made before records were bound to their database: the right
    // password still opens it and binds it, after which its row no longer verifies
    // anywhere else.
    void previousVersionBoundAtSignIn()
    {
        std::unique_ptr<exam::ExamConnection> db = freshDb();
        mustExecute(*db, QStringLiteral("create table tblTeacherPassword(Teacher_Id integer not null primary key "
                                        "check (Teacher_Id = 1), PasswordHash text not null, FailedAttempts integer "
                                        "not null default 0, LastFailure text)"));
        const QString hash = hashTeacherPassword(RightPassword);
        mustExecute(*db, QStringLiteral("insert into tblTeacherPassword(Teacher_Id, PasswordHash) values(1, ?)"), {hash});
        QCOMPARE(teacherPasswordState(*db), PasswordCheck::Right);
        // A wrong one counts and binds nothing.
        QCOMPARE(checkTeacherPassword(*db, QStringLiteral("guess-1234"), StartTime).check, PasswordCheck::Wrong);
        QVERIFY(!db->hasTable(QStringLiteral("tblDatabaseIdentity")));

        QCOMPARE(checkTeacherPassword(*db, RightPassword, StartTime.addSecs(60)).check, PasswordCheck::Right);
        exam::ExamCursor row = db->openCursor(QStringLiteral("select * from tblTeacherPassword"));
        QCOMPARE(row.value(QStringLiteral("PasswordHash")).toString(), hash);
        QCOMPARE(row.value(QStringLiteral("FailedAttempts")).toInt(), 0);
        const QString binding = row.value(QStringLiteral("HashBinding")).toString();
        QCOMPARE(binding.size(), 64);
        exam::ExamCursor id = db->openCursor(QStringLiteral("select Database_Id from tblDatabaseIdentity"));
        QCOMPARE(id.value(QStringLiteral("Database_Id")).toString().size(), 64);
        QCOMPARE(checkTeacherPassword(*db, RightPassword, StartTime.addSecs(61)).check, PasswordCheck::Right);

        // Its row copied whole into another database does not verify there.
        std::unique_ptr<exam::ExamConnection> other = freshDb();
        QVERIFY(storeTeacherPasswordHash(*other, hashTeacherPassword(QStringLiteral("other-1234")), nullptr));
        mustExecute(*other, QStringLiteral("update tblTeacherPassword set PasswordHash = ?, HashBinding = ?"), {hash, binding});
        QCOMPARE(checkTeacherPassword(*other, RightPassword, StartTime).check, PasswordCheck::Damaged);
    }

    // Eight wrong guesses sent at once, each over its own connection to one real
    // database: they are taken one after another, so each is checked against the
    // count the others left. At one moment the first is checked and counts, the
    // others fall in its wait and are not checked at all; a minute apart each is
    // checked and each counts.
    void parallelWrongGuessesEachCount_data()
    {
        QTest::addColumn<int>("secondsApart");
        QTest::addColumn<int>("checked");   // guesses answered Wrong (the rest: Waiting)
        QTest::newRow("same-moment-one-checked") << 0 << 1;
        QTest::newRow("a-minute-apart-all-counted") << 60 << 8;
    }
    void parallelWrongGuessesEachCount()
    {
        QFETCH(int, secondsApart);
        QFETCH(int, checked);
        constexpr int Guesses = 8;
        QString path;
        {
            std::unique_ptr<exam::ExamConnection> db = freshDb(&path);
            QVERIFY(storeTeacherPasswordHash(*db, hashTeacherPassword(RightPassword), nullptr));
        }
        std::vector<std::unique_ptr<exam::ExamConnection>> connections;
        for (int i = 0; i < Guesses; ++i) {
            connections.push_back(reopenExamTestDb(path));
            QVERIFY(connections.back());
            connections.back()->setBusyTimeout(120000);   // each waits its turn, however slow the machine
        }
        std::vector<PasswordCheck> answers(Guesses, PasswordCheck::Unreadable);
        std::latch start(Guesses);
        std::vector<std::thread> guessers;
        for (int i = 0; i < Guesses; ++i) {
            guessers.emplace_back([&, i] {
                start.arrive_and_wait();
                answers[std::size_t(i)] = checkTeacherPassword(*connections[std::size_t(i)],
                                                               QStringLiteral("guess-%1").arg(i),
                                                               StartTime.addSecs(qint64(i) * secondsApart))
                                              .check;
            });
        }
        for (std::thread &guesser : guessers)
            guesser.join();
        QCOMPARE(int(std::count(answers.begin(), answers.end(), PasswordCheck::Wrong)), checked);
        QCOMPARE(int(std::count(answers.begin(), answers.end(), PasswordCheck::Waiting)), Guesses - checked);
        exam::ExamCursor count = connections.front()->openCursor(QStringLiteral("select FailedAttempts from tblTeacherPassword"));
        QCOMPARE(count.value(QStringLiteral("FailedAttempts")).toInt(), checked);
    }

    void delayRule_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<qint64>("delayMs");
        QTest::newRow("none") << 0 << qint64(0);
        QTest::newRow("first") << 1 << qint64(1000);
        QTest::newRow("second-doubles") << 2 << qint64(2000);
        QTest::newRow("fifth") << 5 << qint64(16000);
        QTest::newRow("sixth-capped") << 6 << qint64(30000);
        QTest::newRow("many-capped") << 1000000 << qint64(30000);
    }
    void delayRule()
    {
        QFETCH(int, failures);
        QFETCH(qint64, delayMs);
        QCOMPARE(delayAfterFailures(failures), delayMs);
    }

    // The wait is kept in the database, so it holds for the next start too; while it
    // lasts even the right password is not taken.
    void waitAfterWrongAttempts()
    {
        QString path;
        std::unique_ptr<exam::ExamConnection> db = freshDb(&path);
        QVERIFY(storeTeacherPasswordHash(*db, hashTeacherPassword(RightPassword), nullptr));
        const QString wrong = QStringLiteral("wrong-guess");
        QDateTime now = StartTime;

        SignInResult result = checkTeacherPassword(*db, wrong, now);
        QCOMPARE(result.check, PasswordCheck::Wrong);
        QCOMPARE(result.waitMs, 1000);
        QCOMPARE(remainingWaitMs(*db, now.addMSecs(400)), 600);
        result = checkTeacherPassword(*db, RightPassword, now.addMSecs(999));
        QCOMPARE(result.check, PasswordCheck::Waiting);
        QCOMPARE(result.waitMs, 1);
        QVERIFY2(result.message.contains(QStringLiteral("1 秒")), qPrintable(result.message));

        now = now.addMSecs(1000);
        QCOMPARE(checkTeacherPassword(*db, wrong, now).waitMs, 2000);
        now = now.addMSecs(2000);
        QCOMPARE(checkTeacherPassword(*db, wrong, now).waitMs, 4000);
        // Reopened, as the next start of the program would: the wait is still there.
        db.reset();
        db = reopenExamTestDb(path);
        QVERIFY(db);
        QCOMPARE(checkTeacherPassword(*db, RightPassword, now.addMSecs(3999)).check, PasswordCheck::Waiting);
        // A clock set back is not waited for (the teacher would wait as long as it was moved).
        QCOMPARE(remainingWaitMs(*db, now.addSecs(-3600)), 0);

        now = now.addMSecs(4000);
        QCOMPARE(checkTeacherPassword(*db, RightPassword, now).check, PasswordCheck::Right);
        // The right one clears the count.
        QCOMPARE(checkTeacherPassword(*db, wrong, now).waitMs, 1000);
    }
};

QTEST_GUILESS_MAIN(TestTeacherPassword)
#include "tst_teacherpassword.moc"
