// The program pellinor.
#include "BenchProbe.h"
#include "platform/QtTranslations.h"
#include "platform/Scaling.h"
#include "Startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    bench::benchMark("main-entered");   // after the dynamic loader's work
    platform::ScreenQueryConnection screenQuery = platform::prepareScaling();
    QApplication application(argc, argv);
    screenQuery.close();   // Qt has its own connection now
    platform::installQtTranslations(application);
    bench::benchMark("application-ready");
    return app::runProgram(application);
}
