/*
 * Implements the History dialog with three tabs: saved scan logs filtered by date and object, the
 * remove history (an index of folders that can switch to the list of files moved from one of
 * them), and deleted bookmarks filtered by date. Listing, deleting and ticking run on the UI
 * thread. Reading a scan log back and restoring moved files run on a QThread, one task at a time;
 * the worker writes done_, finished_ and its results while a 50 ms timer polls them and ends the
 * task. A disabled button panel marks the busy state and blocks new tasks and closing. A log that
 * was read is handed to onReopened_, and the dialog then accepts.
 */
#include "history/ui/HistoryForm.h"

#include "core/Dialogs.h"
#include "core/TextHelpers.h"
#include "history/RestoreFiles.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <sys/stat.h>
#include <thread>

namespace kvl {

namespace {

const char* const kError = "Error";
const char* const kConfirm = "Confirm";
// 1048576 bytes (1 MiB): logs above this size ask for confirmation before they are read.
constexpr int64_t kAskAbove = 1048576;

QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QString& text) { return text.toStdString(); }

struct Column {
    const char* caption;
    int width; // -1: the view's default
    bool centred;
};

void SetColumns(QTreeWidget* list, std::initializer_list<Column> columns)
{
    QStringList captions;
    for (const Column& c : columns)
        captions << c.caption;
    list->setColumnCount(int(columns.size()));
    list->setHeaderLabels(captions);
    int i = 0;
    for (const Column& c : columns) {
        if (c.width >= 0)
            list->setColumnWidth(i, c.width);
        // A width of 0 hides the column, as with the bookmark list's ID column.
        list->setColumnHidden(i, c.width == 0);
        // AddRow copies this header alignment into each cell, so it must be set before rows are
        // added.
        list->headerItem()->setTextAlignment(i, c.centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        ++i;
    }
}

QTreeWidget* MakeList(const char* name, QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setAllColumnsShowFocus(true);
    list->header()->setSectionsClickable(true);
    list->header()->setStretchLastSection(false);
    list->setStyleSheet("QTreeView::item { border-right: 1px solid #D8D8D8; border-bottom: 1px solid #D8D8D8; }");
    return list;
}

// A row: caption, cells, unticked; centred where its column is.
QTreeWidgetItem* AddRow(QTreeWidget* list, const QStringList& cells)
{
    auto* item = new QTreeWidgetItem(list, cells);
    // Column 0 carries the tick box that Delete, Resume and Select All read and set.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    for (int i = 0; i < cells.size(); ++i)
        item->setTextAlignment(i, Qt::Alignment(list->headerItem()->textAlignment(i)));
    return item;
}

QDateEdit* MakePicker(const char* name, QWidget* parent)
{
    auto* picker = new QDateEdit(parent);
    picker->setObjectName(name);
    picker->setDisplayFormat("yyyy-MM-dd");
    picker->setCalendarPopup(true);
    return picker;
}

// The picker's date at its fixed time of day.
DateTime PickerTime(const QDateEdit* picker, int hour, int minute, int second)
{
    // The picker's local date combined with the given time of day, taken as seconds since the
    // epoch.
    return DateTimeFromParts(QDateTime(picker->date(), QTime(hour, minute, second)).toSecsSinceEpoch(), 0);
}

bool FileExists(const std::string& path)
{
    struct stat st { };
    // Only regular files count, so a folder of that name reads as absent.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int64_t FileSize(const std::string& path)
{
    struct stat st { };
    // -1 when stat fails.
    return ::stat(path.c_str(), &st) == 0 ? int64_t(st.st_size) : -1;
}

void Warn(const char* text) { Dialogs().MessageBox(text, kError, MsgKind::Warning); }

} // namespace

THistoryForm::THistoryForm(std::string logsFolder, std::function<void(ReopenedScan&)> onReopened, QWidget* parent)
    : QDialog(parent), logs_(std::move(logsFolder)), onReopened_(std::move(onReopened))
{
    setObjectName("THistoryForm");
    setWindowTitle("History");
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    setFixedSize(650, 439);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(5, 5, 5, 5);

    pgcHistory = new QTabWidget(this);
    pgcHistory->setObjectName("pgcHistory");
    outer->addWidget(pgcHistory, 1);

    // Scan History.
    tabScanHistory = new QWidget;
    tabScanHistory->setObjectName("tabScanHistory");
    auto* scanLayout = new QVBoxLayout(tabScanHistory);
    lstvScan = MakeList("lstvScan", tabScanHistory);
    // Dates and object names get the room they need to show whole.
    SetColumns(lstvScan, {{"No", 45, false},
                          {"Date", 135, true},
                          {"Scan Object", 115, true},
                          {"Scan Mode", 150, false},
                          {"Group", 50, true},
                          {"Count", 50, true},
                          {"Size", 65, true}});
    scanLayout->addWidget(lstvScan, 1);
    auto* scanBar = new QHBoxLayout;
    dayBeg = MakePicker("dayBeg", tabScanHistory);
    dayEnd = MakePicker("dayEnd", tabScanHistory);
    cmbObject = new QComboBox(tabScanHistory);
    cmbObject->setObjectName("cmbObject");
    // The item order matters, since the index is passed to ScanObjectFilterOfItem.
    cmbObject->addItems({"All", "Basic", "Outlook - Email", "Outlook - Contacts", "Music", "Picture", "Bookmark"});
    cmbObject->setEditable(false);
    chkSelectAll = new QCheckBox("Select All", tabScanHistory);
    chkSelectAll->setObjectName("chkSelectAll");
    scanBar->addWidget(new QLabel("Date:"));
    scanBar->addWidget(dayBeg);
    scanBar->addWidget(new QLabel("-"));
    scanBar->addWidget(dayEnd);
    scanBar->addSpacing(12);
    scanBar->addWidget(new QLabel("Scan Object:"));
    scanBar->addWidget(cmbObject);
    scanBar->addStretch(1);
    scanBar->addWidget(chkSelectAll);
    scanLayout->addLayout(scanBar);
    pgcHistory->addTab(tabScanHistory, "Scan History");

    // Remove History.
    tabRemove = new QWidget;
    tabRemove->setObjectName("tabRemove");
    auto* removeLayout = new QVBoxLayout(tabRemove);
    // No columns are set here; ListRemoveIndex and ListRemoveRecord rebuild them for whichever
    // view the list shows.
    lstvRemove = MakeList("lstvRemove", tabRemove);
    removeLayout->addWidget(lstvRemove, 1);
    auto* fileBar = new QHBoxLayout;
    edtFile = new QLineEdit(tabRemove);
    edtFile->setObjectName("edtFile");
    sbtnOpen = new QToolButton(tabRemove);
    sbtnOpen->setObjectName("sbtnOpen");
    sbtnOpen->setText("...");
    sbtnOpen->setAutoRaise(true);
    sbtnOpen->setToolTip("Chick me to open a file");
    fileBar->addWidget(new QLabel("Log File:"));
    fileBar->addWidget(edtFile, 1);
    fileBar->addWidget(sbtnOpen);
    removeLayout->addLayout(fileBar);
    auto* tickBar = new QHBoxLayout;
    chkSelectAllFile = new QCheckBox("Select All", tabRemove);
    chkSelectAllFile->setObjectName("chkSelectAllFile");
    chkNoReplace = new QCheckBox("Don't replace the existing file", tabRemove);
    chkNoReplace->setObjectName("chkNoReplace");
    // The default keeps an existing file at the restore target.
    chkNoReplace->setChecked(true);
    tickBar->addWidget(chkNoReplace);
    tickBar->addStretch(1);
    tickBar->addWidget(chkSelectAllFile);
    removeLayout->addLayout(tickBar);
    pgcHistory->addTab(tabRemove, "Remove History");

    // Bookmark Delete History.
    tabBookmark = new QWidget;
    tabBookmark->setObjectName("tabBookmark");
    auto* bookmarkLayout = new QVBoxLayout(tabBookmark);
    lstvBookmark = MakeList("lstvBookmark", tabBookmark);
    // The hidden ID column keeps the entry number apart from No, which column sorting renumbers;
    // Delete reads the ID column.
    SetColumns(lstvBookmark, {{"No", 45, false},
                              {"Delete time", 135, true},
                              {"Browser", 80, true},
                              {"Bookmark name", 160, false},
                              {"Bookmark URL", 165, true},
                              {"ID", 0, false}});
    bookmarkLayout->addWidget(lstvBookmark, 1);
    auto* bookmarkBar = new QHBoxLayout;
    dayBegBM = MakePicker("dayBegBM", tabBookmark);
    dayEndBM = MakePicker("dayEndBM", tabBookmark);
    chkSelectAllBM = new QCheckBox("Select All", tabBookmark);
    chkSelectAllBM->setObjectName("chkSelectAllBM");
    bookmarkBar->addWidget(new QLabel("Date:"));
    bookmarkBar->addWidget(dayBegBM);
    bookmarkBar->addWidget(new QLabel("-"));
    bookmarkBar->addWidget(dayEndBM);
    bookmarkBar->addStretch(1);
    bookmarkBar->addWidget(chkSelectAllBM);
    bookmarkLayout->addLayout(bookmarkBar);
    pgcHistory->addTab(tabBookmark, "Bookmark Delete History");

    // The bottom: progress above the buttons.
    pBar = new QProgressBar(this);
    pBar->setObjectName("pBar");
    pBar->setFixedHeight(10);
    pBar->setTextVisible(false);
    // Shown only while a task runs.
    pBar->hide();
    outer->addWidget(pBar);
    panRight = new QWidget(this);
    panRight->setObjectName("panRight");
    auto* buttons = new QHBoxLayout(panRight);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch(1);
    auto button = [&](const char* name, const char* text) {
        auto* b = new QPushButton(text, panRight);
        b->setObjectName(name);
        b->setFixedSize(89, 28);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    BtnFind = button("BtnFind", "&Find");
    BtnRead = button("BtnRead", "&Read");
    BtnDelete = button("BtnDelete", "&Delete");
    BtnCancel = button("BtnCancel", "&Cancel");
    outer->addWidget(panRight);

    connect(pgcHistory, &QTabWidget::currentChanged, this, [this] { pgcHistoryChange(); });
    connect(BtnFind, &QPushButton::clicked, this, [this] { BtnFindClick(); });
    connect(BtnRead, &QPushButton::clicked, this, [this] { BtnReadClick(); });
    connect(BtnDelete, &QPushButton::clicked, this, [this] { BtnDeleteClick(); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { BtnCancelClick(); });
    // One handler serves all three boxes; the box tells it which list to tick.
    for (QCheckBox* box : {chkSelectAll, chkSelectAllFile, chkSelectAllBM})
        connect(box, &QCheckBox::clicked, this, [this, box] { chkSelectAllClick(box); });
    // Header clicks of all three lists go to one sort handler, which is given the list.
    for (QTreeWidget* list : {lstvScan, lstvRemove, lstvBookmark})
        connect(list->header(), &QHeaderView::sectionClicked, this,
                [this, list](int column) { lstvScanColumnClick(list, column); });
    connect(lstvScan, &QTreeWidget::itemDoubleClicked, this, [this] { BtnReadClick(); });
    // On the bookmark tab BtnReadClick does nothing, so this double click has no effect.
    connect(lstvBookmark, &QTreeWidget::itemDoubleClicked, this, [this] { BtnReadClick(); });
    connect(lstvRemove, &QTreeWidget::itemClicked, this, [this] { lstvRemoveClick(); });
    // A single click copies the folder's log path into edtFile, and a double click also reads it.
    connect(lstvRemove, &QTreeWidget::itemDoubleClicked, this, [this] { lstvRemoveDblClick(); });
    connect(sbtnOpen, &QToolButton::clicked, this, [this] { sbtnOpenClick(); });

    // Started only by StartReopen and StartRestore, and stopped in FinishTask.
    poll_ = new QTimer(this);
    poll_->setInterval(50);
    connect(poll_, &QTimer::timeout, this, [this] { PollTask(); });
}

THistoryForm::~THistoryForm()
{
    // Joins a still-running worker before the members it writes are destroyed.
    if (thread_) {
        thread_->wait();
        delete thread_;
    }
}

void THistoryForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormShow runs only on the first show; later shows keep the dates and lists as they were.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void THistoryForm::FormShow()
{
    const QDate today = QDate::currentDate();
    dayEnd->setDate(today);
    dayEndBM->setDate(today);
    // Both tabs start with the last ten days up to today.
    dayBeg->setDate(today.addDays(-10));
    dayBegBM->setDate(today.addDays(-10));
    pgcHistory->setCurrentWidget(tabScanHistory);
    ListScanLogs();
    ListRemoveIndex();
    ListBookmarkHistory();
}

void THistoryForm::pgcHistoryChange()
{
    QWidget* tab = pgcHistory->currentWidget();
    // Delete reads Resume only while the remove list shows a record's files.
    BtnDelete->setText(tab == tabRemove && RemoveViewMode == 1 ? "&Resume" : "&Delete");
    BtnRead->setText(tab == tabBookmark ? "&Resume" : "&Read");
    // Read is disabled on the bookmark tab, where there is nothing to read.
    BtnRead->setEnabled(tab != tabBookmark);
}

void THistoryForm::ListScanLogs()
{
    // Pickers keep their own time of day when their dates are exchanged.
    if (dayBeg->date() > dayEnd->date()) {
        const QDate begin = dayBeg->date();
        dayBeg->setDate(dayEnd->date());
        dayEnd->setDate(begin);
    }
    std::string begin, end;
    // The range runs from 00:00:01 on the first day to 23:59:59 on the last; ScanLogRange turns it
    // into the begin and end strings that ListScanLogs filters by.
    ScanLogRange(PickerTime(dayBeg, 0, 0, 1), PickerTime(dayEnd, 23, 59, 59), begin, end);
    lstvScan->clear();
    for (const ScanLogEntry& e :
         kvl::ListScanLogs(logs_, begin, end, ScanObjectFilterOfItem(cmbObject->currentIndex()))) {
        QTreeWidgetItem* item =
            AddRow(lstvScan, {QString::number(e.number), Q(e.date), Q(e.objectText), Q(e.modeText),
                              QString::number(e.groupCount), QString::number(e.unitCount), Q(e.sizeText)});
        // Column 6 (Size) is drawn in dark green.
        item->setForeground(6, QColor(Qt::darkGreen));
    }
}

void THistoryForm::ListRemoveIndex()
{
    // Mode 0 is the index of remove operations. The same list also shows a record's files, so the
    // columns are rebuilt each time.
    RemoveViewMode = 0;
    lstvRemove->clear();
    SetColumns(
        lstvRemove,
        {{"No", 50, false}, {"Operating Time", 135, false}, {"Scan object", 80, false}, {"Remove Folder", 330, false}});
    int n = 0;
    for (const RemoveIndexEntry& e : kvl::ListRemoveIndex(logs_)) {
        // Column 3 holds the folder that Delete and lstvRemoveClick read.
        QTreeWidgetItem* item = AddRow(lstvRemove, {QString::number(++n), Q(e.time), Q(e.objectText), Q(e.folder)});
        item->setForeground(3, QColor(Qt::darkGreen));
    }
    BtnDelete->setText("&Delete");
}

void THistoryForm::ListRemoveRecord(const std::string& path)
{
    // Mode 1 makes Delete act as Resume and disables the click and double-click handlers.
    RemoveViewMode = 1;
    lstvRemove->clear();
    SetColumns(lstvRemove, {{"No", 50, false},
                            {"Source file name", 240, false},
                            {"Destination file name", 240, false},
                            {"Size", 70, true}});
    int n = 0;
    for (const RemovedFile& f : kvl::ListRemoveRecord(path)) {
        QTreeWidgetItem* item =
            AddRow(lstvRemove, {QString::number(++n), Q(f.from), Q(f.to), Q(SizeText(MovedCopySize(f.to)))});
        item->setForeground(3, QColor(Qt::darkGreen));
    }
    BtnDelete->setText("&Resume");
}

void THistoryForm::ListBookmarkHistory()
{
    if (dayBegBM->date() > dayEndBM->date()) {
        const QDate begin = dayBegBM->date();
        dayBegBM->setDate(dayEndBM->date());
        dayEndBM->setDate(begin);
    }
    lstvBookmark->clear();
    for (const DeletedBookmarkEntry& e :
         kvl::ListBookmarkHistory(logs_, PickerTime(dayBegBM, 0, 0, 0), PickerTime(dayEndBM, 23, 59, 59)))
        AddRow(lstvBookmark, {QString::number(e.number), Q(e.time), Q(e.browserText), Q(e.name), Q(e.url),
                              QString::number(e.number)});
}

QTreeWidget* THistoryForm::ActiveList() const
{
    QWidget* tab = pgcHistory->currentWidget();
    // Any tab other than the first two counts as the bookmark tab.
    return tab == tabScanHistory ? lstvScan : tab == tabRemove ? lstvRemove : lstvBookmark;
}

bool THistoryForm::AnyTicked(QTreeWidget* list) const
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->checkState(0) == Qt::Checked)
            return true;
    return false;
}

void THistoryForm::BtnFindClick()
{
    QWidget* tab = pgcHistory->currentWidget();
    if (tab == tabScanHistory) {
        chkSelectAll->setChecked(false);
        ListScanLogs();
    } else if (tab == tabRemove) {
        chkSelectAllFile->setChecked(false);
        ListRemoveIndex();
    } else {
        chkSelectAllBM->setChecked(false);
        ListBookmarkHistory();
    }
}

void THistoryForm::BtnReadClick()
{
    QWidget* tab = pgcHistory->currentWidget();
    if (tab == tabScanHistory) {
        QTreeWidgetItem* row = lstvScan->currentItem();
        // A selected row is needed; ticks alone don't choose the log to read.
        if (lstvScan->topLevelItemCount() == 0 || !row || !row->isSelected()) {
            Warn("Please choose the log file to read.");
            return;
        }
        if (Busy())
            return;
        // The log file is found from the date text in column 1.
        const std::string path = ScanLogPathOfDate(logs_, S(row->text(1)));
        // A missing file gives -1 here, and the existence check below then returns before the size
        // is used.
        const int64_t size = FileSize(path);
        if (!FileExists(path)) {
            Warn("The log file does not exist.");
            ListScanLogs();
            return;
        }
        if (size > kAskAbove &&
            Dialogs().MessageBox("This log file is larger than 1M. It will take a longer time to read it, are you "
                                 "sure to execute it?",
                                 kConfirm, MsgKind::Question, MsgButtons::YesNo) != MsgResult::Yes)
            return;
        // The bar's maximum is the Count column (the unit count), at least 1. StartReopen keeps
        // it, and PollTask clips progress values past it.
        pBar->setMaximum(std::max(1, row->text(5).toInt()));
        StartReopen(path);
    } else if (tab == tabRemove) {
        const std::string path = S(edtFile->text().trimmed());
        if (path.empty()) {
            Warn("Please choose the log file to read.");
        } else if (!FileExists(path)) {
            Warn("The log file does not exist.");
        } else if (path.size() < 4 || S(Q(path.substr(path.size() - 4)).toLower()) != ".ini") {
            Warn("The log file error.");
        } else {
            // Switches the list to mode 1, showing that record's files.
            ListRemoveRecord(path);
        }
    }
}

void THistoryForm::BtnDeleteClick()
{
    QWidget* tab = pgcHistory->currentWidget();
    QTreeWidget* list = ActiveList();
    if (list->topLevelItemCount() == 0)
        return;
    if (tab == tabScanHistory) {
        std::vector<std::string> paths;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (QTreeWidgetItem* row = list->topLevelItem(i); row->checkState(0) == Qt::Checked) {
                const std::string path = ScanLogPathOfDate(logs_, S(row->text(1)));
                if (FileExists(path))
                    paths.push_back(path);
            }
        if (paths.empty())
            return;
        if (Dialogs().MessageBox("Are you sure to delete the selected the log file?", kConfirm, MsgKind::Question,
                                 MsgButtons::YesNo) != MsgResult::Yes)
            return;
        DeleteScanLogs(paths);
        ListScanLogs();
    } else if (tab == tabRemove && RemoveViewMode == 0) {
        std::vector<std::string> folders;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->checkState(0) == Qt::Checked)
                folders.push_back(S(list->topLevelItem(i)->text(3)));
        if (folders.empty()) {
            Warn("Please choose the log to delete.");
            return;
        }
        DeleteRemoveEntries(logs_, folders);
        ListRemoveIndex();
    } else if (tab == tabRemove) {
        if (!AnyTicked(list)) {
            Warn("Please choose the file to resume.");
            return;
        }
        if (!Busy())
            StartRestore();
    } else {
        std::vector<int> ids;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->checkState(0) == Qt::Checked)
                ids.push_back(list->topLevelItem(i)->text(5).toInt());
        if (ids.empty()) {
            Warn("Please choose the bookmark to delete.");
            return;
        }
        DeleteBookmarkEntries(logs_, ids);
        ListBookmarkHistory();
    }
}

