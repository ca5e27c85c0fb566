// The print preview as a teacher uses it: the toolbar and menu at the page and zoom
// limits, the zoom items, the navigation bar, the page count, the resize rule, the
// size and state kept per user, printing without a printer, and its pictures.
#include "resources/PreviewArt.h"
#include "PrintFixtures.h"
#include "ostrelin/print/frmPrintPreview.h"
#include "ostrelin/print/frmPrintPreviewTexts.h"

#include "resources/Bitmaps.h"
#include "platform/Seams.h"
#include "platform/SystemServices.h"
#include "platform/Twips.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTimer>

using namespace ostrelin::print;
using namespace ostrelin::print::preview;

namespace {

// A document of `pages` pages, each saying its number.
DocumentPainter numberedPages(int pages)
{
    // newPage is called before every page but the first, so a call produces exactly `pages` pages,
    // each with its number drawn at the same spot.
    return [pages](QPrinter *printer) {
        QPainter p(printer);
        for (int i = 1; i <= pages; ++i) {
            if (i > 1)
                printer->newPage();
            p.drawText(QPointF(100, 100), QStringLiteral("page %1").arg(i));
        }
    };
}

// The results report of `rows` rows, as the teachers' window previews it.
DocumentPainter reportPainter(int rows)
{
    // The report is built once and captured by value, so every repaint by the preview draws the
    // same rows.
    const ResultsReport report = printtest::makeReport(rows);
    return [report](QPrinter *printer) { paintResultsReport(*printer, report); };
}

QString setting(const QString &key)
{
    // Reads from the preview's own application and section; stored values are compared as strings.
    return platform::GetSetting(SettingsApplication, SettingsSection, key).toString();
}

void store(const QString &key, const QString &value)
{
    platform::SaveSetting(SettingsApplication, SettingsSection, key, value);
}

QPrintPreviewWidget *pages(frmPrintPreview &window)
{
    // The window holds two QPrintPreviewWidgets, the pages and the "Navigation" thumbnails. Only
    // the object name tells them apart.
    return window.findChild<QPrintPreviewWidget *>(QStringLiteral("VSPrinter1"));
}

QAction *action(frmPrintPreview &window, const QString &name)
{
    // Returns null when no action has that name; steps guards this with QVERIFY2.
    return window.findChild<QAction *>(name);
}

bool showAndWait(frmPrintPreview &window)
{
    // Layout, page counts and geometry are only meaningful after the window is exposed, so most
    // tests call this first.
    window.show();
    return QTest::qWaitForWindowExposed(&window);
}

} // namespace

class PrintPreviewTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void designedWindow();
    void toolbarButtons();
    void menuItems();
    void steps_data();
    void steps();
    void limitsGreyTheButtons();
    void zoomModes_data();
    void zoomModes();
    void rightClickShowsTheMenu();
    void navigationBar();
    void pageCountOnActivation();
    void resizeRule();
    void settingsAtClose_data();
    void settingsAtClose();
    void settingsAtLoad_data();
    void settingsAtLoad();
    void printWithoutPrinter_data();
    void printWithoutPrinter();
    void printWithoutPrinterOffersPdf();
    void zoomIsShown();
    void zoomKeepsThePage_data();
    void zoomKeepsThePage();
    void twoPagesShowOneAndTwo();
    void toolbarPictures();

private:
    platform::ScopedSeams *seams_ = nullptr;
    // Every message box request goes through the seam and is recorded here with an Ok answer, so
    // no dialog opens during the tests.
    QList<platform::MessageRequest> shown_;
};

void PrintPreviewTest::initTestCase()
{
    // Test mode points the settings store at a test location instead of the user's own.
    QStandardPaths::setTestModeEnabled(true);   // the test's settings store, not the user's
}

void PrintPreviewTest::init()
{
    seams_ = new platform::ScopedSeams;
    shown_.clear();
    platform::seams().messageBox = [this](const platform::MessageRequest &request) {
        shown_ << request;
        return platform::MessageAnswer::Ok;
    };
    // The stored width, height and state are cleared before each test so one test's close cannot
    // set the next window's starting size.
    for (const QString &key : {SettingsWidth, SettingsHeight, SettingsState})
        platform::SaveSetting(SettingsApplication, SettingsSection, key, QVariant());
}

