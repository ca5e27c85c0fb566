/*
 * Builds and runs a print preview dialog: a menu, a toolbar band, a main QPrintPreviewWidget, a
 * thumbnail preview that starts hidden, and a two-panel status bar, all placed by hand in
 * layoutControls. Both previews ask the same DocumentPainter to paint over their own printer.
 * Toolbar and menu commands go through runCommand, and updateControls greys them by
 * commandAvailable and refreshes the zoom text and the thumbnail marker. page_ holds the teacher's
 * page, and steering_ is raised while the dialog moves the view itself, so that followScrolling
 * does not take page_ from the scroll position. The window's size and state are read from per-user
 * settings in the constructor and written back in done.
 */
#include "frmPrintPreview.h"

#include "PrintDocuments.h"
#include "frmPrintPreviewTexts.h"

#include "platform/FileDialogs.h"
#include "platform/Seams.h"
#include "platform/SystemServices.h"
#include "platform/Twips.h"
#include "platform/WindowPlacement.h"
#include "resources/Bitmaps.h"
#include "resources/Theme.h"

#include <QAction>
#include <QCloseEvent>
#include <QGraphicsItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace ostrelin::print {

using namespace preview;

namespace {

// The page-thumbnail bar's width beside the pages, in pixels.
constexpr int NavigationWidth = 150;

// Turns the char16_t captions of the text tables into QStrings.
QString text(const char16_t *s) { return QString::fromUtf16(s); }

// The pages of a preview, in order: the preview lays them out as the top items of
// its scene, one below (or beside) the other.
QList<QGraphicsItem *> pageItems(QGraphicsView *view)
{
    QList<QGraphicsItem *> pages;
    if (!view->scene())
        return pages;
    // Marker frames are children of their pages, so keeping only parentless items leaves them out
    // of the page list.
    for (QGraphicsItem *item : view->scene()->items())
        if (!item->parentItem())
            pages << item;
    // Sorting by top, then by left, gives reading order. In the paired layout, pages 1 and 2 share
    // a top, so page 1 comes first by its smaller x.
    std::sort(pages.begin(), pages.end(), [](QGraphicsItem *a, QGraphicsItem *b) {
        const QPointF pa = a->sceneBoundingRect().topLeft(), pb = b->sceneBoundingRect().topLeft();
        return pa.y() < pb.y() || (pa.y() == pb.y() && pa.x() < pb.x());
    });
    return pages;
}

// The page under a point of a preview's view (1-based), 0 for none.
int pageAt(QGraphicsView *view, const QPoint &viewportPos)
{
    QGraphicsItem *hit = view->itemAt(viewportPos);
    if (!hit)
        return 0;
    // A click may land on a child item, such as a marker frame; climbing to the top-level item
    // finds the page it belongs to.
    while (hit->parentItem())
        hit = hit->parentItem();
    // indexOf gives -1 for an item that is not a page, and the + 1 turns that into the documented
    // 0.
    return int(pageItems(view).indexOf(hit)) + 1;
}

// Marks the thumbnail of the page shown with an amber frame (a child of its page,
// so it goes when the preview lays its pages out anew).
constexpr int MarkerKey = 0;
void markPage(QGraphicsView *view, int page)
{
    const QList<QGraphicsItem *> pages = pageItems(view);
    // Any earlier marker is removed first, so at most one page carries a frame.
    for (QGraphicsItem *item : pages)
        for (QGraphicsItem *child : item->childItems())
            if (child->data(MarkerKey).toBool())
                delete child;
    // An out-of-range page leaves the thumbnails with no frame.
    if (page < 1 || page > pages.size())
        return;
    QGraphicsItem *thumbnail = pages[page - 1];
    auto *frame = new QGraphicsRectItem(thumbnail->boundingRect(), thumbnail);
    QPen pen(art::theme::Amber, 3);
    // A cosmetic pen keeps the frame 3 pixels wide at whatever scale the thumbnails are drawn.
    pen.setCosmetic(true);
    frame->setPen(pen);
    // The data flag is how the next call finds this frame to delete it.
    frame->setData(MarkerKey, true);
}

} // namespace

