// The teacher password: hashing and checking against a real encrypted database,
// changing it, databases without one, tampered records, and the wait after wrong
// attempts as the clock moves.
#include "ExamTestDb.h"
#include "TeacherPassword.h"

#include <QTemporaryDir>
#include <QTest>

using namespace ostrelin;

Q_DECLARE_METATYPE(ostrelin::PasswordCheck)

namespace {

const QString kRight = QStringLiteral("Lehrer-4T65E");
const QDateTime kStart(QDate(2026, 12, 12), QTime(8, 0), Qt::UTC);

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
        const QString first = hashTeacherPassword(kRight);
        const QString second = hashTeacherPassword(kRight);
        QVERIFY(first.startsWith(QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$")));
        QVERIFY(isUsableHash(first));
        QVERIFY(first != second);   // a fresh salt each time
        QVERIFY(!first.contains(kRight));
    }

    // What the database holds, and what a teacher types.
    void check_data()
    {
        QTest::addColumn<QString>("stored");   // how the password record was left
        QTest::addColumn<QString>("typed");
        QTest::addColumn<PasswordCheck>("expected");
        QTest::newRow("set-right") << "set" << kRight << PasswordCheck::Right;
        QTest::newRow("set-wrong") << "set" << QStringLiteral("lehrer-4T65E") << PasswordCheck::Wrong;
        QTest::newRow("set-empty") << "set" << QString() << PasswordCheck::Wrong;
        QTest::newRow("changed-old-refused") << "changed" << kRight << PasswordCheck::Wrong;
        QTest::newRow("changed-new-right") << "changed" << QStringLiteral("新的密码-2027") << PasswordCheck::Right;
        QTest::newRow("missing-row") << "no-row" << kRight << PasswordCheck::Missing;
        QTest::newRow("missing-table-older-database") << "no-table" << kRight << PasswordCheck::Missing;
        QTest::newRow("tampered-hash-bytes") << "tampered-bytes" << kRight << PasswordCheck::Wrong;
        QTest::newRow("tampered-plain-text") << "plain-text" << kRight << PasswordCheck::Damaged;
        QTest::newRow("tampered-plain-text-typed") << "plain-text" << QStringLiteral("plain text") << PasswordCheck::Damaged;
        QTest::newRow("tampered-huge-cost") << "huge-cost" << kRight << PasswordCheck::Damaged;
        QTest::newRow("tampered-other-algorithm") << "argon2i" << kRight << PasswordCheck::Damaged;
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
                                                                        : kRight),
                                              &error),
                     qPrintable(error));
        if (stored == QLatin1String("no-row"))
            mustExecute(*db, teacherPasswordTableDefinition());
        if (stored == QLatin1String("changed"))
            QCOMPARE(changeTeacherPassword(*db, kRight, QStringLiteral("新的密码-2027"), kStart), QString());
        const QString hash = storedHash(*db);
        if (stored == QLatin1String("tampered-bytes"))
            setStoredHash(*db, hash.left(hash.size() - 4) + (hash.endsWith(QLatin1String("AAAA")) ? "BBBB" : "AAAA"));
        if (stored == QLatin1String("plain-text"))
            setStoredHash(*db, QStringLiteral("plain text"));
        if (stored == QLatin1String("huge-cost"))
            setStoredHash(*db, QString(hash).replace(QStringLiteral("m=65536"), QStringLiteral("m=4000000000")));
        if (stored == QLatin1String("argon2i"))
            setStoredHash(*db, QString(hash).replace(QStringLiteral("$argon2id$"), QStringLiteral("$argon2i$")));

        const SignInResult result = checkTeacherPassword(*db, typed, kStart);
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
        QVERIFY2(storeTeacherPasswordHash(*db, hashTeacherPassword(kRight), &error), qPrintable(error));
        const exam::SqlOutcome committed = db->execute(QStringLiteral("commit"));
        QVERIFY2(committed.ok(), qPrintable(committed.message));
        QCOMPARE(checkTeacherPassword(*db, kRight, kStart).check, PasswordCheck::Right);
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
        QVERIFY(storeTeacherPasswordHash(*db, hashTeacherPassword(kRight), nullptr));
        const QString before = storedHash(*db);
        QVERIFY(changeTeacherPassword(*db, QStringLiteral("guessed-1234"), QStringLiteral("mine-12345"), kStart)
                    .contains(QStringLiteral("不对")));
        QVERIFY(changeTeacherPassword(*db, kRight, QStringLiteral("short"), kStart.addSecs(60))
                    .contains(QStringLiteral("至少")));
        QCOMPARE(storedHash(*db), before);
        // An older database gets its first password without a current one.
        std::unique_ptr<exam::ExamConnection> older = freshDb();
        QCOMPARE(changeTeacherPassword(*older, QString(), QStringLiteral("first-12345"), kStart), QString());
        QCOMPARE(checkTeacherPassword(*older, QStringLiteral("first-12345"), kStart).check, PasswordCheck::Right);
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
        QVERIFY(storeTeacherPasswordHash(*db, hashTeacherPassword(kRight), nullptr));
        const QString wrong = QStringLiteral("wrong-guess");
        QDateTime now = kStart;

        SignInResult result = checkTeacherPassword(*db, wrong, now);
        QCOMPARE(result.check, PasswordCheck::Wrong);
        QCOMPARE(result.waitMs, 1000);
        QCOMPARE(remainingWaitMs(*db, now.addMSecs(400)), 600);
        result = checkTeacherPassword(*db, kRight, now.addMSecs(999));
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
        QCOMPARE(checkTeacherPassword(*db, kRight, now.addMSecs(3999)).check, PasswordCheck::Waiting);
        // A clock set back is not waited for (the teacher would wait as long as it was moved).
        QCOMPARE(remainingWaitMs(*db, now.addSecs(-3600)), 0);

        now = now.addMSecs(4000);
        QCOMPARE(checkTeacherPassword(*db, kRight, now).check, PasswordCheck::Right);
        // The right one clears the count.
        QCOMPARE(checkTeacherPassword(*db, wrong, now).waitMs, 1000);
    }
};

QTEST_GUILESS_MAIN(TestTeacherPassword)
#include "tst_teacherpassword.moc"