void PrintPreviewTest::cleanup()
{
    delete seams_;
}

void PrintPreviewTest::designedWindow()
{
    frmPrintPreview window(numberedPages(1));
    QCOMPARE(window.windowTitle(), Caption);
    // The font size is checked in pixels: 12 px for the 9-point bold font.
    QVERIFY(window.font().bold());
    QCOMPARE(window.font().pixelSize(), 12);   // 9 points
    const int menuHeight = window.findChild<QMenuBar *>()->sizeHint().height();
    // The designed size is the client size converted from twips, plus the menu bar's height.
    QCOMPARE(window.size(), platform::twipsSize(ClientWidth, ClientHeight) + QSize(0, menuHeight));
}

void PrintPreviewTest::toolbarButtons()
{
    frmPrintPreview window(numberedPages(1));
    const QList<QAction *> buttons = window.findChild<QToolBar *>(QStringLiteral("Toolbar1"))->actions();
    // The toolbar must list ToolButtons in order, each action with its caption, its key as object
    // name, and a non-null icon.
    QCOMPARE(buttons.size(), int(ToolButtons.size()));
    for (int i = 0; i < buttons.size(); ++i) {
        QCOMPARE(buttons[i]->text(), QString::fromUtf16(ToolButtons[i].caption));
        QCOMPARE(buttons[i]->objectName(), QString::fromLatin1(ToolButtons[i].key));
        QVERIFY(!buttons[i]->icon().isNull());
    }
    QVERIFY(buttons[0]->isCheckable());
    // 比例's drop-down items, keys a200 … a25.
    QStringList keys, captions;
    // The sixth toolbar button is the ratio button, whose drop-down offers the fixed zoom levels.
    for (QAction *item : buttons[5]->menu()->actions()) {
        keys << item->objectName();
        captions << item->text();
    }
    QCOMPARE(keys, (QStringList{"a200", "a150", "a100", "a75", "a50", "a25"}));
    QCOMPARE(captions, (QStringList{"200%", "150%", "100%", "75%", "50%", "25%"}));
}

void PrintPreviewTest::menuItems()
{
    frmPrintPreview window(numberedPages(1));
    auto *menu = window.findChild<QMenu *>(QStringLiteral("mnuPrint"));
    QVERIFY(menu);
    QCOMPARE(menu->title(), PrintMenuCaption);
    QStringList names;
    for (QAction *a : menu->actions())
        names << a->objectName();
    QStringList expected;
    for (const MenuItem &item : MenuItems)
        expected << QString::fromLatin1(item.name);
    // The menu's object names must follow MenuItems in order. A separator is compared as an empty
    // caption.
    QCOMPARE(names, expected);
    for (QAction *a : menu->actions()) {
        for (const MenuItem &item : MenuItems)
            if (a->objectName() == QLatin1String(item.name))
                QCOMPARE(a->isSeparator() ? QString() : a->text(), QString::fromUtf16(item.caption));
    }
    QStringList rates;
    for (QAction *a : window.findChild<QMenu *>(QStringLiteral("mnuRate"))->actions())
        rates << a->objectName() + QLatin1Char('=') + a->text();
    // The rate submenu's names and captions, in order from 200% down to 25%.
    QCOMPARE(rates, (QStringList{"mnuRate200=200%(A)", "mnuRate150=150%(&B)", "mnuRate100=100%(&C)",
                                 "mnuRate75=75%(&D)", "mnuRate50=50%(&E)", "mnuRate25=25%(&F)"}));
}

