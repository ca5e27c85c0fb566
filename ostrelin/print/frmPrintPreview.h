#pragma once
// The print preview: shows the pages of any document painted over a printer, lets
// the teacher page, zoom and print, and keeps its size and state per user.
#include "PrintDocuments.h"

#include <QDialog>
#include <QPageLayout>
#include <QPrinter>   // a DocumentPainter paints over one
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPrintPreviewWidget;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace ostrelin::print {

namespace preview {
enum class Command;
}

// Paints a document on the printer it is given (the preview's or a real one); it
// opens and closes its own painter.
using DocumentPainter = std::function<void(QPrinter *printer)>;
// Writes the document as a PDF file at the path given; says what it did.
struct SavedPdf {
    bool ok = false;
    QString message;
};
using PdfSaver = std::function<SavedPdf(const QString &filePath)>;

class frmPrintPreview : public QDialog {
    Q_OBJECT
public:
    // `layout`: the page the document is laid out on (A4 portrait when invalid);
    // the print dialog may still change it for the printed copy.
    // `savePdf`, when given, is offered on a computer without a printer.
    explicit frmPrintPreview(DocumentPainter paint, const QPageLayout &layout = {}, QWidget *parent = nullptr,
                             PdfSaver savePdf = {});
    ~frmPrintPreview() override;

    int pageCount() const;
    // The page the teacher is at (1-based): changed by paging, the navigation bar and
    // scrolling, never by a change of zoom.
    int currentPage() const;
    int zoom() const;          // percent, as shown in the status bar

    // The designed zoom limits and step, in percent.
    static constexpr int ZoomMin = 10;
    static constexpr int ZoomMax = 400;
    static constexpr int ZoomStep = 25;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Every way of closing ends here: the size and state are stored.
    void done(int result) override;

private:
    void buildControls();
    void buildMenu();
    void buildToolbar();
    // Names `action` and makes it run `command` (or, for the navigation, toggle it).
    void addCommand(QAction *action, const QString &name, preview::Command command);
    void addZoomChoice(QMenu *menu, const QString &name, const QString &caption, int percent);
    void runCommand(preview::Command command);
    bool commandAvailable(preview::Command command) const;
    void buildPreview();
    void buildNavigation();
    void buildStatusBar();
    void loadSettings();
    void saveSettings();
    void layoutControls();
    void showPageCount();
    void updateControls();
    void setZoom(int percent);
    void previousPage();
    void nextPage();
    void zoomUp();
    void zoomDown();
    void zoomNudge();
    void printDocument();
    void showNavigation(bool shown);
    void goToPage(int page);
    void showPageTop(int page);
    void showTwoPages();
    void pairPages();
    void fitPair();
    void followScrolling();

    DocumentPainter paint_;
    PdfSaver savePdf_;
    int page_ = 1;
    // Two pages side by side: 1 and 2, 3 and 4… (the preview component itself puts
    // page 1 alone on the right, as the front page of a book).
    bool twoPages_ = false;
    // While the window moves the view itself, the page it shows is not the teacher's choice.
    bool steering_ = false;
    QLabel *panel2_ = nullptr;
    QMenuBar *menuBar_ = nullptr;
    QMenu *mnuPrint_ = nullptr;
    QWidget *coolBar1_ = nullptr;
    QToolBar *toolbar1_ = nullptr;
    QPrintPreviewWidget *vsPrinter1_ = nullptr;
    QPrintPreviewWidget *navigation_ = nullptr;
    QStatusBar *statusBar1_ = nullptr;
    QLabel *panel1_ = nullptr;
    QPrinter *printer_ = nullptr;
    QPrinter *navigationPrinter_ = nullptr;
};

} // namespace ostrelin::print
