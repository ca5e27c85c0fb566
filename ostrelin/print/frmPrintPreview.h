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

// Paints a document on the printer it is given (the preview's or a real one); it
// opens and closes its own painter.
using DocumentPainter = std::function<void(QPrinter *printer)>;

class frmPrintPreview : public QDialog {
    Q_OBJECT
public:
    // `layout`: the page the document is laid out on (A4 portrait when invalid);
    // the print dialog may still change it for the printed copy.
    explicit frmPrintPreview(DocumentPainter paint, const QPageLayout &layout = {}, QWidget *parent = nullptr);
    ~frmPrintPreview() override;

    int pageCount() const;
    int currentPage() const;   // 1-based
    int zoom() const;          // percent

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
    QAction *toolAction(const QString &key) const;
    void loadSettings();
    void saveSettings();
    void layoutControls();
    void showPageCount();
    void updateControls();
    void runButton(const QString &key);
    void setZoom(int percent);
    void previousPage();
    void nextPage();
    void zoomUp();
    void zoomDown();
    void zoomToggle();
    void printDocument();
    void showNavigation(bool shown);

    DocumentPainter paint_;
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
