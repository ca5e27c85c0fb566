#pragma once
// The record of one sitting: the subject, the logged-in student and the seven
// assembly section scores (whole points held in doubles). Each paper holds its own
// (ExamPaper); the exam pages write the sections through it and the grading reads them.
#include <QString>

struct ExamSessionState {
    QString SubjectId;        // "01", set at start-up; used by the question banks' queries
    QString StudentId;
    QString StudentName;
    double PlanetaryScore = 0;        // of 60
    double C2Score = 0;               // of 120
    double DifferentialScore = 0;     // of 120
    double C4Score = 0;               // of 75
    double C1C3Score = 0;             // of 225
    double TransaxleScore = 0;        // of 180
    double TorqueConverterScore = 0;  // of 75
};

// The subject of this program's exams, set at start-up; the login copies it into the
// paper it starts.
inline QString ExamSubjectId = QStringLiteral("01");
