#pragma once
// The process-wide exam state: the subject, the logged-in student and the seven
// assembly section scores (whole points held in doubles), written by the exam
// pages and read by the grading.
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

// The one instance for the life of the process.
inline ExamSessionState ExamSession;
