#pragma once
// The tables of an exam database by name, spelt as the schema makes them
// (ExamSchema.cpp). Both engines fold unquoted names to lower case, in statements and
// in their catalogues (ExamConnection::tableNames): compare names without regard to
// case.
#include <QString>
#include <QStringList>

namespace exam::tables {

inline const QString Student = QStringLiteral("tblStudent");
inline const QString Judge = QStringLiteral("tblSubjectJudge");
inline const QString Select = QStringLiteral("tblSubjectSelect");
inline const QString Grade = QStringLiteral("tblGrade");
// The questions of each stored paper, as drawn and answered.
inline const QString GradeAnswer = QStringLiteral("tblGradeAnswer");
// The journal entries delivered, each with the Grade_Id it is stored under.
inline const QString JournalDelivery = QStringLiteral("tblJournalDelivery");
// The sittings a classroom server opened, one per login, with the questions drawn.
inline const QString Sitting = QStringLiteral("tblSitting");
// The secret the results journal signs its lines with.
inline const QString JournalKey = QStringLiteral("tblJournalKey");

// The four the examination reads and writes, in the order their rows refer to each other.
inline const QStringList Exam = {Student, Judge, Select, Grade};

} // namespace exam::tables

// The key columns of those tables, and the columns that refer to them.
namespace exam::columns {

inline const QString StudentId = QStringLiteral("Student_Id");
inline const QString JudgeId = QStringLiteral("SubjectJudge_Id");
inline const QString SelectId = QStringLiteral("SubjectSelect_Id");
inline const QString GradeId = QStringLiteral("Grade_Id");
inline const QString JournalId = QStringLiteral("Journal_Id");
inline const QString SittingId = QStringLiteral("Sitting_Id");

} // namespace exam::columns