void PrintPreviewTest::steps_data()
{
    // Actions triggered in order (toolbar keys, drop-down keys, menu item names), then
    // the page and zoom expected; -1 is not checked.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("zoom");
    // Paging clamps at both ends of the three-page document: pageup on page 1 stays on 1, and
    // pagedown past page 3 stays on 3.
    QTest::newRow("pageup-at-first-page") << QStringList{"pageup"} << 1 << -1;
    QTest::newRow("pagedown-from-first") << QStringList{"pagedown"} << 2 << -1;
    QTest::newRow("pagedown-at-last-page") << QStringList{"pagedown", "pagedown", "pagedown"} << 3 << -1;
    QTest::newRow("pageup-from-last") << QStringList{"pagedown", "pagedown", "pageup"} << 2 << -1;
    QTest::newRow("menu-pagedown-and-pageup") << QStringList{"mnuPageDown", "mnuPageDown", "mnuPageUp"} << 2 << -1;
    // Zoom keys are inverted: "zoomout" raises the percentage by one step (100 to 125) and
    // "zoomin" lowers it (100 to 75).
    QTest::newRow("zoomout-one-step") << QStringList{"a100", "zoomout"} << -1 << 125;
    QTest::newRow("zoomin-one-step") << QStringList{"a100", "zoomin"} << -1 << 75;
    // Nine zoomout steps from 200 must stop at ZoomMax and not pass it.
    QTest::newRow("zoomout-stops-at-maximum")
        << QStringList{"a200", "zoomout", "zoomout", "zoomout", "zoomout", "zoomout", "zoomout", "zoomout",
                       "zoomout", "zoomout"}
        << -1 << frmPrintPreview::ZoomMax;
    QTest::newRow("zoomin-stops-at-minimum") << QStringList{"a25", "zoomin", "zoomin"} << -1 << frmPrintPreview::ZoomMin;
    QTest::newRow("menu-zoom-up-and-down") << QStringList{"a50", "mnuZoomOut", "mnuZoomOut", "mnuZoomIn"} << -1 << 75;
    // The ratio button itself moves 10 points: at 100 it goes down to 90, below 100 up (75 to 85),
    // and above 100 down (150 to 140 to 130).
    QTest::newRow("ratio-click-at-100-goes-down") << QStringList{"a100", "zoom"} << -1 << 90;
    QTest::newRow("ratio-click-below-100-goes-up") << QStringList{"a75", "zoom"} << -1 << 85;
    QTest::newRow("ratio-click-above-100-goes-down") << QStringList{"a150", "zoom", "zoom"} << -1 << 130;
    QTest::newRow("dropdown-a200") << QStringList{"a200"} << -1 << 200;
    QTest::newRow("dropdown-a150") << QStringList{"a150"} << -1 << 150;
    QTest::newRow("dropdown-a75") << QStringList{"a75"} << -1 << 75;
    QTest::newRow("dropdown-a50") << QStringList{"a50"} << -1 << 50;
    QTest::newRow("dropdown-a25") << QStringList{"a25"} << -1 << 25;
    QTest::newRow("menu-rate-200") << QStringList{"mnuRate200"} << -1 << 200;
    QTest::newRow("menu-rate-100") << QStringList{"mnuRate100"} << -1 << 100;
    QTest::newRow("menu-rate-25") << QStringList{"a200", "mnuRate25"} << -1 << 25;
}

void PrintPreviewTest::steps()
{
    QFETCH(QStringList, steps);
    QFETCH(int, page);
    QFETCH(int, zoom);
    // QTRY_COMPARE waits until the preview has generated all three pages before any step runs.
    frmPrintPreview window(numberedPages(3));
    QVERIFY(showAndWait(window));
    QTRY_COMPARE(window.pageCount(), 3);
    QCOMPARE(window.currentPage(), 1);
    for (const QString &step : steps) {
        QAction *a = action(window, step);
        QVERIFY2(a, qPrintable(step));
        a->trigger();
        // Events are processed after each action so its effect lands before the next one.
        QCoreApplication::processEvents();
    }
    // A value of -1 in the data row skips that check.
    if (page > 0)
        QTRY_COMPARE(window.currentPage(), page);
    if (zoom > 0)
        QCOMPARE(window.zoom(), zoom);
}

