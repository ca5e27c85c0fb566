// Copying an exam file to a classroom server, against a throw-away cluster: a server
// fresh from `ostrelin init --server` takes the copy (the README's order: init, then
// copy) and keeps the teacher password given at init; a server that holds students or
// results refuses it, naming the table; a row the server refuses is named by its key.
#include "ostrelin/DatabaseCopy.h"
#include "exam/ExamLocation.h"
#include "exam/ExamStatements.h"
#include "tests/exam/ExamTestDb.h"
#include "ostrelin/TeacherPassword.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace exam;

namespace {

const QString FilePassword = QStringLiteral("room7-teacher");
const QString ServerPassword = QStringLiteral("server-teacher");

qint64 rowsOf(ExamConnection &db, const QString &table)
{
    return db.openCursor(QStringLiteral("select count(*) as n from %1").arg(table)).value(QStringLiteral("n")).toLongLong();
}

} // namespace

class TestDatabaseCopy : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    int cases_ = 0;

private slots:
    void copyToServer_data()
    {
        QTest::addColumn<QString>("server");     // what the server holds before the copy
        QTest::addColumn<QString>("fileRow");    // an extra row of the file
        QTest::addColumn<bool>("copied");
        QTest::addColumn<QString>("said");       // part of the message
        QTest::newRow("fresh-from-init-takes-the-copy") << "init" << "" << true << "init --server";
        QTest::newRow("init-with-demo-students-refused") << "init-demo" << "" << false << "tblstudent";
        QTest::newRow("server-with-a-result-refused") << "init-result" << "" << false << "tblgrade";
        QTest::newRow("empty-server-takes-the-file-password") << "empty" << "" << true << "";
        QTest::newRow("bad-row-named-by-its-grade-id") << "init" << "undated" << false << "Grade_Id 为“CJ-bad-7”";
        QTest::newRow("time-of-day-not-kept-is-named") << "init" << "timed" << true << "CJ-2003-11-04-1";
        // Names come from the file as they are: a column named with a blank, a quote and
        // a keyword, which the server has too, is filled, not pasted into the statement.
        QTest::newRow("odd-column-name-copied") << "init" << "odd-column" << true << "";
    }

    void copyToServer()
    {
        QFETCH(QString, server);
        QFETCH(QString, fileRow);
        QFETCH(bool, copied);
        QFETCH(QString, said);
        const QString file = dir_.filePath(QStringLiteral("room%1.mdb").arg(++cases_));
        {
            QString error;
            std::unique_ptr<ExamConnection> db = ExamConnection::create(file, ExamPassword, &error);
            QVERIFY2(db && createExamTables(*db, &error), qPrintable(error));
            mustExecute(*db, QStringLiteral("insert into tblStudent values('2026001','王浩然','pw')"));
            mustExecute(*db, statements::gradeInsert(QStringLiteral("CJ-2003-11-03-1"), QStringLiteral("2026001"),
                                                     QDate(2003, 11, 3), 842.5, QStringLiteral("备注")));
            if (fileRow == QLatin1String("timed"))
                mustExecute(*db, QStringLiteral("insert into tblGrade(Grade_Id,Test_Date) values('CJ-2003-11-04-1','2003-11-04 10:15')"));
            if (fileRow == QLatin1String("odd-column")) {
                mustExecute(*db, QStringLiteral("alter table tblStudent add column \"Note \"\"x\"\" select\" text"));
                mustExecute(*db, QStringLiteral("update tblStudent set \"Note \"\"x\"\" select\" = 'kept'"));
            }
            if (fileRow == QLatin1String("undated"))
                mustExecute(*db, QStringLiteral("insert into tblGrade(Grade_Id,Test_Date) values('CJ-bad-7','not a date')"));
            QVERIFY(ostrelin::storeTeacherPasswordHash(*db, ostrelin::hashTeacherPassword(FilePassword), &error));
            QVERIFY2(loadJournalSecret(*db, &error), qPrintable(error));
        }
        ExamLocation location;
        location.server = true;
        location.connectionString = createServerTestDatabase();
        if (server.startsWith(QLatin1String("init"))) {
            const QString passwordFile = dir_.filePath(QStringLiteral("teacher%1.txt").arg(cases_));
            QFile out(passwordFile);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(ServerPassword.toUtf8() + '\n');
            out.close();
            ::chmod(QFile::encodeName(passwordFile).constData(), 0600);
            QList<ostrelin::DemoFile> demo;
            if (server == QLatin1String("init-demo"))
                demo << ostrelin::DemoFile{ostrelin::ImportKind::Students,
                                           ostrelin::importHeader(ostrelin::ImportKind::Students).toUtf8()
                                               + "\nS1,李思琪,pw\n"};
            // The exam role's password: the same file serves.
            const ostrelin::Outcome made =
                ostrelin::initServer(location, demo, passwordFile, passwordFile, QDateTime::currentDateTimeUtc());
            QVERIFY2(made.ok, qPrintable(made.message));
        }
        std::unique_ptr<ExamConnection> target = ExamConnection::connectServer(location.connectionString);
        QVERIFY(target);
        // An exam computer has connected since: the server has its journal secret.
        if (server.startsWith(QLatin1String("init")))
            QVERIFY(loadJournalSecret(*target));
        if (fileRow == QLatin1String("odd-column"))
            mustExecute(*target, QStringLiteral("alter table tblStudent add column \"note \"\"x\"\" select\" text"));
        if (server == QLatin1String("init-result"))
            mustExecute(*target, QStringLiteral("insert into tblGrade(Grade_Id,Test_Date) values('CJ-2026-12-01-1','2026-12-01')"));
        const qint64 gradesBefore = rowsOf(*target, QStringLiteral("tblGrade"));

        std::unique_ptr<ExamConnection> source = ExamConnection::open(file, ExamPassword);
        QVERIFY(source);
        const ostrelin::Outcome outcome = ostrelin::copyDatabase(*source, *target);
        QVERIFY2(outcome.ok == copied, qPrintable(outcome.message));
        QVERIFY2(outcome.message.contains(said), qPrintable(outcome.message));
        QVERIFY2(!outcome.message.contains(QStringLiteral("第 ")), qPrintable(outcome.message));
        if (!copied) {
            QCOMPARE(rowsOf(*target, QStringLiteral("tblGrade")), gradesBefore);
            return;
        }
        QCOMPARE(rowsOf(*target, QStringLiteral("tblGrade")), fileRow == QLatin1String("timed") ? 2 : 1);
        if (fileRow == QLatin1String("odd-column")) {
            const ExamCursor odd = target->openCursor(QStringLiteral("select \"note \"\"x\"\" select\" as v from tblStudent"));
            QVERIFY2(odd.isOpen(), qPrintable(odd.error()));
            QCOMPARE(odd.value(QStringLiteral("v")).toString(), QStringLiteral("kept"));
        }
        QCOMPARE(rowsOf(*target, QStringLiteral("tblStudent")), 1);
        // Signed in on the server with the password of init, or of the file on a server without one.
        const QString password = server == QLatin1String("init") ? ServerPassword : FilePassword;
        QCOMPARE(ostrelin::checkTeacherPassword(*target, password, QDateTime::currentDateTimeUtc()).check,
                 ostrelin::PasswordCheck::Right);
        // The file's journal secret stays in the file: the server signs with its own.
        QVERIFY(loadJournalSecret(*target));
        QCOMPARE(rowsOf(*target, QStringLiteral("tblJournalKey")), 1);
        const QString fileSecret =
            source->openCursor(QStringLiteral("select Secret from tblJournalKey")).value(QStringLiteral("Secret")).toString();
        const QString serverSecret =
            target->openCursor(QStringLiteral("select Secret from tblJournalKey")).value(QStringLiteral("Secret")).toString();
        QVERIFY(!fileSecret.isEmpty());
        QVERIFY(serverSecret != fileSecret);
    }
};

QTEST_GUILESS_MAIN(TestDatabaseCopy)
#include "tst_databasecopy.moc"
