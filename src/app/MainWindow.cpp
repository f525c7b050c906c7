/*
 * The program's frameless main window: it builds a dragging header, a drive and folder panel, a
 * stack of tool pages and a button bar, then moves the current tool through the criteria,
 * scanning, result, removing and finish pages. Every part shares state_, which holds Busy,
 * PageState, RunState, PauseState, ScanObject, ScanCase and the results; the run control run_
 * reads the same state_ together with the scan page and the pause button. Scan Now looks up the
 * current tool in toolScans_, runs its check and then its work inside RunWhileBusy, and ShowRunEnd
 * picks the page that follows. A close asked for during a run becomes a stop request, and the
 * close is retried once the busy scope ends.
 */
#include "app/MainWindow.h"

#include "app/AboutWindow.h"
#include "app/AdvancedPage.h"
#include "app/BasicCriteriaPage.h"
#include "app/BookmarkPage.h"
#include "app/DeleteProcessPage.h"
#include "app/ExcelCleanerPage.h"
#include "app/FinishPage.h"
#include "app/HistoryActions.h"
#include "app/JunkCleanerPage.h"
#include "app/MusicCriteriaPage.h"
#include "app/OutlookPage.h"
#include "app/PhotoCriteriaPage.h"
#include "app/PulverizerPage.h"
#include "app/ResultActionsDesktop.h"
#include "app/ResultPage.h"
#include "app/ScanProcessPage.h"
#include "app/Startup.h"
#include "app/SyncPage.h"
#include "core/Dialogs.h"
#include "core/Settings.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "platform/Shell.h"
#include "results/ResultList.h"
#include "results/ScanLog.h"
#include "results/ui/DeletionOptionsWidget.h"
#include "results/ui/ResultListItemModel.h"
#include "scan/ScanInputCheck.h"
#include "scan/ScanProgress.h"
#include "scan/Traversal.h"
#include "scan/ui/AddFileTypeDialog.h"
#include "scan/ui/DriveTreeView.h"
#include "widgets/ButtonSkin.h"
#include "widgets/LinkLabelWidget.h"
#include "widgets/PictureButtonWidget.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QRadioButton>
#include <QShortcut>
#include <QSizeGrip>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <chrono>