void PrintPreviewTest::limitsGreyTheButtons()
{
    frmPrintPreview window(numberedPages(2));
    QVERIFY(showAndWait(window));
    QTRY_COMPARE(window.pageCount(), 2);
    // At page 1, page-up is greyed in both the toolbar and the menu, while page-down stays
    // enabled.
    QVERIFY(!action(window, "pageup")->isEnabled());
    QVERIFY(!action(window, "mnuPageUp")->isEnabled());
    QVERIFY(action(window, "pagedown")->isEnabled());
    action(window, "pagedown")->trigger();
    QTRY_COMPARE(window.currentPage(), 2);
    QVERIFY(action(window, "pageup")->isEnabled());
    // At the last page only page-down is greyed.
    QVERIFY(!action(window, "pagedown")->isEnabled());
    action(window, "a25")->trigger();
    action(window, "zoomin")->trigger();
    // From 25%, one zoomin step reaches ZoomMin, which greys zoomin in both places but not
    // zoomout.
    QCOMPARE(window.zoom(), frmPrintPreview::ZoomMin);
    QVERIFY(!action(window, "zoomin")->isEnabled());
    QVERIFY(!action(window, "mnuZoomIn")->isEnabled());
    QVERIFY(action(window, "zoomout")->isEnabled());
}

void PrintPreviewTest::zoomModes_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("viewMode");
    QTest::addColumn<int>("zoomMode");
    QTest::newRow("whole-page") << "mnuViewAll" << int(QPrintPreviewWidget::SinglePageView)
                                << int(QPrintPreviewWidget::FitInView);
    QTest::newRow("two-pages") << "mnuViewHeight" << int(QPrintPreviewWidget::FacingPagesView)
                               << int(QPrintPreviewWidget::FitInView);
    QTest::newRow("page-width") << "mnuViewWidth" << int(QPrintPreviewWidget::SinglePageView)
                                << int(QPrintPreviewWidget::FitToWidth);
}

void PrintPreviewTest::zoomModes()
{
    QFETCH(QString, item);
    QFETCH(int, viewMode);
    QFETCH(int, zoomMode);
    frmPrintPreview window(numberedPages(4));
    QVERIFY(showAndWait(window));
    // Starting at 200% means each fit mode must lower the reported zoom, which checks that zoom()
    // follows the fitted scale.
    action(window, "a200")->trigger();
    action(window, item)->trigger();
    QCOMPARE(int(pages(window)->viewMode()), viewMode);
    QCOMPARE(int(pages(window)->zoomMode()), zoomMode);
    QVERIFY(window.zoom() < 200);
}

void PrintPreviewTest::rightClickShowsTheMenu()
{
    frmPrintPreview window(numberedPages(1));
    QVERIFY(showAndWait(window));
    auto *view = pages(window)->findChild<QGraphicsView *>();
    QVERIFY(view);
    const QPoint at = view->viewport()->rect().center();
    // The context-menu event is sent straight to the preview's viewport at its centre; the print
    // menu must pop up in response.
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &click);
    auto *menu = window.findChild<QMenu *>(QStringLiteral("mnuPrint"));
    QTRY_VERIFY(menu->isVisible());
    // The menu is closed so the test does not leave a popup open.
    menu->close();
}

void PrintPreviewTest::navigationBar()
{
    // A 130-row report gives at least three pages for the thumbnails.
    frmPrintPreview window(reportPainter(130), resultsReportLayout());
    QVERIFY(showAndWait(window));
    auto *bar = window.findChild<QPrintPreviewWidget *>(QStringLiteral("Navigation"));
    QVERIFY(bar);
    QVERIFY(!bar->isVisible());
    const int fullWidth = pages(window)->width();
    action(window, "nav")->trigger();
    QVERIFY(bar->isVisible());
    QTRY_VERIFY(bar->pageCount() >= 3);
    // The bar sits directly left of the pages, and together they fill the width the pages had
    // alone. The pages shrink by exactly the bar's width.
    QCOMPARE(bar->geometry().right() + 1, pages(window)->geometry().left());
    QCOMPARE(bar->width() + pages(window)->width(), fullWidth);

    // A click on the third thumbnail shows the third page.
    auto *view = bar->findChild<QGraphicsView *>();
    QList<QGraphicsItem *> thumbs;
    // Top-level scene items are the thumbnails; a frame is a child item. Sorting by top gives page
    // order.
    for (QGraphicsItem *item : view->scene()->items())
        if (!item->parentItem())
            thumbs << item;
    std::sort(thumbs.begin(), thumbs.end(), [](QGraphicsItem *a, QGraphicsItem *b) {
        return a->sceneBoundingRect().top() < b->sceneBoundingRect().top();
    });
    QVERIFY(thumbs.size() >= 3);
    // The third thumbnail is scrolled into view before the click so its mapped centre lands inside
    // the viewport.
    view->ensureVisible(thumbs[2]);
    const QPoint third = view->mapFromScene(thumbs[2]->sceneBoundingRect().center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, third);
    QTRY_COMPARE(window.currentPage(), 3);
    // Its thumbnail is framed, and only it.
    QCOMPARE(thumbs[2]->childItems().size(), 1);
    QCOMPARE(thumbs[0]->childItems().size(), 0);

    action(window, "nav")->trigger();
    QVERIFY(!bar->isVisible());
    // Hiding the bar gives the pages their full width back.
    QCOMPARE(pages(window)->width(), fullWidth);
}

