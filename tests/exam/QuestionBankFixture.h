#pragma once
// An exam database below a temporary application path, with question banks of
// chosen sizes, used as the process-wide ExamDb; message boxes are recorded and
// answered from a queue, and the random seed and the clock are fixed.
#include "exam/ExamDatabase.h"
#include "exam/ExamPaper.h"
#include "exam/ExamSession.h"
#include "ExamTestDb.h"
#include "platform/Paths.h"
#include "platform/Seams.h"

#include <QDir>
#include <QTemporaryDir>

struct QuestionBankFixture {
    QTemporaryDir dir;
    platform::ScopedSeams seams;
    QList<platform::MessageRequest> shown;
    QList<platform::MessageAnswer> answers;   // taken in turn; Ok (or No) when empty
    QDateTime now{QDate(2026, 12, 12), QTime(10, 0)};
    quint32 seed = 7;
    ExamSessionState student;   // who sits the papers this fixture starts

    // `judge` and `select` questions of subject "01" (keys from 1) and a few of
    // subject "02", which the pages must not use. A judge question's stored answer
    // is "1" for odd keys; a choice question's is the letter key mod 4 (A for 4, 8 …).
    QuestionBankFixture(int judge, int select)
    {
        if (!QDir(dir.path()).mkpath(QStringLiteral("DataBase")))
            qFatal("cannot make DataBase");
        std::unique_ptr<exam::ExamConnection> db = createExamTestDb(dir.filePath(QStringLiteral("DataBase/KORVANE.mdb")));
        mustExecute(*db, QStringLiteral("begin"));
        for (int key = 1; key <= judge + 3; ++key)
            mustExecute(*db, QStringLiteral("insert into tblSubjectJudge values(?, ?, ?, ?)"),
                        {key, key <= judge ? "01" : "02", judgeContent(key), judgeResult(key)});
        for (int key = 1; key <= select + 3; ++key)
            mustExecute(*db, QStringLiteral("insert into tblSubjectSelect values(?, ?, ?, ?, ?, ?, ?, ?)"),
                        {key, key <= select ? "01" : "02", selectContent(key), option(key, 'A'),
                         option(key, 'B'), option(key, 'C'), option(key, 'D'), selectResult(key)});
        mustExecute(*db, QStringLiteral("commit"));
        addTestStudents(*db, {QStringLiteral("2026001"), QStringLiteral("2026002")});
        db.reset();
        exam::closeExamDbForTesting();
        platform::setApplicationPathForTesting(dir.path());
        ExamSubjectId = QStringLiteral("01");
        student.SubjectId = QStringLiteral("01");
        student.StudentId = QStringLiteral("2026001");
        student.StudentName = QStringLiteral("张三");
        platform::seams().messageBox = [this](const platform::MessageRequest &request) {
            shown << request;
            if (!answers.isEmpty())
                return answers.takeFirst();
            return request.buttons == platform::MessageButtons::YesNo ? platform::MessageAnswer::No
                                                                      : platform::MessageAnswer::Ok;
        };
        platform::seams().randomSeed = [this] { return seed++; };
        platform::seams().now = [this] { return now; };
    }
    // A paper as the login starts it: on ExamDb(), both pages' questions drawn.
    std::unique_ptr<exam::ExamPaper> startPaper()
    {
        auto paper = std::make_unique<exam::ExamPaper>(exam::ExamDb(), student);
        const quint32 judgeSeed = seed++;
        paper->drawQuestions(judgeSeed, seed++);
        return paper;
    }

    ~QuestionBankFixture()
    {
        exam::closeExamDbForTesting();
        platform::setApplicationPathForTesting(QString());
    }

    static QString judgeContent(int key) { return QStringLiteral("判断题 %1").arg(key); }
    static QString judgeResult(int key) { return key % 2 ? QStringLiteral("1") : QStringLiteral("0"); }
    static QString selectContent(int key) { return QStringLiteral("选择题 %1").arg(key); }
    static QString option(int key, char letter) { return QStringLiteral("选项 %1%2").arg(key).arg(QLatin1Char(letter)); }
    static QString selectResult(int key) { return QString(QLatin1Char("DABC"[key % 4])); }
};