namespace kvl {

namespace {

// The mask in RoundedRegion and the outline in paintEvent both use this radius, so the painted
// border follows the clipped edge.
constexpr int kCorner = 5; // the outline's 10 x 10 corner ellipse

// Applied to the whole window in the constructor. Its selectors depend on the object names set in
// the Build functions (panHeader, panDrive, panButtonBar, pages, labProduct, labVersion, labDrive)
// and on the "role" property set on labels and group boxes, so renaming either drops that styling.
const char* const kWindowStyle = R"(
#DeleteDuplicatesForm { background: white; }
QStackedWidget#pages, QStackedWidget#pages > QWidget { background: white; }
#panHeader QLabel { color: white; }
#panHeader QLabel[role="tagline"] { color: rgba(255,255,255,190); }
QLabel#labProduct { font-size: 19px; font-weight: 700; }
QLabel#labVersion { color: rgba(255,255,255,200); font-size: 12px; }
QGroupBox { border: 1px solid #D5DDEA; border-radius: 8px; margin-top: 14px; padding-top: 4px; background: white; }
QGroupBox::title { subcontrol-origin: margin; left: 12px; padding: 0 4px; color: #0D56EA; font-weight: 600; }
QGroupBox[role="criteria"] { background: #F7F9FD; }
QGroupBox[role="criteria"]::title { color: #1F2937; font-size: 14px; font-weight: 700; }
QLabel[role="title"] { font-size: 18px; font-weight: 600; color: #1F2937; }
QLabel[role="heading"] { font-weight: 600; color: #1F2937; }
QLabel[role="intro"] { color: #5B6778; }
QLabel[role="warning"] { color: #B45309; font-weight: 600; }
QLabel[role="summary"] { font-weight: 700; color: #1F2937; }
QLabel[role="note"] { color: #5B6778; }
QLabel[role="counter"] { font-weight: 700; color: #0D56EA; }
QLabel[role="message"] { color: #5B6778; }
QLabel[role="link"] { color: #0D56EA; }
#panHeader QLabel[role="link"] { color: white; font-weight: 600; }
QTreeView, QTreeWidget, QListWidget { border: 1px solid #D5DDEA; border-radius: 6px; background: white;
    selection-background-color: #DCE8FD; selection-color: #1F2937; }
QHeaderView::section { background: #F1F4F9; border: none; border-right: 1px solid #E1E7F0;
    border-bottom: 1px solid #D5DDEA; padding: 3px 2px; color: #374151; }
QProgressBar { border: none; border-radius: 7px; background: #E6ECF5; }
QProgressBar::chunk { border-radius: 7px; background: #0D56EA; }
#panButtonBar { background: #F3F6FB; border-top: 1px solid #D5DDEA; }
#panDrive { background: #F7F9FD; border-right: 1px solid #D5DDEA; }
QLabel#labDrive { font-weight: 700; color: #1F2937; }
QLineEdit, QComboBox { border: 1px solid #C9D3E3; border-radius: 4px; padding: 3px 5px; background: white; }
)";

// Set on each of the four popup menus in BuildMenus, including the result page's mnuResult.
const char* const kMenuStyle = R"(
QMenu { background: white; border: 1px solid #C9D3E3; padding: 4px; }
QMenu::item { padding: 6px 28px 6px 14px; color: #1F2937; border-radius: 4px; }
QMenu::item:selected { background: #0D56EA; color: white; }
QMenu::item:default { font-weight: 700; }
QMenu::item:disabled { color: #9AA6B8; }
QMenu::separator { height: 1px; background: #E1E7F0; margin: 4px 8px; }
)";

// The header: a blue band that drags the window when pressed.
class HeaderPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The window has no system frame or title bar, so a left press on the band passes the move to
    // the window system.
    void mousePressEvent(QMouseEvent* event) override
    {
        // The position is local to the panel, so this checks that the press falls within the
        // band's own height.
        if (event->button() == Qt::LeftButton && event->position().y() >= 0 && event->position().y() < height()) {
            // windowHandle can be null when there is no native window yet; the press is still
            // accepted so it goes no further.
            if (QWindow* handle = window()->windowHandle())
                handle->startSystemMove();
            event->accept();
            return;
        }
        // Other buttons, and presses outside the band, get the default handling.
        QWidget::mousePressEvent(event);
    }
    // Fills the band with a diagonal gradient, from Blue at the top left to DarkBlue at the bottom
    // right.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, skin::Blue());
        g.setColorAt(1, skin::DarkBlue());
        p.fillRect(rect(), g);
    }
};

// Builds the window mask from the widget rect. The path is one pixel wider and taller than the
// rect, so the right and bottom edge pixels stay inside the mask: a 1000 x 700 window gets a 1001
// x 701 rounded path. The curve is flattened to an integer polygon because that is what QRegion
// takes.
QRegion RoundedRegion(const QRect& r)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, r.width() + 1, r.height() + 1), kCorner, kCorner);
    return QRegion(path.toFillPolygon().toPolygon());
}

// Tool texts use carriage returns as line breaks. They become line feeds so QLabel breaks there:
// "a\rb" shows as two lines, and "a\r\nb" as two lines with a blank line between them.
QString MultiLine(const std::string& text)
{
    QString t = QString::fromStdString(text);
    t.replace('\r', '\n');
    return t;
}

// Draws the header mark at size times dpr device pixels and sets the ratio, so it keeps its
// logical size on high-DPI screens. With size 26 and dpr 2 the pixmap is 52 x 52, with a faint
// white rounded square of radius 6.24 and the Files glyph in a 17.68-wide square inset by 4.16.
QPixmap MarkPicture(int size, qreal dpr)
{
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawRoundedRect(QRectF(0, 0, size, size), size * 0.24, size * 0.24);
    DrawGlyph(p, Glyph::Files, QRectF(size * 0.16, size * 0.16, size * 0.68, size * 0.68), Qt::white);
    return pm;
}

} // namespace

// The build order matters. BuildHeader creates the menu link labels and labVersion. BuildPages
// creates resultPage, whose mnuResult BuildMenus styles, and BuildMenus also wires the link
// labels. BuildButtonBar creates PauseButton, which run_ needs. The Connect functions at the end
// expect every widget and run_ to exist already.
TDeleteDuplicatesForm::TDeleteDuplicatesForm(QWidget* parent) : QWidget(parent)
{
    setObjectName("DeleteDuplicatesForm");
    // Frameless: dragging, minimize and close, the rounded mask and the outline are all handled by
    // this window itself.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle("Kelvane");
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(kWindowStyle);
    setMinimumSize(920, 640);
    resize(1000, 700);

    auto* v = new QVBoxLayout(this);
    // The one-pixel margin keeps children off the outline that paintEvent draws along the window's
    // edge.
    v->setContentsMargins(1, 1, 1, 1);
    v->setSpacing(0);
    BuildHeader();
    v->addWidget(panHeader);
    splBody = new QSplitter(Qt::Horizontal, this);
    splBody->setObjectName("splBody");
    splBody->setChildrenCollapsible(false);
    splBody->setHandleWidth(4);
    BuildDrivePanel();
    BuildPages();
    splBody->addWidget(panDrive);
    splBody->addWidget(pages);
    // Extra width on resize goes to the pages; the drive panel keeps its width.
    splBody->setStretchFactor(1, 1);
    splBody->setSizes({250, 750});
    v->addWidget(splBody, 1);
    BuildButtonBar();
    v->addWidget(panButtonBar);
    BuildMenus();

    run_ = std::make_unique<TWindowRunControl>(state_, scanPage, PauseButton);
    ProgressTimer = new QTimer(this);
    // While a scan runs, UpdateScanProgress fires every 10 ms. Pause stops the timer and resume
    // starts it again.
    ProgressTimer->setInterval(10);
    connect(ProgressTimer, &QTimer::timeout, this, &TDeleteDuplicatesForm::UpdateScanProgress);
    connect(basicPage, &TBasicCriteriaPage::AddFileTypeClicked, this, [this] { ShowAddFileTypeDialog(this); });
    // Registers the Basic, Music and Picture scans in toolScans_; the Connect calls after it wire
    // the result actions, history, Excel and junk parts.
    SetFileScanTools();
    ConnectResultActions(*this);
    ConnectHistory(*this);
    ConnectExcelRun(*this);
    ConnectJunkRun(*this);
    // Cleared only once everything is built and connected, so the menus and tool buttons start out
    // usable.
    state_.Busy = false;
    labVersion->setText(QString::fromStdString(ShortVersionLabel(ProgramVersion())));
}

TDeleteDuplicatesForm::~TDeleteDuplicatesForm()
{
    WaitForScanLogs(); // written before the program ends
    // The lists outlive the rows they show: a window destroyed while shown
    // lays them out once more after the session state is gone.
    ClearResults();
    resultPage->model->RowsChanged();
}

// Drops the result list and its rows together. Callers then call model->RowsChanged (directly, or
// through ResetCriteria) so the view stops showing rows that are gone.
void TDeleteDuplicatesForm::ClearResults()
{
    state_.Results.reset();
    state_.ResultRows.clear();
}

// A fixed 118 px band in two rows. The top row holds the mark, product name, version, the three
// menu links and the minimize and close buttons; the lower row holds the five tool buttons and the
// tagline.
void TDeleteDuplicatesForm::BuildHeader()
{
    panHeader = new HeaderPanel(this);
    panHeader->setObjectName("panHeader");
    panHeader->setFixedHeight(118);
    auto* v = new QVBoxLayout(panHeader);
    v->setContentsMargins(16, 8, 10, 6);
    v->setSpacing(4);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    auto* mark = new QLabel(panHeader);
    mark->setPixmap(MarkPicture(26, devicePixelRatioF()));
    auto* product = new QLabel("Kelvane", panHeader);
    product->setObjectName("labProduct");
    labVersion = new QLabel(panHeader);
    labVersion->setObjectName("labVersion");
    top->addWidget(mark);
    top->addWidget(product);
    top->addWidget(labVersion, 0, Qt::AlignBottom);
    top->addStretch(1);
    // These links are only created here; BuildMenus connects them to their menus and Alt
    // shortcuts.
    labDuplicateMenu = new TLinkLabel("Duplicate", "labDuplicateMenu", panHeader);
    labActionsMenu = new TLinkLabel("Actions", "labActionsMenu", panHeader);
    labHelpMenu = new TLinkLabel("Help", "labHelpMenu", panHeader);
    for (TLinkLabel* l : {labDuplicateMenu, labActionsMenu, labHelpMenu}) {
        top->addWidget(l);
        top->addSpacing(10);
    }
    top->addSpacing(8);
    MinimizeButton = new TPictureButton(ImageListId::Caption22x15, 0, 1, "MinimizeButton", panHeader);
    CloseButton = new TPictureButton(ImageListId::Caption22x15, 2, 3, "CloseButton", panHeader);
    MinimizeButton->setToolTip("Minimize");
    CloseButton->setToolTip("Close");
    top->addWidget(MinimizeButton, 0, Qt::AlignTop);
    top->addWidget(CloseButton, 0, Qt::AlignTop);
    v->addLayout(top);

    auto* tools = new QHBoxLayout;
    tools->setSpacing(6);
    BasicButton = new TPictureButton(ImageListId::Header74x64, 0, 1, "BasicButton", panHeader);
    OutlookButton = new TPictureButton(ImageListId::Header74x64, 2, 3, "OutlookButton", panHeader);
    MusicButton = new TPictureButton(ImageListId::Header74x64, 4, 5, "MusicButton", panHeader);
    PhotoButton = new TPictureButton(ImageListId::Header74x64, 8, 9, "PhotoButton", panHeader);
    AdvancedButton = new TPictureButton(ImageListId::Header74x64, 10, 11, "AdvancedButton", panHeader);
    for (TPictureButton* b : {BasicButton, OutlookButton, MusicButton, PhotoButton, AdvancedButton})
        tools->addWidget(b);
    tools->addStretch(1);
    auto* tagline = new QLabel("Find duplicate files and take back your disk space", panHeader);
    tagline->setProperty("role", "tagline");
    tools->addWidget(tagline, 0, Qt::AlignBottom);
    tools->addSpacing(6);
    v->addLayout(tools);

    connect(MinimizeButton, &TPictureButton::clicked, this, &QWidget::showMinimized);
    connect(CloseButton, &TPictureButton::clicked, this, &QWidget::close);
    // The tool buttons go through ToolButtonClick, which ignores clicks during a run. Advanced has
    // its own handler because it shows the Advanced page without choosing a tool.
    connect(BasicButton, &TPictureButton::clicked, this, [this] { ToolButtonClick(soBasic); });
    connect(OutlookButton, &TPictureButton::clicked, this, [this] { ToolButtonClick(soOutlook); });
    connect(MusicButton, &TPictureButton::clicked, this, [this] { ToolButtonClick(soMusic); });
    connect(PhotoButton, &TPictureButton::clicked, this, [this] { ToolButtonClick(soPicture); });
    connect(AdvancedButton, &TPictureButton::clicked, this, &TDeleteDuplicatesForm::AdvancedButtonClick);
}

void TDeleteDuplicatesForm::BuildMenus()
{
    mnuDuplicate = new QMenu(this);
    mnuDuplicate->setObjectName("mnuDuplicate");
    struct ToolEntry {
        const char* text;
        int32_t tool;
    };
    // Basic, Outlook, Music and Picture in the Duplicate menu, mirroring the header buttons.
    for (ToolEntry e :
         {ToolEntry{"Basic  ", soBasic}, {"Outlook  ", soOutlook}, {"Music  ", soMusic}, {"Picture  ", soPicture}})
        mnuDuplicate->addAction(e.text, this, [this, tool = e.tool] { ToolButtonClick(tool); });
    mnuDuplicate->addSeparator();
    // History, Options and Update call hooks that may be left empty; an empty hook makes the item
    // do nothing.
    mnuDuplicate->addAction("History  ", this, [this] {
        if (onHistory)
            onHistory();
    });
    mnuDuplicate->addSeparator();
    mnuDuplicate->addAction("Exit", this, &QWidget::close);

    mnuActions = new QMenu(this);
    mnuActions->setObjectName("mnuActions");
    for (ToolEntry e : {ToolEntry{"Pulverizer", soPulverizer},
                        {"Folder Match", soSync},
                        {"Junk File Cleaner", soJunk},
                        {"Excel Duplicate Finder", soExcel},
                        {"Bookmark Cleaner", soBookmark}})
        mnuActions->addAction(e.text, this, [this, tool = e.tool] { ToolButtonClick(tool); });
    mnuActions->addSeparator();
    mnuActions->addAction("Options", this, [this] {
        if (onOptions)
            onOptions();
    });

    mnuHelp = new QMenu(this);
    mnuHelp->setObjectName("mnuHelp");
    mnuHelp->addAction("Update", this, [this] {
        if (onUpdate)
            onUpdate();
    });
    mnuHelp->addAction("Help", this, [] {
        // An empty HomeUrl in the settings falls back to kHomeUrl, and the help page is that
        // address plus "/help".
        std::string home = ProgramInfo().HomeUrl.empty() ? std::string(kHomeUrl) : ProgramInfo().HomeUrl;
        Shell().OpenUrl(home + "/help");
    });
    mnuHelp->addAction("About", this, [this] {
        // A modal About box on the stack; exec returns when it closes.
        TAboutForm about(this);
        about.exec();
    });
    // This depends on BuildPages having run, since resultPage's menu is styled here too.
    for (QMenu* m : {mnuDuplicate, mnuActions, mnuHelp, resultPage->mnuResult})
        m->setStyleSheet(kMenuStyle);

    // The Duplicate and Actions menus wait while a scan runs; Help never does.
    connect(labDuplicateMenu, &TLinkLabel::clicked, this, [this] {
        if (!state_.Busy)
            PopupBelow(mnuDuplicate, labDuplicateMenu);
    });
    connect(labActionsMenu, &TLinkLabel::clicked, this, [this] {
        if (!state_.Busy)
            PopupBelow(mnuActions, labActionsMenu);
    });
    // Help stays reachable during a run because it opens no scan tool.
    connect(labHelpMenu, &TLinkLabel::clicked, this, [this] { PopupBelow(mnuHelp, labHelpMenu); });
    // The Alt shortcuts emit the label's clicked signal, so they pass through the same Busy check
    // as a mouse click.
    connect(new QShortcut(QKeySequence("Alt+D"), this), &QShortcut::activated, labDuplicateMenu, &TLinkLabel::clicked);
    connect(new QShortcut(QKeySequence("Alt+A"), this), &QShortcut::activated, labActionsMenu, &TLinkLabel::clicked);
    connect(new QShortcut(QKeySequence("Alt+H"), this), &QShortcut::activated, labHelpMenu, &TLinkLabel::clicked);
}

void TDeleteDuplicatesForm::PopupBelow(QMenu* menu, QWidget* label)
{
    // Opens the menu at the label's left edge, 2 px below its bottom, converted to screen
    // coordinates.
    menu->popup(label->mapToGlobal(QPoint(0, label->height() + 2)));
}

// The left panel holds a caption, a path box and the drive tree. The tree works on drives_, the
// same object that Scan Now checks for ticks and that ScanSelectedFolders walks.
void TDeleteDuplicatesForm::BuildDrivePanel()
{
    panDrive = new QWidget(this);
    panDrive->setObjectName("panDrive");
    panDrive->setAttribute(Qt::WA_StyledBackground);
    panDrive->setMinimumWidth(200);
    auto* v = new QVBoxLayout(panDrive);
    v->setContentsMargins(12, 12, 10, 10);
    v->setSpacing(8);
    labDrive = new QLabel("Select Drives or Directories", panDrive);
    labDrive->setObjectName("labDrive");
    edtFolderPath = new TFolderPathBox(panDrive);
    tvDiskDir = new TDriveTreeView(drives_, panDrive);
    v->addWidget(labDrive);
    v->addWidget(edtFolderPath);
    v->addWidget(tvDiskDir, 1);
    connect(edtFolderPath, &TFolderPathBox::FolderEntered, this, [this](const QString& path) {
        // OpenFolder returns an error text, which is empty on success. A failure shows a warning;
        // a success moves focus to the tree.
        const std::string error = tvDiskDir->OpenFolder(path, false);
        if (!error.empty())
            Dialogs().MessageBox(error, kInputErrorCaption, MsgKind::Warning);
        else
            tvDiskDir->setFocus();
    });
}

// The network-drive setting is read again on every refill, so a changed option takes effect on the
// next show, Back or Finish.
void TDeleteDuplicatesForm::ResetDriveTree() { tvDiskDir->Refill(ProgramInfo().ScanNetworkDrive); }

// Builds every page into the stack. The Basic, Music and Photo pages get references to their parts
// of criteria_, so the pages and the scan share one set of criteria.
void TDeleteDuplicatesForm::BuildPages()
{
    pages = new QStackedWidget(this);
    pages->setObjectName("pages");
    basicPage = new TBasicCriteriaPage(criteria_.basic, pages);
    scanPage = new TScanProcessPage(pages);
    resultPage = new TResultPage(state_, pages);
    finishPage = new TFinishPage(pages);
    deletePage = new TDeleteProcessPage(pages);
    advancedPage = new TAdvancedPage(pages);
    pulverizerPage = new TPulverizerPage(pages);
    syncPage = new TSyncPage(pages);
    junkPage = new TJunkCleanerPage(pages);
    outlookPage = new TOutlookPage(pages);
    musicPage = new TMusicCriteriaPage(criteria_.music, pages);
    photoPage = new TPhotoCriteriaPage(criteria_.photo, pages);
    excelPage = new TExcelCleanerPage(pages);
    bookmarkPage = new TBookmarkPage(pages);
    // In the order of PageIndex.
    for (QWidget* page : std::initializer_list<QWidget*>{basicPage, scanPage, resultPage, finishPage, deletePage,
                                                         advancedPage, pulverizerPage, syncPage, junkPage, outlookPage,
                                                         musicPage, photoPage, excelPage, bookmarkPage})
        pages->addWidget(page);
    // A tool chosen on the Advanced page goes straight to SelectTool.
    connect(advancedPage, &TAdvancedPage::ToolChosen, this, [this](int tool) { SelectTool(tool); });
    // The kept folders rule every tick and removal from now on.
    auto useKeptFolders = [this] {
        // The list is cleared first, so a changed setting replaces the old folders instead of
        // being added to them.
        state_.Kept.Clear();
        for (const std::string& folder : ProgramInfo().KeptFolders)
            state_.Kept.Add(folder);
    };
    // Run once now so the saved folders apply before any change signal arrives.
    useKeptFolders();
    connect(advancedPage, &TAdvancedPage::KeptFoldersChanged, this, useKeptFolders);
}

void TDeleteDuplicatesForm::BuildButtonBar()
{
    panButtonBar = new QWidget(this);
    panButtonBar->setObjectName("panButtonBar");
    panButtonBar->setAttribute(Qt::WA_StyledBackground);
    panButtonBar->setFixedHeight(52);
    auto* h = new QHBoxLayout(panButtonBar);
    h->setContentsMargins(14, 10, 4, 10);
    h->setSpacing(8);
    // Each button takes two consecutive pictures from its list, normal and normal + 1.
    auto make = [&](ImageListId list, int normal, const char* name) {
        auto* b = new TPictureButton(list, normal, normal + 1, name, panButtonBar);
        h->addWidget(b);
        return b;
    };
    BackButton = make(ImageListId::Button113x30, 0, "BackButton");
    DeleteButton = make(ImageListId::Button113x30, 2, "DeleteButton");
    ExportButton = make(ImageListId::Button113x30, 4, "ExportButton");
    PauseButton = make(ImageListId::Button113x30, 6, "PauseButton");
    StopButton = make(ImageListId::Button113x30, 10, "StopButton");
    FileCompareButton = make(ImageListId::Button113x30, 12, "FileCompareButton");
    SyncButton = make(ImageListId::Button113x30, 14, "SyncButton");
    SyncNowButton = make(ImageListId::Button113x30, 16, "SyncNowButton");
    ZoomInButton = make(ImageListId::Button113x30, 18, "ZoomInButton");
    h->addStretch(1);
    // Scan Now and Finish take their pictures from the wide list and sit after the stretch, on the
    // right.
    ScanNowButton = make(ImageListId::Wide237x30, 0, "ScanNowButton");
    FinishButton = make(ImageListId::Wide237x30, 2, "FinishButton");
    // The frameless window has no border to drag, so this grip is how it gets resized.
    auto* grip = new QSizeGrip(panButtonBar);
    h->addWidget(grip, 0, Qt::AlignBottom | Qt::AlignRight);
    // Only Scan Now starts out visible; ShowRunPage, BackButtonClick and FinishButtonClick show
    // the others as the page state changes.
    for (TPictureButton* b : {BackButton, DeleteButton, ExportButton, PauseButton, StopButton, FileCompareButton,
                              SyncButton, SyncNowButton, ZoomInButton, FinishButton})
        b->hide();

    connect(BackButton, &TPictureButton::clicked, this, &TDeleteDuplicatesForm::BackButtonClick);
    connect(FinishButton, &TPictureButton::clicked, this, &TDeleteDuplicatesForm::FinishButtonClick);
    connect(ScanNowButton, &TPictureButton::clicked, this, &TDeleteDuplicatesForm::ScanNowButtonClick);
    connect(StopButton, &TPictureButton::clicked, this, &TDeleteDuplicatesForm::StopButtonClick);
    connect(PauseButton, &TPictureButton::clicked, this, &TDeleteDuplicatesForm::PauseButtonClick);
}

// showEvent comes again each time the window is shown (for example after minimizing), so shown_
// limits this setup to the first show.
void TDeleteDuplicatesForm::FormShow()
{
    if (shown_)
        return;
    shown_ = true;
    ResetDriveTree();
    ResetCriteria();
    // SelectTool also runs BackButtonClick and so ResetCriteria again, this time with Basic as the
    // current tool.
    SelectTool(soBasic);
    // Hidden after SelectTool, so nothing in the tool setup shows it again at start-up.
    basicPage->AddFileTypeButton()->hide();
    LoadJunkTypes();
}

void TDeleteDuplicatesForm::LoadJunkTypes()
{
    // The built-in junk types fill in when the section is empty (junk cleaner).
    junkPage->SetJunkTypes(kvl::LoadJunkTypes(SettingsFile()));
}

void TDeleteDuplicatesForm::showEvent(QShowEvent* event)
{
    // The first-show setup runs before the base class handles the event.
    FormShow();
    QWidget::showEvent(event);
}

void TDeleteDuplicatesForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The mask depends on the size, so it is rebuilt on every resize.
    if (QGuiApplication::platformName() != "offscreen") // no masks there
        setMask(RoundedRegion(rect()));
    // Resizes the first column of each list to fit the new width.
    FormResize();
}

void TDeleteDuplicatesForm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(skin::DarkBlue(), 1));
    p.setBrush(Qt::white);
    // The outline is inset by half a pixel so the 1 px pen lands on whole pixels at the window's
    // edge, and the corner radius matches the mask.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCorner, kCorner);
}

void TDeleteDuplicatesForm::closeEvent(QCloseEvent* event)
{
    if (state_.Busy) {
        // The running loop still uses this window: stop it and close once it returns.
        closePending_ = true;
        // During removal the stop is marked as a stop during removal; otherwise only a running
        // scan gets a stop request. An idle or finished RunState is left as it is.
        if (state_.PageState == pgRemoving)
            state_.RunState = rsStopDuringRemoval;
        else if (state_.RunState == rsRunning)
            state_.RunState = rsStopRequested;
        state_.PauseState = psStopped;
        // The window stays open for now. RunWhileBusy's scope sees closePending_ when the run
        // returns and closes it then.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TDeleteDuplicatesForm::keyPressEvent(QKeyEvent* event)
{
    // Enter starts a scan only on a criteria page with no run going and Scan Now visible; the
    // Advanced page hides the button bar, so Enter does nothing there.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state_.PageState == pgCriteria &&
        !state_.Busy && ScanNowButton->isVisible()) {
        event->accept();
        ScanNowButtonClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Marks the window busy for the length of work. The scope object clears Busy however work exits,
// including by an exception.
void TDeleteDuplicatesForm::RunWhileBusy(const std::function<void()>& work)
{
    struct BusyScope {
        TDeleteDuplicatesForm* form;
        explicit BusyScope(TDeleteDuplicatesForm* f) : form(f) { form->state_.Busy = true; }
        ~BusyScope()
        {
            form->state_.Busy = false;
            // closePending_ is cleared before the close is retried, and Busy is already false, so
            // the retried closeEvent goes through.
            if (form->closePending_) {
                form->closePending_ = false;
                // Deferred to the event loop so the close does not happen inside the handler that
                // started the run, while this window's code is still on the stack.
                QTimer::singleShot(0, form, &QWidget::close);
            }
        }
    } scope(this);
    work();
}

// Gives the first column of each list whatever width the other columns leave, minus 20, and never
// less than 60. A 900-wide result list with columns 1 to 4 visible at 100 each gets 900 - 400 - 20
// = 480; with column 3 hidden it gets 580. Columns past 4 are not counted.
void TDeleteDuplicatesForm::FormResize()
{
    QHeaderView* h = resultPage->lstvResult->header();
    int others = 0;
    // The bound on h->count() keeps a list with fewer columns from reading sections that do not
    // exist.
    for (int i = 1; i <= 4 && i < h->count(); ++i)
        others += h->isSectionHidden(i) ? 0 : h->sectionSize(i);
    if (h->count() > 0)
        h->resizeSection(0, std::max(60, resultPage->lstvResult->width() - others - 20));
    QHeaderView* f = finishPage->lstvFinish->header();
    f->resizeSection(0, std::max(60, finishPage->lstvFinish->width() - f->sectionSize(1) - 20));
}

// Stores the columns as given, then applies them to the model and the view and refits the widths.
void TDeleteDuplicatesForm::SetResultColumns(const std::vector<ColumnSpec>& columns)
{
    // Scan Now starts from this stored copy and adjusts a copy of it for the scan case, so
    // adjustments never pile up from one run to the next.
    resultColumns_ = columns;
    resultPage->model->SetColumns(columns);
    resultPage->ApplyColumns();
    FormResize();
}

void TDeleteDuplicatesForm::RefreshCriteriaPages()
{
    basicPage->Refresh();
    musicPage->Refresh();
    photoPage->Refresh();
}

// Applies one tool's texts and visibility choices to pages shared by every tool.
void TDeleteDuplicatesForm::ApplyToolTexts(const ToolSetup& s)
{
    labDrive->setText(QString::fromStdString(s.driveBox));
    resultPage->labHint->setText(QString::fromStdString(s.resultHint));
    finishPage->lstvFinish->headerItem()->setText(0, QString::fromStdString(s.finishColumn));
    resultPage->lstvResult->setContextMenuPolicy(s.resultContextMenu ? Qt::CustomContextMenu : Qt::NoContextMenu);
    scanPage->labFilesCaption->setText(QString::fromStdString(s.filesInGroups));
    finishPage->labFound->setText(QString::fromStdString(s.foundLine));
    finishPage->labSuccess->setText(QString::fromStdString(s.successLine));
    finishPage->labFail->setText(QString::fromStdString(s.failLine));
    resultPage->labNote->setText(MultiLine(s.note));
    scanPage->labTitle->setText(QString::fromStdString(s.scanningTitle));
    resultPage->chkSelectAll->setText(QString::fromStdString(s.selectAll));
    resultPage->panBottom->setFixedHeight(s.resultBottomHeight);
    // The bottom panel is shown again on every tool change, whatever hid it before.
    resultPage->panBottom->show();

    // Tools without drive choice hide the drive panel.
    panDrive->setVisible(s.drivePanel);
    scanPage->labFilesCaption->setVisible(s.filesInGroupsVisible);
    scanPage->labFiles->setVisible(s.filesInGroupsVisible);
    scanPage->labGroupsCaption->setVisible(s.groupsFoundVisible);
    scanPage->labGroups->setVisible(s.groupsFoundVisible);
    resultPage->grpDeleteOption->setVisible(s.deletionOptions);
    // The sync buttons are hidden on every tool change; showing them is left to other code.
    FileCompareButton->hide();
    SyncButton->hide();
    SyncNowButton->hide();
    // Shown again because the Advanced page hides the bar.
    panButtonBar->show();

    // Empty strings leave these page titles as they were.
    if (!s.eraseHint.empty())
        pulverizerPage->labEraseHint->setText(MultiLine(s.eraseHint));
    if (!s.excelTitle.empty())
        excelPage->labExcelTitle->setText(MultiLine(s.excelTitle));
    if (!s.bookmarkTitle.empty())
        bookmarkPage->labBookmarkTitle->setText(MultiLine(s.bookmarkTitle));
    // Done last, so the first-column widths are fitted after the other text and visibility
    // changes.
    SetResultColumns(s.columns);
}

// Switches to a tool. It first runs BackButtonClick, which still sees the previous ScanObject and
// resets for that tool; only then is the new tool stored and its setup applied.
void TDeleteDuplicatesForm::SelectTool(int32_t tool)
{
    BackButtonClick();
    state_.PageState = pgCriteria;
    ToolSetup s = ToolSetupOf(tool);
    state_.ScanObject = tool;
    ApplyToolTexts(s);
    switch (tool) {
    case soBasic: criteria_.basic.ChooseMode(ScanMode::SameName); break;
    case soMusic: criteria_.music.ChooseMode(ScanMode::SameName); break;
    case soPicture: criteria_.photo.ChooseMode(ScanMode::SameName); break;
    case soOutlook: outlookPage->rbOutlook->setChecked(true); break;
    case soSync: syncPage->ShowFolderChoice(); break;
    case soJunk:
        // The junk cleaner deletes files directly by default.
        resultPage->grpDeleteOption->SetOption(DeletionOption::DeleteDirectly);
        // Categories 1, 4 and 6 (counted from 1) start ticked, and the rest are unticked.
        junkPage->TickCategories({1, 4, 6});
        break;
    default: break;
    }
    RefreshCriteriaPages();
    // A negative scanCase in the setup leaves the current ScanCase as it was.
    if (s.scanCase >= 0)
        state_.ScanCase = s.scanCase;
    pages->setCurrentIndex(s.page);
    // The pulverizer's Scan Now uses pictures 4 and 5; every other tool uses 0 and 1.
    ScanNowButton->SetPictures(tool == soPulverizer ? 4 : 0, tool == soPulverizer ? 5 : 1);
}

// Puts the run state and every criteria page back to their defaults for the current ScanObject,
// and clears the results and the finish list.
void TDeleteDuplicatesForm::ResetCriteria()
{
    state_.FileSortKey = 3;
    state_.MailSortKey = 2;
    state_.SortDescending = true;
    state_.RunState = rsIdle;
    ClearResults();
    state_.SelectedCount = 0;

    criteria_.Reset();
    RefreshCriteriaPages();
    outlookPage->Reset();

    scanPage->SetMessage({});
    resultPage->labStatus->clear();
    resultPage->model->RowsChanged();
    resultPage->chkSelectAll->setChecked(false);
    // Matches SelectTool: junk deletes directly, and every other tool defaults to the recycle bin.
    resultPage->grpDeleteOption->SetOption(state_.ScanObject == soJunk ? DeletionOption::DeleteDirectly
                                                                       : DeletionOption::RecycleBin);

    finishPage->lstvFinish->clear();
    pulverizerPage->RemoveTickedRows();
    FinishTexts texts;
    // ResetFinishTextsOf returns false for tools that have no reset texts, and those tools keep
    // their labels as they are.
    if (ResetFinishTextsOf(state_.ScanObject, texts)) {
        finishPage->labFound->setText(QString::fromStdString(texts.found));
        finishPage->labSuccess->setText(QString::fromStdString(texts.success));
        finishPage->labFail->setText(QString::fromStdString(texts.fail));
    }
    finishPage->SetFailureRed(false);
}

// Shows one run page. Every run button and the drive panel are hidden first, then the chosen page
// shows only its own buttons.
void TDeleteDuplicatesForm::ShowRunPage(int16_t pageState)
{
    panDrive->hide();
    for (TPictureButton* b :
         {BackButton, ScanNowButton, PauseButton, StopButton, DeleteButton, ZoomInButton, FinishButton, ExportButton})
        b->hide();
    state_.PageState = pageState;
    switch (pageState) {
    case pgScanning:
        run_->SetGaugeMaximum(0);
        run_->SetGaugePosition(0);
        scanPage->SetMessage({});
        scanPage->labGroups->setText("0");
        scanPage->labFiles->setText("0");
        // A new run starts from zero, and shows its animation even if the last one was stopped while paused.
        scanPage->labElapsed->setText("00:00:00");
        scanPage->labRemaining->setText("00:00:00");
        scanPage->imgSearching->show();
        PauseButton->SetPictures(6, 7);
        PauseButton->show();
        StopButton->show();
        // Set here so a Stop or a close during the scan finds rsRunning.
        state_.RunState = rsRunning;
        pages->setCurrentIndex(piScanProcess);
        break;
    case pgResult:
        BackButton->show();
        DeleteButton->show();
        ZoomInButton->show();
        ExportButton->show();
        pages->setCurrentIndex(piResult);
        break;
    case pgRemoving:
        deletePage->pbDelete->setValue(0);
        deletePage->labMessage->clear();
        StopButton->show();
        pages->setCurrentIndex(piDeleteProcess);
        break;
    case pgFinish:
        FinishButton->show();
        pages->setCurrentIndex(piFinish);
        break;
    default: break;
    }
    // Lets the new page paint before the caller goes on to long work on the same thread; Scan Now
    // calls the scan's work right after.
    QCoreApplication::processEvents();
    // Only the two pages with lists need their columns refitted.
    if (pageState == pgResult || pageState == pgFinish)
        FormResize();
}

// Returns to the current tool's criteria. Sync only goes back to its folder choice and keeps its
// state; every other tool asks a running scan to stop, drops the results and resets its criteria.
void TDeleteDuplicatesForm::BackButtonClick()
{
    int32_t tool = state_.ScanObject;
    if (tool == soSync) {
        SyncNowButton->hide();
        syncPage->ShowFolderChoice();
    } else {
        if (state_.RunState == rsRunning)
            state_.RunState = rsStopRequested;
        ClearResults();
        resultPage->model->RowsChanged();
        // Tools that use the drive panel get it back with a freshly filled tree.
        if (UsesDrivePanel(tool)) {
            panDrive->show();
            ResetDriveTree();
        }
        ResetCriteria();
    }
    for (TPictureButton* b : {BackButton, StopButton, DeleteButton, FinishButton, ExportButton, ZoomInButton})
        b->hide();
    ScanNowButton->show();
    state_.PageState = pgCriteria; // the lifecycle's way back to the criteria page
    // For Excel the page index is left unchanged.
    if (tool != soExcel)
        pages->setCurrentIndex(CriteriaPageOf(tool));
}

// Like Back, but reached from the finish page, so there is no running scan to stop. Sync starts
// over through SelectTool.
void TDeleteDuplicatesForm::FinishButtonClick()
{
    int32_t tool = state_.ScanObject;
    if (tool == soSync) {
        SelectTool(soSync);
    } else {
        for (TPictureButton* b : {BackButton, StopButton, PauseButton, DeleteButton, ExportButton, ZoomInButton})
            b->hide();
        ScanNowButton->show();
        if (UsesDrivePanel(tool)) {
            panDrive->show();
            ResetDriveTree();
        }
        ResetCriteria();
        state_.PageState = pgCriteria;
        pages->setCurrentIndex(CriteriaPageOf(tool));
    }
    FinishButton->hide();
}

void TDeleteDuplicatesForm::WaitWhilePaused() { run_->WaitWhilePaused(); }

// Ignored during a run, so a tool cannot be switched under a running scan.
void TDeleteDuplicatesForm::ToolButtonClick(int32_t tool)
{
    if (state_.Busy)
        return;
    SelectTool(tool);
}

// Ignored during a run. Hides the drive panel and the button bar; choosing a tool later brings the
// bar back through ApplyToolTexts.
void TDeleteDuplicatesForm::AdvancedButtonClick()
{
    if (state_.Busy)
        return;
    panDrive->hide();
    panButtonBar->hide();
    pages->setCurrentIndex(piAdvanced);
}

// Replaces any scan already registered for the tool.
void TDeleteDuplicatesForm::SetToolScan(int32_t tool, ToolScan scan) { toolScans_[tool] = std::move(scan); }

void TDeleteDuplicatesForm::SetFileScanTools()
{
    // The three file-duplicate tools share one check and one work, differing only in the tool
    // number the check receives.
    for (int32_t tool : {soBasic, soMusic, soPicture}) {
        SetToolScan(tool, {[this, tool] { return CheckFileScan(tool); },
                           [this] {
                               // Pause waits for the folder count: the walk shows it when the count is done.
                               run_->ShowPauseButton(false);
                               // Walks the ticked folders in drives_ with the tool's criteria,
                               // reporting through run_.
                               ScanSelectedFolders(state_, criteria_, drives_, *run_);
                           }});
    }
}

// Validates the tool's criteria page. An empty error text means the input is valid; then ScanCase
// is taken from the page's chosen mode.
bool TDeleteDuplicatesForm::CheckFileScan(int32_t tool)
{
    const CriteriaPage& page = criteria_.PageOf(tool);
    std::string error = FileScanInputError(tool, page, state_.FilterList, SettingsFile());
    if (!error.empty()) {
        Dialogs().MessageBox(error, kInputErrorCaption, MsgKind::Warning);
        return false;
    }
    state_.ScanCase = page.ScanCaseOfMode();
    return true;
}

void TDeleteDuplicatesForm::ScanNowButtonClick()
{
    const int32_t tool = state_.ScanObject;
    auto entry = toolScans_.find(tool);
    // Does nothing during a run, or when the current tool has no registered work.
    if (state_.Busy || entry == toolScans_.end() || !entry->second.work)
        return;
    const ToolScan scan = entry->second; // a copy: the work may set tools up again
    // The file tools need at least one ticked drive or folder before their check runs.
    if ((tool == soBasic || tool == soMusic || tool == soPicture) && !drives_.AnyTicked()) {
        Dialogs().MessageBox(kNoFolderTickedText, kInputErrorCaption, MsgKind::Warning);
        return;
    }
    // Reset before the check, so a check such as CheckFileScan can set it; a tool whose check
    // leaves it alone scans with case 0.
    state_.ScanCase = 0;
    if (scan.check && !scan.check())
        return;
    // Pulverizer, Sync and Excel do not use the result list columns.
    if (tool != soPulverizer && tool != soSync && tool != soExcel) {
        std::vector<ColumnSpec> columns = resultColumns_;
        AdjustColumnsToScanCase(columns, state_.ScanCase);
        SetResultColumns(columns);
    }
    // The lambda runs before RunWhileBusy returns, so capturing locals by reference is fine here.
    RunWhileBusy([&] {
        // Sync does its own page handling and skips the scanning page, the timer and the result
        // view.
        if (tool == soSync) {
            scan.work();
            return;
        }
        ShowRunPage(pgScanning);
        state_.ScanStartTime = DateTimeNow();
        ProgressTimer->start();
        remaining_.Start();
        ClearResults();
        resultPage->model->RowsChanged();

        scan.work();

        run_->SetScanMessage({});
        ProgressTimer->stop();
        // Only a run that ended without a stop request counts as finished; a stopped run keeps its
        // stop state.
        if (state_.RunState == rsRunning)
            state_.RunState = rsFinished;
        ShowRunEnd(tool);
    });
}

// Picks the page shown after a run. Excel goes back to its criteria through FinishButtonClick, the
// pulverizer goes to the finish page, and every other tool builds its result rows first.
void TDeleteDuplicatesForm::ShowRunEnd(int32_t tool)
{
    switch (tool) {
    case soExcel: // its results have a window of their own
        FinishButtonClick();
        break;
    case soPulverizer: ShowRunPage(pgFinish); break;
    default: {
        // Sorting a large result and copying it for the log take a while:
        // the window goes on answering meanwhile (the run is still busy,
        // so nothing else touches the results).
        run_->ShowPauseButton(false);
        ResultSummary summary;
        const bool autoLog = ProgramInfo().AutoLog;
        run_->RunAside([&] { summary = BuildResultRows(state_, autoLog); });
        resultPage->model->RowsChanged();
        if (summary.built)
            resultPage->labStatus->setText(QString::fromStdString(summary.text));
        // Junk rows come ticked: the box says so.
        if (state_.Results && !state_.Results->KeepsFirstMember() && state_.SelectedCount > 0)
            resultPage->chkSelectAll->setChecked(true);
        // An empty result goes straight to the finish page.
        ShowRunPage(state_.ResultRows.empty() ? pgFinish : pgResult);
        break;
    }
    }
}

// Stop during a scan only sets flags for the running loop to notice, and hides Pause. Stop during
// removal also switches to the finish page at once.
void TDeleteDuplicatesForm::StopButtonClick()
{
    if (state_.PageState == pgScanning) {
        PauseButton->hide();
        state_.PauseState = psStopped;
        state_.RunState = rsStopRequested;
    } else if (state_.PageState == pgRemoving) {
        state_.RunState = rsStopDuringRemoval;
        ShowRunPage(pgFinish);
    }
}

// Toggles between paused and running. When the run is stopped neither branch applies, and only the
// picture is cleared.
void TDeleteDuplicatesForm::PauseButtonClick()
{
    PauseButton->ClearPicture();
    if (state_.PauseState == psRunning) {
        state_.PauseState = psPaused;
        scanPage->imgSearching->hide();
        ProgressTimer->stop();
        // Pause holds the remaining-time estimate; on resume the timer brings back elapsed and
        // remaining updates.
        remaining_.Pause(); // the last estimate stays on screen
        PauseButton->SetPictures(8, 9);
    } else if (state_.PauseState == psPaused) {
        state_.PauseState = psRunning;
        scanPage->imgSearching->show();
        ProgressTimer->start();
        PauseButton->SetPictures(6, 7);
    }
}

// Timer tick: refreshes the group and file counts (not for the pulverizer), the elapsed time, and
// the remaining-time estimate.
void TDeleteDuplicatesForm::UpdateScanProgress()
{
    if (state_.ScanObject != soPulverizer) {
        // The matching keeps these counts up to date, so reading them is O(1).
        const ResultCounts found = state_.Results ? state_.Results->RunningCounts() : ResultCounts{};
        scanPage->labGroups->setText(QString::number(found.groups));
        scanPage->labFiles->setText(QString::number(found.members));
    }
    DateTime now = DateTimeNow();
    scanPage->labElapsed->setText(QString::fromStdString(ElapsedText(state_.ScanStartTime, now)));
    // The estimate uses the steady clock, which clock changes cannot move; elapsed time is
    // measured from ScanStartTime with DateTimeNow.
    const int64_t steadyMillis =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    // Sample returns no value while it has no estimate, and the label then keeps its last text.
    if (auto remaining = remaining_.Sample(steadyMillis, run_->GaugeMaximum(), run_->GaugePosition()))
        scanPage->labRemaining->setText(QString::fromStdString(*remaining));
}

} // namespace kvl