frmPrintPreview::frmPrintPreview(DocumentPainter paint, const QPageLayout &layout, QWidget *parent, PdfSaver savePdf)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                          | Qt::WindowCloseButtonHint),
      paint_(std::move(paint)), savePdf_(std::move(savePdf))
{
    setObjectName(QStringLiteral("frmPrintPreview"));
    setWindowTitle(Caption);
    setFont(art::theme::font(FontPointSize * 4.0 / 3.0, true));
    setSizeGripEnabled(true);
    setMinimumSize(platform::twipsSize(MinimumWidth, MinimumHeight));

    // HighResolution serves both the main preview and real printing. The thumbnails use a separate
    // ScreenResolution printer, since they are drawn small.
    printer_ = new QPrinter(QPrinter::HighResolution);
    navigationPrinter_ = new QPrinter(QPrinter::ScreenResolution);
    // An invalid layout falls back to A4 portrait with 12 mm margins, and both printers get the
    // same page so the thumbnails match the main preview.
    const QPageLayout page = layout.isValid() ? layout
                                              : QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                                            QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
    printer_->setPageLayout(page);
    navigationPrinter_->setPageLayout(page);
    buildControls();

    // Load: the designed size, then the stored one.
    resize(platform::twipsSize(ClientWidth, ClientHeight) + QSize(0, menuBar_->sizeHint().height()));
    // The designed size is set first, so a missing or unreadable setting leaves it in place.
    loadSettings();
    // A window restored as maximised is not centred, since centring would not apply to it.
    if (!(windowState() & Qt::WindowMaximized))
        platform::centreOnScreen(this);
}

frmPrintPreview::~frmPrintPreview()
{
    // The previews paint over the printers until they go: they go first.
    delete vsPrinter1_;
    delete navigation_;
    // QPrinter is not a QObject, so the dialog's object tree does not free the two printers; they
    // are deleted here by hand.
    delete printer_;
    delete navigationPrinter_;
}

void frmPrintPreview::buildControls()
{
    // updateControls reads the toolbar, the menu, the status panel and the thumbnail preview, so
    // it must run after every one of them is built.
    buildMenu();
    buildToolbar();
    buildPreview();
    buildNavigation();
    buildStatusBar();
    updateControls();
}

void frmPrintPreview::buildMenu()
{
    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName(QStringLiteral("MenuBar"));
    mnuPrint_ = menuBar_->addMenu(PrintMenuCaption);
    mnuPrint_->setObjectName(QStringLiteral("mnuPrint"));
    for (const MenuItem &item : MenuItems) {
        // Separators and the Zooms sub-menu action get no command data, so updateControls never
        // greys them.
        if (item.command == Command::Separator) {
            QAction *separator = mnuPrint_->addSeparator();
            separator->setObjectName(QString::fromLatin1(item.name));
        } else if (item.command == Command::Zooms) {
            QMenu *zooms = mnuPrint_->addMenu(text(item.caption));
            zooms->setObjectName(QString::fromLatin1(item.name));
            // The sub-menu's action is given the same name as the sub-menu, so it can be found by
            // name among mnuPrint_'s actions.
            zooms->menuAction()->setObjectName(QString::fromLatin1(item.name));
            for (const ZoomChoice &choice : ZoomChoices)
                addZoomChoice(zooms, QString::fromLatin1(choice.menuName), text(choice.menuCaption), choice.percent);
        } else {
            // Every other item becomes a command action. The ZoomUp entry, for example, runs
            // zoomUp through runCommand.
            addCommand(mnuPrint_->addAction(text(item.caption)), QString::fromLatin1(item.name), item.command);
        }
    }
}

void frmPrintPreview::addCommand(QAction *action, const QString &name, Command command)
{
    action->setObjectName(name);
    // updateControls greys the action by its command.
    action->setData(int(command));
    // The navigation item is the only toggle: checking it shows the thumbnails and unchecking
    // hides them, without going through runCommand.
    if (command == Command::Navigation) {
        action->setCheckable(true);
        connect(action, &QAction::toggled, this, &frmPrintPreview::showNavigation);
        return;
    }
    // Each action captures its own command value, so a single runCommand serves both the toolbar
    // and the menu.
    connect(action, &QAction::triggered, this, [this, command] { runCommand(command); });
}