void PrintPreviewTest::pageCountOnActivation()
{
    const ResultsReport report = printtest::makeReport(130);
    QTemporaryDir dir;
    // The expected page count comes from writing the same report to a PDF, so it follows the
    // layout rather than a fixed number.
    const int expected = writeResultsReportPdf(dir.filePath("count.pdf"), report).pages;
    QVERIFY(expected > 1);
    frmPrintPreview window(reportPainter(130), resultsReportLayout());
    QVERIFY(showAndWait(window));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *panel = window.findChild<QLabel *>(QStringLiteral("Panel1"));
    // The count in Panel1 appears only once the window is active, hence the wait for activation
    // and QTRY.
    QTRY_COMPARE(panel->text(), QStringLiteral("共 %1 页").arg(expected));
    QCOMPARE(window.pageCount(), expected);
}

void PrintPreviewTest::resizeRule()
{
    frmPrintPreview window(numberedPages(1));
    QVERIFY(showAndWait(window));
    // The window is resized to 700×520 pixels and the test waits for the new size before reading
    // geometry.
    window.resize(700, 520);
    QTRY_COMPARE(window.size(), QSize(700, 520));
    const QRect band = window.findChild<QWidget *>(QStringLiteral("CoolBar1"))->geometry();
    const QRect status = window.findChild<QStatusBar *>(QStringLiteral("StatusBar1"))->geometry();
    const QRect preview = pages(window)->geometry();
    QCOMPARE(preview.left(), 0);
    QCOMPARE(preview.width(), 700);
    QCOMPARE(preview.top(), band.bottom() + 1);
    QCOMPARE(status.bottom(), 519);
    // The preview spans the full width, starts just below CoolBar1, and leaves the twips gap above
    // the status bar. With the band ending at 60, the status bar at 495 and a 6-pixel gap, the
    // height is 495 − 60 − 1 − 6 = 428.
    QCOMPARE(preview.height(), status.top() - band.bottom() - 1 - platform::twipsToPixels(PreviewBottomGapTwips));
}

void PrintPreviewTest::settingsAtClose_data()
{
    QTest::addColumn<int>("state");   // 0 normal, 1 minimised, 2 maximised
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    // The stored values start at 8010 by 5010 twips. The window is then resized to 600×440 pixels,
    // which these cases store as 9000 by 6600, fifteen twips per pixel.
    QTest::newRow("normal-stores-size") << 0 << "9000" << "6600";
    // A minimised window stores its normal size; a maximised one leaves the stored size as it was.
    // The state is stored as its number.
    QTest::newRow("minimised-stores-normal-size") << 1 << "9000" << "6600";
    QTest::newRow("maximised-keeps-stored-size") << 2 << "8010" << "5010";
}

void PrintPreviewTest::settingsAtClose()
{
    QFETCH(int, state);
    QFETCH(QString, width);
    QFETCH(QString, height);
    store(SettingsWidth, "8010");
    store(SettingsHeight, "5010");
    frmPrintPreview window(numberedPages(1));
    QVERIFY(showAndWait(window));
    window.resize(600, 440);
    QTRY_COMPARE(window.size(), QSize(600, 440));
    if (state == 1)
        window.setWindowState(Qt::WindowMinimized);
    if (state == 2)
        window.setWindowState(Qt::WindowMaximized);
    // Exit hides the window, and the stored settings are checked right after.
    action(window, "exit")->trigger();
    QVERIFY(!window.isVisible());
    QCOMPARE(setting(SettingsWidth), width);
    QCOMPARE(setting(SettingsHeight), height);
    QCOMPARE(setting(SettingsState), QString::number(state));
}

