// The program pellinor.
#include "BenchProbe.h"
#include "Scaling.h"
#include "Startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    bench::benchMark("main-entered");   // after the dynamic loader's work
    app::prepareScaling();
    QApplication application(argc, argv);
    bench::benchMark("application-ready");
    return app::runProgram(application);
}