void THistoryForm::BtnCancelClick() { close(); }

void THistoryForm::chkSelectAllClick(QCheckBox* box)
{
    QTreeWidget* list = box == chkSelectAll ? lstvScan : box == chkSelectAllFile ? lstvRemove : lstvBookmark;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        list->topLevelItem(i)->setCheckState(0, box->isChecked() ? Qt::Checked : Qt::Unchecked);
}

void THistoryForm::lstvScanColumnClick(QTreeWidget* list, int column)
{
    std::vector<QTreeWidgetItem*> rows;
    // Items are taken out and added back, so the same item objects survive and pointers to them,
    // such as those in restoreRows_, still point at them.
    while (list->topLevelItemCount() > 0)
        rows.push_back(list->takeTopLevelItem(0));
    // Every click sorts in ascending order; the stable sort keeps the previous order of equal
    // keys.
    std::stable_sort(rows.begin(), rows.end(), [column](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        if (column == 0)
            return a->text(0).toLongLong() < b->text(0).toLongLong();
        return a->text(column).compare(b->text(column), Qt::CaseInsensitive) < 0;
    });
    int n = 0;
    for (QTreeWidgetItem* row : rows) {
        list->addTopLevelItem(row);
        // No is rewritten to 1..n in the new order, so sorting by column 0 afterwards keeps the
        // shown order.
        row->setText(0, QString::number(++n));
    }
}