void PrintPreviewTest::settingsAtLoad_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QSize>("size");   // empty: the designed size
    QTest::addColumn<bool>("maximised");
    // 9000 by 6600 twips opens at 600×440 pixels. Missing or unreadable values keep the designed
    // size, and a size below the minimum is raised to the minimum.
    QTest::newRow("stored-size") << "9000" << "6600" << "0" << QSize(600, 440) << false;
    QTest::newRow("missing-keeps-designed") << "" << "" << "" << QSize() << false;
    QTest::newRow("unreadable-keeps-designed") << "wide" << "-5" << "x" << QSize() << false;
    QTest::newRow("tiny-size-kept-usable") << "150" << "150" << "0"
                                           << platform::twipsSize(MinimumWidth, MinimumHeight) << false;
    QTest::newRow("stored-maximised") << "9000" << "6600" << "2" << QSize(600, 440) << true;
    // A stored minimised state opens as a normal window; only a stored maximised state is
    // restored.
    QTest::newRow("stored-minimised-opens-normal") << "9000" << "6600" << "1" << QSize(600, 440) << false;
}

void PrintPreviewTest::settingsAtLoad()
{
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QString, state);
    QFETCH(QSize, size);
    QFETCH(bool, maximised);
    if (!width.isEmpty())
        store(SettingsWidth, width);
    if (!height.isEmpty())
        store(SettingsHeight, height);
    if (!state.isEmpty())
        store(SettingsState, state);
    frmPrintPreview window(numberedPages(1));
    const int menuHeight = window.findChild<QMenuBar *>()->sizeHint().height();
    const QSize designed = platform::twipsSize(ClientWidth, ClientHeight) + QSize(0, menuHeight);
    QCOMPARE(bool(window.windowState() & Qt::WindowMaximized), maximised);
    // In every case the window never opens minimised.
    QCOMPARE(bool(window.windowState() & Qt::WindowMinimized), false);
    if (!maximised)
        QCOMPARE(window.size(), size.isValid() ? size : designed);
}

void PrintPreviewTest::printWithoutPrinter_data()
{
    QTest::addColumn<QString>("item");
    QTest::newRow("toolbar-print") << "print";
    QTest::newRow("menu-print") << "mnuPrintOut";
}

void PrintPreviewTest::printWithoutPrinter()
{
    QFETCH(QString, item);
    // The message is only reachable without printers, so the test skips on computers that have
    // one.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        QSKIP("this computer has a printer; the message is for computers without one");
    frmPrintPreview window(numberedPages(2));
    QVERIFY(showAndWait(window));
    QTRY_COMPARE(window.pageCount(), 2);
    action(window, item)->trigger();
    // Exactly one message appears, with an exclamation icon, and the preview stays open
    // afterwards.
    QCOMPARE(shown_.size(), 1);
    QCOMPARE(shown_[0].text, NoPrinter);
    QCOMPARE(shown_[0].detail, HowToGetPdf);   // a document without a PDF of its own: how to get one
    QCOMPARE(shown_[0].icon, platform::MessageIcon::Exclamation);
    QVERIFY(window.isVisible());
}

