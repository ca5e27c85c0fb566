#pragma once
// The four tables of an exam database, as the exam-management program creates them.
#include <QString>

namespace exam {

class ExamConnection;

// Creates tblStudent, tblSubjectJudge, tblSubjectSelect and tblGrade (with the index
// for the day lookup of tblGrade) in one transaction. False with the reason on failure.
bool createExamTables(ExamConnection &db, QString *error = nullptr);

} // namespace exam