void frmPrintPreview::addZoomChoice(QMenu *menu, const QString &name, const QString &caption, int percent)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(name);
    // Zoom choices carry no command data, so they are never greyed. A 400 choice would still be
    // clamped by setZoom.
    connect(a, &QAction::triggered, this, [this, percent] {
        setZoom(percent);
        // This refresh is needed because zoom choices bypass runCommand, which would otherwise
        // update the controls.
        updateControls();
    });
}

void frmPrintPreview::runCommand(Command command)
{
    switch (command) {
    case Command::PageUp: previousPage(); break;
    case Command::PageDown: nextPage(); break;
    case Command::ZoomUp: zoomUp(); break;
    case Command::ZoomDown: zoomDown(); break;
    case Command::ZoomNudge: zoomNudge(); break;
    case Command::Print: printDocument(); break;
    case Command::Exit: close(); break;
    // The steps run in this order: single-page view, then goToPage, then fitInView. goToPage
    // chooses between centring and top-aligning by the zoom mode at the moment it is called.
    case Command::ViewAll:
        twoPages_ = false;
        vsPrinter1_->setViewMode(QPrintPreviewWidget::SinglePageView);
        goToPage(page_);
        vsPrinter1_->fitInView();
        break;
    case Command::ViewTwoPages: showTwoPages(); break;
    // fitToWidth runs before goToPage. That puts the preview out of FitInView, so goToPage takes
    // the showPageTop path and brings the page's top into view.
    case Command::ViewWidth:
        twoPages_ = false;
        vsPrinter1_->setViewMode(QPrintPreviewWidget::SinglePageView);
        vsPrinter1_->fitToWidth();
        goToPage(page_);
        break;
    // Toggle-only and structural commands do nothing here; updateControls below still runs.
    case Command::Navigation:   // toggled, not run
    case Command::Zooms:
    case Command::Separator: break;
    }
    // Every command refreshes the greying and the zoom panel afterwards, because any of them may
    // have moved the page or changed the zoom.
    updateControls();
}

bool frmPrintPreview::commandAvailable(Command command) const
{
    // A command that would do nothing at a limit is greyed.
    switch (command) {
    // On page 1 (or with no pages, where currentPage is 0), page up is greyed.
    case Command::PageUp: return currentPage() > 1;
    case Command::PageDown: return currentPage() < pageCount();
    case Command::ZoomUp: return zoom() < ZoomMax;
    case Command::ZoomDown: return zoom() > ZoomMin;
    // Printing is greyed until the painter has produced at least one page.
    case Command::Print: return pageCount() > 0;
    default: return true;
    }
}

void frmPrintPreview::buildToolbar()
{
    // A plain widget with its own background and a 2-pixel margin acts as the band around the
    // toolbar. layoutControls sizes it from its size hint.
    coolBar1_ = new QWidget(this);
    coolBar1_->setObjectName(QStringLiteral("CoolBar1"));
    coolBar1_->setAutoFillBackground(true);
    auto *band = new QVBoxLayout(coolBar1_);
    band->setContentsMargins(2, 2, 2, 2);
    toolbar1_ = new QToolBar(coolBar1_);
    toolbar1_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar1_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar1_->setIconSize(art::PreviewToolSize);
    toolbar1_->setMovable(false);
    toolbar1_->setFloatable(false);
    band->addWidget(toolbar1_);
    for (const ToolButton &b : ToolButtons) {
        QAction *a = toolbar1_->addAction(QIcon(art::bitmap(b.picture)), text(b.caption));
        addCommand(a, QString::fromLatin1(b.key), b.command);
        // Only the 比例 button gets a drop-down; every other button is just a command.
        if (b.command != Command::ZoomNudge)
            continue;
        // 比例 also drops down the zooms to choose from.
        auto *zooms = new QMenu(this);
        zooms->setObjectName(QStringLiteral("zoomItems"));
        for (const ZoomChoice &choice : ZoomChoices)
            addZoomChoice(zooms, QString::fromLatin1(choice.key), text(choice.caption), choice.percent);
        // The toolbar's zoom items take the key names, while the menu's take the menuName ones, so
        // both sets can be found by name.
        a->setMenu(zooms);
        // In MenuButtonPopup mode, the button's face runs zoomNudge and its arrow opens the list
        // of zooms.
        if (auto *button = qobject_cast<QToolButton *>(toolbar1_->widgetForAction(a)))
            button->setPopupMode(QToolButton::MenuButtonPopup);
    }
}

