#pragma once
// What a piece of the exam-management program's work did, in words for the person
// at the keyboard, and how long work tells how far it has come.
#include <QString>
#include <QStringList>

#include <functional>

namespace ostrelin {

// Told how far long work has come (rows done of rows in all); returning false
// cancels it, and then nothing of it is kept.
using Progress = std::function<bool(int done, int total)>;

struct Outcome {
    bool ok = false;
    QString message;       // what was done, or why nothing was
    int rows = 0;          // rows stored or written
    QStringList warnings;  // "第 N 行：…" for fields stored in another form than written
};

} // namespace ostrelin