void THistoryForm::lstvRemoveClick()
{
    QTreeWidgetItem* row = lstvRemove->currentItem();
    // Only in index mode, with a selected row: the path is the folder plus FileRemove.ini.
    if (RemoveViewMode == 0 && row && row->isSelected())
        edtFile->setText(row->text(3) + "FileRemove.ini");
}

void THistoryForm::lstvRemoveDblClick()
{
    if (RemoveViewMode != 0)
        return;
    // Fills the path, then reads it, which switches the list to that record.
    lstvRemoveClick();
    BtnReadClick();
}

void THistoryForm::sbtnOpenClick()
{
    const std::string path =
        Dialogs().OpenFileName("Open", "Remove History (FileRemove*.ini)", S(edtFile->text().trimmed()));
    // An empty path means the dialog was cancelled.
    if (path.empty())
        return;
    edtFile->setText(Q(path));
    BtnReadClick();
}

// The disabled button panel is the busy flag itself.
bool THistoryForm::Busy() const { return !panRight->isEnabled(); }

void THistoryForm::EnterBusy(int maximum)
{
    pBar->setMaximum(std::max(1, maximum));
    pBar->setValue(0);
    pBar->show();
    panRight->setEnabled(false);
    // done_ and finished_ are reset before the worker starts, because PollTask reads them from its
    // first tick.
    done_ = 0;
    finished_ = false;
}

