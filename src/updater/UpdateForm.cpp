/*
 * Runs the standalone updater window. Once shown, it downloads the update description and the main
 * program's package, verifies the package's signature, unpacks it and checks its MD5. It then
 * stops the running main program and installs the new file. Run works synchronously while the
 * downloader serves events, so progress callbacks update the gauge and file list, and Close can
 * arrive mid-run. running_, AbortRequested and the Update button's enabled state coordinate such a
 * close with the unwinding run.
 */
#include "updater/UpdateForm.h"

#include "common/Digest.h"
#include "common/Inflate.h"
#include "core/Dialogs.h"
#include "platform/AppPaths.h"
#include "platform/FileFacts.h"
#include "update/PackageSignature.h"
#include "update/ProcessControl.h"
#include "update/ProgramInstall.h"
#include "update/UpdateInfo.h"
#include "update/UpdateSettings.h"
#include "widgets/ButtonSkin.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>

namespace kvl {

namespace {

// Draws the side picture: a solid background with the product mark and a two-line caption.
QPixmap UpdaterPicture()
{
    QPixmap pm(115, 230);
    pm.fill(QColor(0x1F, 0x4E, 0x8C));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    DrawProductMark(p, QRectF(18, 30, 80, 80));
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPixelSize(16);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(0, 130, 115, 60), Qt::AlignCenter, "Kelvane\nUpdate");
    return pm;
}

} // namespace

TfrmUpdate::TfrmUpdate(UpdaterContext context, QWidget* parent) : QWidget(parent), context_(std::move(context))
{
    setObjectName("frmUpdate");
    setWindowTitle("Kelvane Update");
    setWindowFlags(Qt::Window | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(434, 273);

    auto* row = new QHBoxLayout(this);
    auto* picture = new QLabel(this);
    picture->setObjectName("imgUpdate");
    picture->setPixmap(UpdaterPicture());
    picture->setFixedSize(115, 230);
    row->addWidget(picture, 0, Qt::AlignTop);

    auto* right = new QVBoxLayout();
    lstvFile = new QTreeWidget(this);
    lstvFile->setObjectName("lstvFile");
    lstvFile->setRootIsDecorated(false);
    lstvFile->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstvFile->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstvFile->setHeaderLabels({"File Name", "Downloads"});
    lstvFile->setColumnWidth(0, 188);
    lstvFile->setColumnWidth(1, 80);
    lstvFile->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    right->addWidget(lstvFile, 1);

    PB_Whole = new QProgressBar(this);
    PB_Whole->setObjectName("PB_Whole");
    PB_Whole->setTextVisible(false);
    PB_Whole->setStyleSheet("QProgressBar::chunk { background-color: #008040; }"); // colour value 4227072
    right->addWidget(PB_Whole);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    btnUpdate = new QPushButton("Update", this);
    btnUpdate->setObjectName("btnUpdate");
    btnCancel = new QPushButton("Close", this);
    btnCancel->setObjectName("btnCancel");
    for (QPushButton* b : {btnUpdate, btnCancel}) {
        b->setFixedSize(97, 30);
        buttons->addWidget(b);
    }
    right->addLayout(buttons);
    row->addLayout(right, 1);

    connect(btnUpdate, &QPushButton::clicked, this, &TfrmUpdate::btnUpdateClick);
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::close);

    // The updater waits up to 30 s for the next byte, against 5 s in the main program's check.
    downloader_.limits.stallMs = 30000;
    downloader_.onBegin = [this](int64_t total) {
        // An announced size that fits in an int becomes the gauge's range, e.g. 5000 bytes gives
        // 0..5000. An unknown or huge size ends with range 0..1, which onProgress treats as no
        // gauge.
        PB_Whole->setRange(0, total > 0 && total < INT32_MAX ? int(total) : 0);
        if (total <= 0)
            PB_Whole->setMaximum(1); // no size announced: the gauge shows no progress
        PB_Whole->setValue(0);
    };
    downloader_.onProgress = [this](int64_t received) {
        // The abort flag is checked on every chunk, so a close that arrives while bytes are
        // flowing ends the transfer.
        if (AbortRequested)
            downloader_.Abort();
        if (PB_Whole->maximum() > 1)
            PB_Whole->setValue(int(std::min<int64_t>(received, PB_Whole->maximum())));
        // Only the newest row added by AddRow shows the count; before any row exists there is no
        // item and nothing is written.
        if (QTreeWidgetItem* item = lstvFile->topLevelItem(ProgressRow))
            item->setText(1, DownloadCountText(received));
    };

    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QString TfrmUpdate::DownloadCountText(int64_t bytes)
{
    // Counts whole kilobytes by integer division: 1023 gives "1023 B" and 1536 gives "1 KB".
    return bytes < 1024 ? QString("%1 B").arg(bytes) : QString("%1 KB").arg(bytes / 1024);
}

void TfrmUpdate::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (started_)
        return;
    started_ = true;
    ProgressRow = 0;
    // Showing the window starts the run, once the window is up.
    QTimer::singleShot(0, this, &TfrmUpdate::btnUpdateClick);
}