void frmPrintPreview::buildPreview()
{
    vsPrinter1_ = new QPrintPreviewWidget(printer_, this);
    vsPrinter1_->setObjectName(QStringLiteral("VSPrinter1"));
    // Without a painter, the preview stays empty and pageCount stays 0.
    connect(vsPrinter1_, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *printer) {
        if (paint_)
            paint_(printer);
    });
    // previewChanged fires after the component lays its pages out again. That puts the pages back
    // in its own facing layout, so two-page mode has to pair them again here.
    connect(vsPrinter1_, &QPrintPreviewWidget::previewChanged, this, [this] {
        if (twoPages_)
            pairPages();
        followScrolling();
        updateControls();
        // The page count is refreshed only while the dialog is active; event() refreshes it on
        // activation.
        if (isActiveWindow())
            showPageCount();
    });
    // The same menu on a right click in the pages.
    if (auto *view = vsPrinter1_->findChild<QGraphicsView *>()) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint &pos) { mnuPrint_->popup(view->viewport()->mapToGlobal(pos)); });
        // Vertical scrolling is what changes the page being looked at, so it alone updates page_.
        // Horizontal scrolling only refreshes the controls.
        connect(view->verticalScrollBar(), &QAbstractSlider::valueChanged, this, [this] {
            followScrolling();
            updateControls();
        });
        connect(view->horizontalScrollBar(), &QAbstractSlider::valueChanged, this, &frmPrintPreview::updateControls);
    }
}

// The navigation bar: the same pages as thumbnails, a click goes to that page.
void frmPrintPreview::buildNavigation()
{
    // The thumbnail bar is a second preview of the same document on its own printer. It fits each
    // page to its width, one page below the next.
    navigation_ = new QPrintPreviewWidget(navigationPrinter_, this);
    navigation_->setObjectName(QStringLiteral("Navigation"));
    navigation_->setViewMode(QPrintPreviewWidget::SinglePageView);
    navigation_->setZoomMode(QPrintPreviewWidget::FitToWidth);
    // The bar starts hidden; layoutControls gives it room only while it is visible.
    navigation_->hide();
    connect(navigation_, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *printer) {
        if (paint_)
            paint_(printer);
    });
    // Clicks on the thumbnails are caught in eventFilter on the viewport, before the inner view
    // handles them.
    if (auto *view = navigation_->findChild<QGraphicsView *>())
        view->viewport()->installEventFilter(this);
    // A fresh thumbnail layout drops the marker along with the old items, so updateControls draws
    // it again.
    connect(navigation_, &QPrintPreviewWidget::previewChanged, this, &frmPrintPreview::updateControls);
}

void frmPrintPreview::buildStatusBar()
{
    statusBar1_ = new QStatusBar(this);
    statusBar1_->setObjectName(QStringLiteral("StatusBar1"));
    statusBar1_->setSizeGripEnabled(false);
    panel1_ = new QLabel(statusBar1_);
    panel1_->setObjectName(QStringLiteral("Panel1"));
    // Panel 1 (the page count) takes the spare width, and panel 2 (the zoom) keeps its natural
    // width.
    statusBar1_->addWidget(panel1_, 1);
    panel2_ = new QLabel(statusBar1_);
    panel2_->setObjectName(QStringLiteral("Panel2"));
    statusBar1_->addWidget(panel2_);
}