// A document that can be saved as PDF: the teacher is asked, chooses a name, and gets the file.
void PrintPreviewTest::printWithoutPrinterOffersPdf()
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        QSKIP("this computer has a printer; the offer is for computers without one");
    QTemporaryDir folder;
    QStringList saved;
    // The yes/no question is answered Yes, and any later message is answered Ok.
    platform::seams().messageBox = [this](const platform::MessageRequest &request) {
        shown_ << request;
        return request.buttons == platform::MessageButtons::YesNo ? platform::MessageAnswer::Yes
                                                                  : platform::MessageAnswer::Ok;
    };
    // The file dialog returns a name without an extension along with the PDF filter.
    platform::seams().fileDialog = [&folder](const platform::FileDialogRequest &) {
        return platform::FileDialogAnswer{folder.filePath(QStringLiteral("报告")), PdfFilter};
    };
    // The fourth argument saves the PDF. It records the path it was given and returns success with
    // a message, which becomes the second message shown.
    frmPrintPreview window(numberedPages(2), {}, nullptr, [&saved](const QString &path) {
        saved << path;
        return SavedPdf{true, QStringLiteral("已存为 ") + path};
    });
    QVERIFY(showAndWait(window));
    QTRY_COMPARE(window.pageCount(), 2);
    action(window, "print")->trigger();
    QCOMPARE(shown_.size(), 2);
    QCOMPARE(shown_[0].text, NoPrinter);
    QCOMPARE(shown_[0].detail, OfferPdf);
    QCOMPARE(shown_[0].buttons, platform::MessageButtons::YesNo);
    // The saver receives the chosen name with ".pdf" appended, once.
    QCOMPARE(saved, QStringList{folder.filePath(QStringLiteral("报告.pdf"))});
    QCOMPARE(shown_[1].text, QStringLiteral("已存为 ") + saved.first());
}

void PrintPreviewTest::zoomIsShown()
{
    frmPrintPreview window(numberedPages(3));
    QVERIFY(showAndWait(window));
    auto *panel = window.findChild<QLabel *>(QStringLiteral("Panel2"));
    QVERIFY(panel);
    action(window, "a75")->trigger();
    // Panel2 follows every zoom change: 75%, then one zoomout step to 100%.
    QCOMPARE(panel->text(), QStringLiteral("比例 75%"));
    action(window, "zoomout")->trigger();
    QCOMPARE(panel->text(), QStringLiteral("比例 100%"));
    action(window, "mnuViewAll")->trigger();
    // After a fit mode, Panel2 shows whatever zoom was fitted, formatted by zoomText.
    QCOMPARE(panel->text(), zoomText(window.zoom()));
}

void PrintPreviewTest::zoomKeepsThePage_data()
{
    QTest::addColumn<QStringList>("zooms");
    // The sequences cover stepping up, stepping down to the minimum, jumping between ratio items,
    // and switching between fit modes and a fixed zoom.
    QTest::newRow("up-step-by-step") << QStringList{"zoomout", "zoomout", "zoomout"};
    QTest::newRow("down-to-the-smallest") << QStringList{"a25", "zoomin", "zoomin"};
    QTest::newRow("ratio-items") << QStringList{"a200", "a50", "a150", "zoom"};
    QTest::newRow("whole-page-and-width") << QStringList{"mnuViewAll", "mnuViewWidth", "a25"};
}

// Whatever the zoom does, the page stays the one the teacher was at, its top in view.
void PrintPreviewTest::zoomKeepsThePage()
{
    QFETCH(QStringList, zooms);
    frmPrintPreview window(numberedPages(5));
    QVERIFY(showAndWait(window));
    QTRY_COMPARE(window.pageCount(), 5);
    // Each case starts at 100% on page 3 of 5.
    action(window, "a100")->trigger();
    action(window, "pagedown")->trigger();
    action(window, "pagedown")->trigger();
    QCOMPARE(window.currentPage(), 3);
    auto *view = pages(window)->findChild<QGraphicsView *>();
    for (const QString &zoom : zooms) {
        action(window, zoom)->trigger();
        QCOMPARE(window.currentPage(), 3);
        QList<QGraphicsItem *> items;
        for (QGraphicsItem *item : view->scene()->items())
            if (!item->parentItem())
                items << item;
        std::sort(items.begin(), items.end(), [](QGraphicsItem *a, QGraphicsItem *b) {
            return a->scenePos().y() < b->scenePos().y();
        });
        // The third top-level item, sorted by vertical position, is page 3 in the single-page
        // view.
        const QRect page = view->mapFromScene(items.at(2)->sceneBoundingRect()).boundingRect();
        const QRect shown = view->viewport()->rect();
        // The top of page 3 is in view (or, when the whole document fits, all of it is).
        QVERIFY2(shown.contains(QPoint(shown.center().x(), std::max(page.top(), 0))) && page.bottom() > 0,
                 qPrintable(QStringLiteral("%1: page 3 from %2 to %3, view %4").arg(zoom).arg(page.top()).arg(page.bottom()).arg(shown.height())));
    }
    // Paging afterwards goes on from there.
    action(window, "pagedown")->trigger();
    // After the zoom steps, paging continues from page 3 to page 4.
    QCOMPARE(window.currentPage(), 4);
}

