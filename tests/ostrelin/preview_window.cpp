// The print preview in a real window for the real-window check: a results report
// of 130 rows, with a line on stdout whenever what the window shows changes, the
// places of its toolbar buttons at the start, and the stored settings at the end.
#include "PrintFixtures.h"
#include "ostrelin/print/frmPrintPreview.h"
#include "ostrelin/print/frmPrintPreviewTexts.h"

#include "platform/SystemServices.h"
#include "platform/Twips.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <QToolBar>
#include <cstdio>

using namespace ostrelin::print;

namespace {

// Flushes after each line so a reader of the pipe gets it at once; stdout is block-buffered when
// it is not a terminal.
void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const ResultsReport report = printtest::makeReport(130);
    // The report is copied into the lambda, which paints it on whatever printer the preview passes
    // in.
    frmPrintPreview window([report](QPrinter *printer) { paintResultsReport(*printer, report); },
                           resultsReportLayout());

    QString last;
    QTimer poll;
    // Every 50 ms this builds the line of page, zoom, status text and what is visible. It prints
    // the line only when it differs from the last one, so the output lists changes rather than
    // ticks.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const auto *navigation = window.findChild<QPrintPreviewWidget *>(QStringLiteral("Navigation"));
        const QString line =
            QStringLiteral("page %1/%2 zoom %3 status %4 menu %5 navigation %6")
                .arg(window.currentPage())
                .arg(window.pageCount())
                .arg(window.zoom())
                .arg(window.findChild<QLabel *>(QStringLiteral("Panel1"))->text())
                .arg(window.findChild<QMenu *>(QStringLiteral("mnuPrint"))->isVisible() ? "shown" : "hidden")
                .arg(navigation->isVisible() ? "shown" : "hidden");
        if (line != last)
            say(last = line);
    });
    // A zero delay runs this once exec() has started the window's event loop and the toolbar is
    // laid out. Positions are given in the window's own coordinates, and polling starts only after
    // them.
    QTimer::singleShot(0, &window, [&] {
        auto *toolbar = window.findChild<QToolBar *>(QStringLiteral("Toolbar1"));
        for (QAction *a : toolbar->actions()) {
            const QPoint centre = toolbar->widgetForAction(a)->geometry().center();
            const QPoint at = toolbar->mapTo(&window, centre);
            say(QStringLiteral("button %1 at %2 %3").arg(a->objectName()).arg(at.x()).arg(at.y()));
        }
        const QRect pages = window.findChild<QPrintPreviewWidget *>(QStringLiteral("VSPrinter1"))->geometry();
        say(QStringLiteral("pages at %1 %2").arg(pages.center().x()).arg(pages.center().y()));
        poll.start(50);
    });
    // Blocks until the window is closed.
    window.exec();
    using namespace preview;
    // The closing size in twips, next to the width, height and state that the window stored, read
    // back from the settings.
    say(QStringLiteral("closed size %1 %2 stored %3 %4 state %5")
            .arg(platform::pixelsToTwips(window.width()))
            .arg(platform::pixelsToTwips(window.height()))
            .arg(platform::GetSetting(SettingsApplication, SettingsSection, SettingsWidth).toString(),
                 platform::GetSetting(SettingsApplication, SettingsSection, SettingsHeight).toString(),
                 platform::GetSetting(SettingsApplication, SettingsSection, SettingsState).toString()));
    return 0;
}