int frmPrintPreview::pageCount() const { return vsPrinter1_->pageCount(); }
// page_ is kept in range when read: a page_ of 7 with 5 pages reads as 5, and with no pages it
// reads as 0.
int frmPrintPreview::currentPage() const { return pageCount() > 0 ? std::clamp(page_, 1, pageCount()) : 0; }

int frmPrintPreview::zoom() const
{
    // From the view's own scale: the two-page fit is made here, beside the component.
    const auto *view = vsPrinter1_->findChild<QGraphicsView *>();
    // Without the inner view, or with no usable DPI, the component's own zoom factor is used.
    if (!view || vsPrinter1_->logicalDpiY() <= 0)
        return qRound(vsPrinter1_->zoomFactor() * 100);
    // The view's x-scale is converted to a percent of real size. For example, with a printer at
    // 1200 dpi, a widget at 96 dpi and m11 = 0.08, the result is 0.08 × 1200 / 96 × 100 = 100.
    return qRound(view->transform().m11() * printer_->logicalDpiY() / vsPrinter1_->logicalDpiY() * 100);
}

void frmPrintPreview::setZoom(int percent)
{
    // The page stays the teacher's, its top at the top of the view.
    steering_ = true;
    // Switching to CustomZoom stops the component from refitting the page on resize. For example,
    // a request for 415 is clamped to 400, a factor of 4.0.
    vsPrinter1_->setZoomMode(QPrintPreviewWidget::CustomZoom);
    vsPrinter1_->setZoomFactor(std::clamp(percent, ZoomMin, ZoomMax) / 100.0);
    // Zooming moves the scroll bars. With steering_ set, followScrolling ignores them, and the
    // page stays top-aligned.
    showPageTop(page_);
    steering_ = false;
}

void frmPrintPreview::followScrolling()
{
    // page_ follows the component's idea of the current page only when the teacher scrolled, and
    // only when pages exist.
    if (!steering_ && vsPrinter1_->pageCount() > 0)
        page_ = vsPrinter1_->currentPage();
}

void frmPrintPreview::goToPage(int page)
{
    // Out-of-range requests are ignored, so a click between thumbnails (page 0) changes nothing.
    if (page < 1 || page > pageCount())
        return;
    page_ = page;
    steering_ = true;
    vsPrinter1_->setCurrentPage(page);
    // When fitted, a single page is centred and a pair is fitted by fitPair. At any other zoom,
    // the page's top is scrolled into view.
    if (vsPrinter1_->zoomMode() == QPrintPreviewWidget::FitInView) {
        auto *view = vsPrinter1_->findChild<QGraphicsView *>();
        const QList<QGraphicsItem *> items = view ? pageItems(view) : QList<QGraphicsItem *>();
        if (twoPages_)
            fitPair();
        else if (page <= items.size())
            view->centerOn(items[page - 1]);
    } else {
        showPageTop(page);
    }
    // steering_ is lowered before updateControls, so later scrolling by the teacher is followed
    // again.
    steering_ = false;
    updateControls();
}

void frmPrintPreview::showPageTop(int page)
{
    auto *view = vsPrinter1_->findChild<QGraphicsView *>();
    const QList<QGraphicsItem *> items = view ? pageItems(view) : QList<QGraphicsItem *>();
    if (page < 1 || page > items.size())
        return;
    // A little of the grey above the page, as the component leaves when it pages.
    constexpr int Margin = 10;
    const QPoint top = view->mapFromScene(items[page - 1]->sceneBoundingRect().topLeft());
    // The scroll value moves by the page's offset in the viewport. For example, a page top at y
    // 250 with the value at 1000 gives 1000 + 250 − 10 = 1240.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + top.y() - Margin);
    // The horizontal bar moves only when the page is wider than the view; otherwise it has nothing
    // to scroll.
    if (view->horizontalScrollBar()->maximum() > 0)
        view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->value() + top.x() - Margin);
}

void frmPrintPreview::showTwoPages()
{
    // The page is fitted in FacingPagesView, and then the component's layout is replaced with this
    // dialog's own pairs.
    twoPages_ = true;
    steering_ = true;
    vsPrinter1_->setViewMode(QPrintPreviewWidget::FacingPagesView);
    vsPrinter1_->setZoomMode(QPrintPreviewWidget::FitInView);
    pairPages();
    fitPair();
    steering_ = false;
}