void TfrmUpdate::closeEvent(QCloseEvent* event)
{
    // An enabled Update button means no run is under way, so the window closes without asking.
    if (btnUpdate->isEnabled()) {
        event->accept();
        return;
    }
    if (Dialogs().MessageBox("File not download Completed, Aborted?", "Kelvane", MsgKind::Question,
                             MsgButtons::YesNo) != MsgResult::Yes) {
        event->ignore();
        return;
    }
    AbortRequested = true;
    downloader_.Abort();
    if (!running_) {
        event->accept();
        return;
    }
    // The run is still on the stack: it sees the abort, unwinds, and closes
    // the window itself, so nothing it uses is freed under it.
    event->ignore();
}

void TfrmUpdate::AddRow(const QString& name)
{
    auto* item = new QTreeWidgetItem(lstvFile, {name, "downloading"});
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    // Later progress is written to this newest row.
    ProgressRow = lstvFile->indexOfTopLevelItem(item);
}

bool TfrmUpdate::DownloadFile(const std::string& url, const std::string& path, int64_t maxBytes)
{
    // A leftover file from an earlier run is removed first, so only this transfer's result can
    // pass the regular-file check.
    std::remove(path.c_str());
    downloader_.limits.maxBytes = maxBytes;
    return downloader_.Download(url, path) == DownloadResult::Ok && IsRegularFile(path);
}

void TfrmUpdate::Fail(const char* text) { Dialogs().MessageBox(text, "Kelvane", MsgKind::Error); }

void TfrmUpdate::btnUpdateClick()
{
    // Stops a second run from starting while the first is still serving events on this stack.
    if (running_)
        return;
    running_ = true;
    Step step = Run();
    running_ = false;
    // Stop leaves the window open with Update disabled; Next re-enables the button before closing,
    // so closeEvent accepts without asking.
    if (step == Step::Stop)
        return;
    btnUpdate->setEnabled(true);
    close();
}

TfrmUpdate::Step TfrmUpdate::Run()
{
    AbortRequested = false;
    PB_Whole->setRange(0, 1);
    PB_Whole->setValue(0);
    btnUpdate->setEnabled(false);

    // Nothing is fetched or written beside a copy that is not ours to replace.
    if (!CanReplacePrograms(context_.exeFolder)) {
        Dialogs().MessageBox("Application upgrade failure!", "Kelvane", MsgKind::Error);
        return Step::Next;
    }
    const std::string folder = context_.exeFolder + kUpdateFolderName;
    if (!MakeFolders(folder)) {
        Dialogs().MessageBox("Can not create directory!", "Error", MsgKind::Error);
        return Step::Stop;
    }

    AddRow("Update.xml");
    if (!DownloadFile(context_.updateUrl, folder + "Update.xml", kMaxUpdateInfoBytes)) {
        // A user abort ends the run silently; only other failures are reported.
        if (!AbortRequested)
            Fail("Connects to the server failure!");
        return Step::Next;
    }
    UpdateInfo info;
    // The package name is checked before it is joined to the update folder and to the download
    // address.
    if (!LoadUpdateInfo(folder + "Update.xml", info) || !IsSafePackageName(info.softfile)) {
        Fail("Read the document failed!");
        return Step::Next;
    }

    AddRow(QString::fromStdString(info.softfile));
    const std::string package = folder + info.softfile;
    if (!DownloadFile(info.softpos + info.softfile, package, DownloadLimits().maxBytes)) {
        if (!AbortRequested)
            Fail("Access to the upgrade file failure!");
        return Step::Next;
    }

    // Only a package signed with the release key is unpacked at all.
    const std::string unpacked = folder + "kvl";
    int64_t size = 0;
    if (VerifyPackageFile(package, info.softsig, context_.exeFolder)) {
        try {
            size = DecompressFile(package, unpacked);
        } catch (const InflateError&) {
            size = 0;
        }
    }
    // An unverified package is never unpacked and size stays 0, so signature, unpacking and MD5
    // failures all end with the same message.
    if (size <= 0 || Md5HexOfFile(unpacked) != info.softmd5) {
        Fail("Download upgrade failure!");
        return Step::Next;
    }

    if (Dialogs().MessageBox("To update you identified?", "Kelvane", MsgKind::Question, MsgButtons::YesNo) !=
        MsgResult::Yes)
        return Step::Next;
    const std::string program = context_.exeFolder + kMainProgramName;
    // The running main program gets SIGTERM, and SIGKILL after StopProcesses' default wait of 1000
    // ms, before its file is replaced.
    if (IsProcessRunning(program))
        StopProcesses(program);
    if (!InstallProgramFile(unpacked, program)) {
        Dialogs().MessageBox("Application upgrade failure!", "Kelvane", MsgKind::Error);
        return Step::Next;
    }
    // The downloaded and unpacked files are removed only after a successful install, so a failure
    // leaves them in the update folder.
    std::remove(package.c_str());
    std::remove(unpacked.c_str());
    if (Dialogs().MessageBox("OK, Update Completed!\rClick Yes Button to run now?", "Kelvane", MsgKind::Information,
                             MsgButtons::YesNo) == MsgResult::Yes)
        QProcess::startDetached(QString::fromStdString(program), {}, QString::fromStdString(context_.exeFolder));
    return Step::Next;
}

} // namespace kvl
