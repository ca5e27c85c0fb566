// The program pellinor.
#include "Scaling.h"
#include "Startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    app::prepareScaling();
    QApplication application(argc, argv);
    return app::runProgram(application);
}