void frmPrintPreview::pairPages()
{
    auto *view = vsPrinter1_->findChild<QGraphicsView *>();
    const QList<QGraphicsItem *> items = view ? pageItems(view) : QList<QGraphicsItem *>();
    if (items.isEmpty())
        return;
    // Every page is placed in cells of the first page's size.
    const QSizeF place = items.first()->boundingRect().size();
    bool moved = false;
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Two pages go in each row. Index 0 goes at (0, 0), index 1 at (w, 0), index 2 at (0, h)
        // and index 3 at (w, h).
        const QPointF wanted((i % 2) * place.width(), (i / 2) * place.height());
        if (items[i]->pos() != wanted) {
            items[i]->setPos(wanted);
            moved = true;
        }
    }
    // The scene rect is reset only after a move, so a repeat call on an already paired layout
    // leaves the scroll range alone.
    if (moved)
        view->scene()->setSceneRect(view->scene()->itemsBoundingRect());
}

void frmPrintPreview::fitPair()
{
    auto *view = vsPrinter1_->findChild<QGraphicsView *>();
    const QList<QGraphicsItem *> items = view ? pageItems(view) : QList<QGraphicsItem *>();
    if (items.isEmpty() || vsPrinter1_->zoomMode() != QPrintPreviewWidget::FitInView)
        return;
    // This finds the first page of the current pair. Page 5 gives (5 − 1) / 2 × 2 = 4, and page 6
    // gives (6 − 1) / 2 × 2 = 4, so both fit pages 5 and 6. The min keeps the index in the list.
    const qsizetype first = std::min<qsizetype>((currentPage() - 1) / 2 * 2, items.size() - 1);
    QRectF pair = items[first]->sceneBoundingRect();
    // A last page with no partner is fitted alone.
    if (first + 1 < items.size())
        pair = pair.united(items[first + 1]->sceneBoundingRect());
    // Earlier steering is restored rather than cleared, because goToPage and showTwoPages call
    // this while they are steering themselves.
    const bool wasSteering = steering_;
    steering_ = true;
    view->fitInView(pair, Qt::KeepAspectRatio);
    steering_ = wasSteering;
}

void frmPrintPreview::previousPage()
{
    if (currentPage() > 1)
        goToPage(currentPage() - 1);
}

void frmPrintPreview::nextPage()
{
    if (currentPage() < pageCount())
        goToPage(currentPage() + 1);
}

void frmPrintPreview::zoomUp()
{
    // A step past the limit is clamped by setZoom. For example, 390 + 25 gives 400.
    if (zoom() < ZoomMax)
        setZoom(zoom() + ZoomStep);
}

void frmPrintPreview::zoomDown()
{
    if (zoom() > ZoomMin)
        setZoom(zoom() - ZoomStep);
}

// At 100 the zoom drops to 90, and at 95 it rises to 105. setZoom keeps the result between ZoomMin
// and ZoomMax.
void frmPrintPreview::zoomNudge()
{
    // A click on 比例 takes 10 off a zoom of 100 or more and adds 10 to a smaller one.
    setZoom(zoom() >= 100 ? zoom() - 10 : zoom() + 10);
}

void frmPrintPreview::updateControls()
{
    // The same command can appear twice, once on the toolbar and once in the menu, so both lists
    // are greyed. Only actions that carry command data are touched.
    QList<QAction *> commands = toolbar1_->actions();
    commands += mnuPrint_->actions();
    for (QAction *a : std::as_const(commands))
        if (a->data().isValid())
            a->setEnabled(commandAvailable(Command(a->data().toInt())));
    const int page = currentPage();
    panel2_->setText(zoomText(zoom()));
    // The thumbnail bar is synced and marked only while it is shown and has a page to mark.
    if (navigation_->isVisible() && page > 0) {
        navigation_->setCurrentPage(page);
        if (auto *view = navigation_->findChild<QGraphicsView *>())
            markPage(view, page);
    }
}