void THistoryForm::LeaveBusy()
{
    pBar->setValue(0);
    pBar->hide();
    panRight->setEnabled(true);
}

void THistoryForm::StartReopen(const std::string& path)
{
    // Passes the current maximum, the one BtnReadClick set, so EnterBusy keeps it.
    EnterBusy(pBar->maximum());
    reopening_ = true;
    // Cleared on the UI thread before the worker starts writing into it.
    reopened_ = ReopenedScan{};
    thread_ = QThread::create([this, path] {
        std::string error;
        // The worker reports the number of members read so far through done_.
        if (!ReopenScanLog(path, reopened_, error, [this](int64_t n) { done_ = n; }))
            reopened_ = ReopenedScan{};
        // Set last, so PollTask ends the task only after the result is complete.
        finished_ = true;
    });
    thread_->start();
    poll_->start();
}

void THistoryForm::StartRestore()
{
    // Rows and file pairs are copied on the UI thread so the worker never touches widgets;
    // restoreRows_ keeps the items so statuses can be written back.
    restoreRows_.clear();
    restoreFiles_.clear();
    std::vector<bool> ticked;
    for (int i = 0; i < lstvRemove->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = lstvRemove->topLevelItem(i);
        restoreRows_.push_back(row);
        restoreFiles_.push_back({S(row->text(1)), S(row->text(2))});
        ticked.push_back(row->checkState(0) == Qt::Checked);
    }
    // Sized before the worker starts; the worker writes each index once, and only the UI thread
    // reads it.
    statuses_.assign(restoreRows_.size(), {});
    shownStatuses_ = 0;
    // Column 3's header becomes Status, since the statuses are written into that column.
    lstvRemove->headerItem()->setText(3, "Status");
    EnterBusy(int(restoreRows_.size()));
    reopening_ = false;
    // Read once here, so changing the box during the restore has no effect.
    const bool noReplace = chkNoReplace->isChecked();
    thread_ = QThread::create([this, ticked, noReplace] {
        for (size_t i = 0; i < restoreFiles_.size(); ++i) {
            // Unticked rows keep an empty status but still count toward done_.
            if (ticked[i])
                statuses_[i] = RestoreMovedFile(restoreFiles_[i], noReplace);
            // The release store pairs with the acquire load in PollTask, so every status below
            // done_ is visible to the UI thread.
            done_.store(int64_t(i + 1), std::memory_order_release);
        }
        finished_ = true;
    });
    thread_->start();
    poll_->start();
}