// 显示两页: pages 1 and 2 side by side, then 3 and 4.
void PrintPreviewTest::twoPagesShowOneAndTwo()
{
    frmPrintPreview window(numberedPages(4));
    QVERIFY(showAndWait(window));
    QTRY_COMPARE(window.pageCount(), 4);
    // The facing-pages view is switched on through the menu item.
    action(window, "mnuViewHeight")->trigger();
    auto *view = pages(window)->findChild<QGraphicsView *>();
    auto shownPages = [&] {
        QList<QGraphicsItem *> items;
        for (QGraphicsItem *item : view->scene()->items())
            if (!item->parentItem())
                items << item;
        std::sort(items.begin(), items.end(), [](QGraphicsItem *a, QGraphicsItem *b) {
            const QPointF pa = a->scenePos(), pb = b->scenePos();
            // Items are sorted row by row, then left to right, so index i corresponds to page i+1.
            return pa.y() < pb.y() || (pa.y() == pb.y() && pa.x() < pb.x());
        });
        QList<int> inView;
        for (int i = 0; i < items.size(); ++i) {
            const QRect page = view->mapFromScene(items.at(i)->sceneBoundingRect()).boundingRect();
            // A page counts as shown when its centre lies inside the viewport.
            if (view->viewport()->rect().contains(page.center()))
                inView << i + 1;
        }
        return std::pair{items, inView};
    };
    auto [items, inView] = shownPages();
    // Pages 1 and 2 share a row, with page 1 on the left.
    QCOMPARE(items.at(0)->scenePos().y(), items.at(1)->scenePos().y());
    QVERIFY(items.at(0)->scenePos().x() < items.at(1)->scenePos().x());
    QCOMPARE(inView, QList<int>({1, 2}));
    // Two page-down steps move from page 1 to page 3, and the view then shows the pair 3 and 4.
    action(window, "pagedown")->trigger();
    action(window, "pagedown")->trigger();
    QCOMPARE(window.currentPage(), 3);
    QCOMPARE(shownPages().second, QList<int>({3, 4}));
    // A resize fits the pair again.
    window.resize(window.size() + QSize(120, 80));
    // After the resize, the pair is fitted again and both pages stay in view.
    QTRY_COMPARE(shownPages().second, QList<int>({3, 4}));
}

void PrintPreviewTest::toolbarPictures()
{
    // Each button has its own picture, drawn at any scale, and no other family
    // answers for its number.
    QSet<QByteArray> distinct;
    for (const ToolButton &b : ToolButtons) {
        // No other bitmap family returns art for a preview button's picture number.
        QVERIFY(!art::appBitmapArt(b.picture) && !art::assemblyBitmapArt(b.picture) && !art::examBitmapArt(b.picture)
                && !art::lessonBitmapArt(b.picture));
        for (qreal ratio : {1.0, 2.0}) {
            const QImage image = art::renderBitmap(b.picture, ratio);
            // Each picture renders at 1x and 2x, scaled from PreviewToolSize, and more than a
            // tenth of its pixels must have alpha above 128.
            QCOMPARE(image.size(), art::PreviewToolSize * ratio);
            int inked = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    inked += qAlpha(image.pixel(x, y)) > 128;
            QVERIFY2(inked > image.width() * image.height() / 10, b.key);
        }
        const QImage image = art::renderBitmap(b.picture);
        // The raw bytes at scale 1 go into a set, so equal pictures collapse and the set size must
        // match the button count.
        distinct.insert(QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()));
    }
    QCOMPARE(distinct.size(), int(ToolButtons.size()));
}

QTEST_MAIN(PrintPreviewTest)
#include "tst_printpreview.moc"
