// The program pellinor.
#include "BenchProbe.h"
#include "platform/QtTranslations.h"
#include "platform/Scaling.h"
#include "Startup.h"
#include "exam/ExamPaper.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // A sitting's hand-in secret lives in this process's memory: the next student at
    // the computer, the same user, must not read it there.
    exam::keepMemoryFromOtherProcesses();
    bench::benchMark("main-entered");   // after the dynamic loader's work
    platform::ScreenQueryConnection screenQuery = platform::prepareScaling();
    QApplication application(argc, argv);
    screenQuery.close();   // Qt has its own connection now
    platform::installQtTranslations(application);
    bench::benchMark("application-ready");
    return app::runProgram(application);
}