void frmPrintPreview::printDocument()
{
    if (pageCount() < 1)
        return;
    // With no printer installed, the print dialog is skipped: the dialog either offers a PDF or
    // says how to get one.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        platform::MessageRequest request;
        request.parent = this;
        request.caption = Caption;
        request.text = NoPrinter;
        request.icon = platform::MessageIcon::Exclamation;
        // With no PDF saver, only the advice is shown, and nothing is written.
        if (!savePdf_) {
            request.detail = HowToGetPdf;
            platform::showMessage(request);
            return;
        }
        request.detail = OfferPdf;
        request.buttons = platform::MessageButtons::YesNo;
        request.defaultButton = platform::MessageAnswer::Yes;
        if (platform::showMessage(request) != platform::MessageAnswer::Yes)
            return;
        // A cancelled file chooser (an empty path) ends the request silently.
        const QString path = platform::chooseSaveFile(this, SavePdfCaption, windowTitle(), {PdfFilter});
        if (path.isEmpty())
            return;
        const SavedPdf saved = savePdf_(path);
        platform::MessageRequest told;
        told.parent = this;
        told.caption = Caption;
        told.text = saved.message;
        // The saver's own message is shown, with an information icon on success and a warning icon
        // otherwise.
        told.icon = saved.ok ? platform::MessageIcon::Information : platform::MessageIcon::Exclamation;
        platform::showMessage(told);
        return;
    }
    QPrintDialog dialog(printer_, this);
    // The dialog's page range runs from 1 to the page count.
    dialog.setMinMax(1, pageCount());
    if (dialog.exec() == QDialog::Accepted) {
        // The preview widget prints over printer_ with the choices made in the dialog. A non-empty
        // returned string is treated as a message explaining why printing failed.
        const QString failed = printThroughPrivateFile(*printer_, [this] { vsPrinter1_->print(); });
        if (!failed.isEmpty()) {
            platform::MessageRequest refusal;
            refusal.parent = this;
            refusal.caption = Caption;
            refusal.text = failed;
            refusal.icon = platform::MessageIcon::Exclamation;
            platform::showMessage(refusal);
        }
    }
    // The pages chosen were for that copy; the preview shows them all again.
    printer_->setPageRanges({});
    printer_->setPrintRange(QPrinter::AllPages);
}

void frmPrintPreview::showNavigation(bool shown)
{
    // Showing or hiding the bar changes how much room the pages get, so the controls are laid out
    // again at once.
    navigation_->setVisible(shown);
    layoutControls();
    if (shown)
        updateControls();
}

void frmPrintPreview::showPageCount()
{
    // Panel 1 shows the page count, for example "共 5 页".
    panel1_->setText(pageCountText(pageCount()));
}

void frmPrintPreview::layoutControls()
{
    // The menu and the band across the top, the status bar along the foot, and the
    // pages between them, 40 twips clear of the status bar.
    const int menuHeight = menuBar_->sizeHint().height();
    // No layout manager is used: each child is given its geometry here, from the top down.
    menuBar_->setGeometry(0, 0, width(), menuHeight);
    const QRect inner(0, menuHeight, width(), height() - menuHeight);
    const int bandHeight = coolBar1_->sizeHint().height();
    coolBar1_->setGeometry(inner.left(), inner.top(), inner.width(), bandHeight);
    const int statusHeight = statusBar1_->sizeHint().height();
    // inner.bottom() is one pixel short of the last row, hence the + 1 that puts the status bar
    // flush with the foot.
    statusBar1_->setGeometry(inner.left(), inner.bottom() + 1 - statusHeight, inner.width(), statusHeight);
    // The preview height never goes below 0, even in a window too short for the band and the
    // status bar.
    const int previewHeight =
        qMax(0, inner.height() - bandHeight - statusHeight - platform::twipsToPixels(PreviewBottomGapTwips));
    QRect pages(inner.left(), inner.top() + bandHeight, inner.width(), previewHeight);
    if (navigation_->isVisible()) {
        // The thumbnail bar is 150 pixels wide, but never more than half the width. For example, a
        // 250-pixel-wide area gives a 125-pixel bar.
        const int barWidth = qMin(NavigationWidth, pages.width() / 2);
        navigation_->setGeometry(pages.left(), pages.top(), barWidth, pages.height());
        pages.setLeft(pages.left() + barWidth);
    }
    vsPrinter1_->setGeometry(pages);
}