void THistoryForm::PollTask()
{
    const int64_t done = done_.load(std::memory_order_acquire);
    pBar->setValue(int(std::min<int64_t>(done, pBar->maximum())));
    // Statuses are shown as they arrive during a restore; a reopen only moves the bar.
    if (!reopening_)
        for (; shownStatuses_ < size_t(done) && shownStatuses_ < statuses_.size(); ++shownStatuses_)
            if (!statuses_[shownStatuses_].empty())
                restoreRows_[shownStatuses_]->setText(3, Q(statuses_[shownStatuses_]));
    if (finished_)
        FinishTask();
}

void THistoryForm::FinishTask()
{
    // The timer is stopped first so no further poll runs; after wait the worker's writes are all
    // complete.
    poll_->stop();
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    if (!reopening_) {
        // Shows any statuses that arrived after the last poll.
        for (; shownStatuses_ < statuses_.size(); ++shownStatuses_)
            if (!statuses_[shownStatuses_].empty())
                restoreRows_[shownStatuses_]->setText(3, Q(statuses_[shownStatuses_]));
        LeaveBusy();
        return;
    }
    // The main window takes the rows; this window's work is done.
    if (onReopened_)
        onReopened_(reopened_);
    reopened_ = ReopenedScan{};
    LeaveBusy();
    // Buttons are enabled again, and the dialog closes with an accepted result.
    accept();
}

void THistoryForm::WaitForTask()
{
    // Runs until FinishTask clears thread_. Each round handles events for up to 20 ms and sleeps 5
    // ms while the task is still running.
    while (thread_) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (thread_ && finished_)
            FinishTask();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void THistoryForm::closeEvent(QCloseEvent* event)
{
    // While a task runs, closing is refused with a message.
    if (Busy()) {
        Dialogs().MessageBox("Data is being read, can not out!", kError, MsgKind::Information);
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void THistoryForm::reject()
{
    // Escape reaches reject rather than closeEvent, so the same block is needed here.
    if (Busy()) {
        Dialogs().MessageBox("Data is being read, can not out!", kError, MsgKind::Information);
        return;
    }
    QDialog::reject();
}

} // namespace kvl