void frmPrintPreview::loadSettings()
{
    // A stored size larger than this screen is kept to the screen, a tiny one grows to
    // the smallest usable size; a missing or unreadable setting leaves the designed size.
    bool widthOk = false, heightOk = false;
    // Settings are stored as text. An empty or non-numeric value leaves widthOk false, so the
    // designed width stays.
    const int width = platform::GetSetting(SettingsApplication, SettingsSection, SettingsWidth).toString().toInt(&widthOk);
    const int height =
        platform::GetSetting(SettingsApplication, SettingsSection, SettingsHeight).toString().toInt(&heightOk);
    QSize size = this->size();
    // Twips become pixels at 15 to a pixel. For example, a stored 15000 becomes a width of 1000.
    if (widthOk && width > 0)
        size.setWidth(platform::twipsToPixels(width));
    if (heightOk && height > 0)
        size.setHeight(platform::twipsToPixels(height));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    // The minimum is applied after the screen bound, so the minimum size wins on a very small
    // screen.
    resize(size.expandedTo(minimumSize()));
    // A window left maximised opens maximised. One left minimised opens as a normal
    // window: a preview that opened as a button on the task bar would look as if
    // nothing had happened.
    if (platform::GetSetting(SettingsApplication, SettingsSection, SettingsState).toString().toInt()
        == int(WindowState::Maximised))
        setWindowState(windowState() | Qt::WindowMaximized);
}

void frmPrintPreview::saveSettings()
{
    const Qt::WindowStates state = windowState();
    const WindowState stored = state & Qt::WindowMinimized   ? WindowState::Minimised
                               : state & Qt::WindowMaximized ? WindowState::Maximised
                                                             : WindowState::Normal;
    // A maximised window keeps its last stored normal size, so it does not overwrite that size
    // with the screen's size.
    if (stored != WindowState::Maximised) {
        // The normal size, also of a minimised window.
        const QSize size = stored == WindowState::Minimised ? normalGeometry().size() : this->size();
        platform::SaveSetting(SettingsApplication, SettingsSection, SettingsWidth,
                              QString::number(platform::pixelsToTwips(size.width())));
        platform::SaveSetting(SettingsApplication, SettingsSection, SettingsHeight,
                              QString::number(platform::pixelsToTwips(size.height())));
    }
    // The state is always stored, as 0, 1 or 2; loadSettings acts only on 2.
    platform::SaveSetting(SettingsApplication, SettingsSection, SettingsState, QString::number(int(stored)));
}

bool frmPrintPreview::event(QEvent *event)
{
    // The page count is refreshed each time the dialog becomes the active window.
    if (event->type() == QEvent::WindowActivate)
        showPageCount();
    return QDialog::event(event);
}

bool frmPrintPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto *view = navigation_->findChild<QGraphicsView *>();
        // Only presses on the thumbnail viewport are handled here; every other event passes on to
        // QDialog.
        if (view && watched == view->viewport()) {
            const int page = pageAt(view, static_cast<QMouseEvent *>(event)->position().toPoint());
            if (page > 0)
                goToPage(page);
            // The press is consumed even when it misses a page, so the thumbnail view never acts
            // on it itself.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmPrintPreview::resizeEvent(QResizeEvent *event)
{
    // The base class runs first, so width() and height() already hold the new size when the
    // children are placed.
    QDialog::resizeEvent(event);
    layoutControls();
    // The component fits a page (or its own pair) to the new size; two pages are ours.
    if (twoPages_)
        fitPair();
}

void frmPrintPreview::done(int result)
{
    // Settings are saved before the base class closes the dialog. done is reached through accept,
    // reject and close alike.
    saveSettings();
    QDialog::done(result);
}

} // namespace ostrelin::print
