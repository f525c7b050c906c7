/*
 * The Preferences dialog with two tabs. One holds the general settings and the update check; the
 * other holds the scheduled scan kept through job. On its first show the dialog fills the version
 * label and loads both tabs from the settings file, or writes defaults when that file is absent.
 * Switching tabs reloads the entered tab from disk. OK checks the folder, saves the options to the
 * file, the program info and the autostart entry, then saves the schedule and accepts.
 */
#include "app/OptionsForm.h"

#include "app/DataModuleDesktop.h"
#include "app/Startup.h"
#include "core/Dialogs.h"
#include "core/Settings.h"
#include "platform/AppPaths.h"
#include "platform/AutostartEntry.h"
#include "platform/FileFacts.h"
#include "platform/IniFile.h"

#include <QCheckBox>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTime>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace kvl {

namespace {

// Surrounding spaces are dropped, so a folder field holding only spaces counts as empty.
QString Trimmed(const QLineEdit* edit) { return edit->text().trimmed(); }

} // namespace

TFormOptions::TFormOptions(QWidget* parent) : QDialog(parent)
{
    setObjectName("FormOptions");
    setWindowTitle("Preferences");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    // The 499 by 270 content area plus the 8-pixel margin set just below on each side: 499 + 16 =
    // 515 wide, 270 + 16 = 286 high.
    setFixedSize(499 + 16, 270 + 16);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);

    MainPageControl = new QTabWidget(this);
    MainPageControl->setObjectName("MainPageControl");
    outer->addWidget(MainPageControl, 1);

    // General Settings.
    auto* general = new QWidget(MainPageControl);
    auto* g = new QVBoxLayout(general);
    auto* option = new QGroupBox("General Option", general);
    auto* o = new QGridLayout(option);
    ChkRun = new QCheckBox("Run at windows startup", option);
    ChkRun->setObjectName("ChkRun");
    chkLog = new QCheckBox("Automatically record scan log", option);
    chkLog->setObjectName("chkLog");
    chkNoNetwork = new QCheckBox("Ignore the network drive", option);
    chkNoNetwork->setObjectName("chkNoNetwork");
    o->addWidget(ChkRun, 0, 0);
    o->addWidget(chkLog, 0, 1, 1, 2);
    o->addWidget(chkNoNetwork, 1, 0);
    chkCache = new QCheckBox("Remember checksums between scans", option);
    chkCache->setObjectName("chkCache");
    chkCache->setToolTip("A same-content scan reads again only the files that changed since an earlier scan");
    o->addWidget(chkCache, 1, 1, 1, 2);
    auto* folderRow = new QHBoxLayout();
    folderRow->addWidget(new QLabel("Duplication folder:", option));
    edtFolder = new QLineEdit(option);
    edtFolder->setObjectName("edtFolder");
    folderRow->addWidget(edtFolder, 1);
    sbtnOpen = new QToolButton(option);
    sbtnOpen->setObjectName("sbtnOpen");
    sbtnOpen->setAutoRaise(true);
    sbtnOpen->setText("...");
    sbtnOpen->setToolTip("Chick me to open a folder");
    folderRow->addWidget(sbtnOpen);
    o->addLayout(folderRow, 2, 0, 1, 3);
    g->addWidget(option);

    auto* check = new QGroupBox("Check Update", general);
    auto* c = new QGridLayout(check);
    cbCheckUpdate = new QCheckBox("Check for Kelvane update automatically", check);
    cbCheckUpdate->setObjectName("cbCheckUpdate");
    LabelVer = new QLabel(check);
    LabelVer->setObjectName("LabelVer");
    CheckUpdateBtn = new QPushButton("Check for Update", check);
    CheckUpdateBtn->setObjectName("CheckUpdateBtn");
    c->addWidget(cbCheckUpdate, 0, 0);
    c->addWidget(LabelVer, 1, 0);
    c->addWidget(CheckUpdateBtn, 0, 1, 2, 1, Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(check);
    g->addStretch(1);
    MainPageControl->addTab(general, "General Settings");

    // Scheduling.
    auto* scheduling = new QWidget(MainPageControl);
    auto* s = new QGridLayout(scheduling);
    cbActiveTask = new QCheckBox("Activate Scheduling", scheduling);
    cbActiveTask->setObjectName("cbActiveTask");
    ImageTask = new QLabel(scheduling);
    ImageTask->setObjectName("ImageTask");
    ImageTask->setFixedSize(32, 32);
    ImageTask->setAlignment(Qt::AlignCenter);
    abTaskName = new QLabel(scheduling);
    abTaskName->setObjectName("abTaskName");
    s->addWidget(cbActiveTask, 0, 0, 1, 3);
    s->addWidget(ImageTask, 1, 0);
    s->addWidget(abTaskName, 1, 1, 1, 2);
    auto* heading = new QLabel("Schedule Settings", scheduling);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    s->addWidget(heading, 2, 0, 1, 3);
    s->addWidget(new QLabel("Start Time:", scheduling), 3, 0);
    // Starts at 09:30 and disabled; only cbActiveTaskClick enables it, when scheduling is ticked.
    dtpStartTime = new QTimeEdit(QTime(9, 30), scheduling);
    dtpStartTime->setObjectName("dtpStartTime");
    dtpStartTime->setDisplayFormat("HH:mm");
    dtpStartTime->setEnabled(false);
    s->addWidget(dtpStartTime, 3, 1);
    s->addWidget(new QLabel("Day Increments:", scheduling), 4, 0);
    SpinEditDays = new QSpinBox(scheduling);
    SpinEditDays->setObjectName("SpinEditDays");
    // Repeat interval of 1 to 31 days.
    SpinEditDays->setRange(1, 31);
    SpinEditDays->setValue(1);
    SpinEditDays->setEnabled(false);
    s->addWidget(SpinEditDays, 4, 1);
    s->addWidget(new QLabel("day(s)", scheduling), 4, 2);
    s->setColumnStretch(3, 1);
    s->setRowStretch(5, 1);
    MainPageControl->addTab(scheduling, "Scheduling");

    auto* bottom = new QHBoxLayout();
    bottom->addStretch(1);
    BtnOk = new QPushButton("OK", this);
    BtnOk->setObjectName("BtnOk");
    BtnCancel = new QPushButton("Cancel", this);
    BtnCancel->setObjectName("BtnCancel");
    for (QPushButton* b : {BtnOk, BtnCancel}) {
        b->setFixedSize(89, 28);
        bottom->addWidget(b);
    }
    outer->addLayout(bottom);

    checkForUpdates = [] { return TDM::CheckForUpdates(true); };
    connect(MainPageControl, &QTabWidget::currentChanged, this, &TFormOptions::MainPageControlChange);
    connect(cbActiveTask, &QCheckBox::toggled, this, &TFormOptions::cbActiveTaskClick);
    connect(sbtnOpen, &QToolButton::clicked, this, &TFormOptions::sbtnOpenClick);
    connect(CheckUpdateBtn, &QPushButton::clicked, this, &TFormOptions::CheckUpdateBtnClick);
    connect(BtnOk, &QPushButton::clicked, this, &TFormOptions::BtnOkClick);
    // Cancel closes without writing anything.
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    MainPageControl->setCurrentIndex(0);
}

void TFormOptions::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Loading happens only on the first show; later shows keep whatever the widgets hold.
    if (shown_)
        return;
    shown_ = true;
    // The "Last Time" shown is the creation time of the program file.
    LabelVer->setText(QString::fromStdString(
        "Version: " + ProgramVersion() + ", Last Time: " + DateTimeText(FileTimeOf(Paths().ProgramPath, ftCreated))));
    // Without a settings file the defaults are written instead, and the widgets keep the states
    // the constructor gave them.
    if (IsRegularFile(SettingsFile())) {
        LoadOptions();
        LoadSchedule();
    } else {
        WriteDefaultSettings();
    }
}

void TFormOptions::MainPageControlChange(int index)
{
    // Entering a tab reloads it from disk, so unsaved edits made earlier on that tab are replaced
    // by the stored values.
    if (index == 0)
        LoadOptions();
    else
        LoadSchedule();
}

void TFormOptions::LoadOptions()
{
    IniDocument ini = IniDocument::Load(SettingsFile());
    // Each key has its own default when missing: startup 0, update, log and cache 1. A tick is set
    // only when the stored value equals the value it stands for.
    ChkRun->setChecked(ini.ReadInteger("Settings", "Windows Startup", 0) == 1);
    cbCheckUpdate->setChecked(ini.ReadInteger("Settings", "Auto Update", 1) == 1);
    chkLog->setChecked(ini.ReadInteger("Settings", "Auto Log", 1) == 1);
    // Inverted: the tick means "ignore", so a stored 0 ticks it, and a missing key reads as 1 and
    // leaves it clear.
    chkNoNetwork->setChecked(ini.ReadInteger("Settings", "Scan Network Drive", 1) == 0);
    chkCache->setChecked(ini.ReadInteger("Settings", "Checksum Cache", 1) == 1);
    edtFolder->setText(QString::fromStdString(ini.ReadString("Settings", "Remove folder", "")));
}

void TFormOptions::SaveOptions()
{
    const std::string folder = Trimmed(edtFolder).toStdString();
    // The file is loaded and single keys are overwritten, so the other entries it holds are
    // written back as they were.
    IniDocument ini = IniDocument::Load(SettingsFile());
    ini.WriteInteger("Settings", "Windows Startup", ChkRun->isChecked() ? 1 : 0);
    ini.WriteInteger("Settings", "Auto Update", cbCheckUpdate->isChecked() ? 1 : 0);
    ini.WriteInteger("Settings", "Auto Log", chkLog->isChecked() ? 1 : 0);
    // Stored inverted to match the load: ticked "Ignore" writes 0.
    ini.WriteInteger("Settings", "Scan Network Drive", chkNoNetwork->isChecked() ? 0 : 1);
    ini.WriteInteger("Settings", "Checksum Cache", chkCache->isChecked() ? 1 : 0);
    ini.WriteString("Settings", "Remove folder", folder);
    ini.Save(SettingsFile());
    // ScanNetworkDrive takes effect at the next start.
    ProgramInfo().AutoUpdate = cbCheckUpdate->isChecked();
    ProgramInfo().AutoLog = chkLog->isChecked();
    ProgramInfo().ChecksumCache = chkCache->isChecked();
    ProgramInfo().RemoveFolder = folder;
    // The autostart entry follows the tick on every save, on or off.
    SetRunAtStartup(ChkRun->isChecked(), Paths().ProgramPath);
}

void TFormOptions::LoadSchedule()
{
    // Cleared first, so a missing or unreadable job leaves the tab showing no schedule. Unticking
    // fires cbActiveTaskClick, which resets the time to 09:30 and disables the editors.
    cbActiveTask->setChecked(false);
    ImageTask->clear();
    abTaskName->clear();
    if (!job.Exists())
        return;
    // An empty result means the job exists but could not be read.
    std::optional<ScheduleSettings> settings = job.Load();
    if (!settings) {
        // A timer that is not ours to read: the scheduler's generic failure code.
        Dialogs().MessageBox("Error in SchedulingAgent.Activate.Error Code :80004005", "Kelvane", MsgKind::Error);
        return;
    }
    // Ticking fires cbActiveTaskClick, which sets the time to now and the days to 1. The stored
    // time and days must be applied after this line or they would be overwritten.
    cbActiveTask->setChecked(true);
    QFileInfo program(QString::fromStdString(Paths().ProgramPath));
    ImageTask->setPixmap(QFileIconProvider().icon(program).pixmap(32, 32));
    abTaskName->setText("Kelvane.timer");
    dtpStartTime->setTime(QTime(settings->hour, settings->minute));
    SpinEditDays->setValue(settings->days);
}

void TFormOptions::cbActiveTaskClick(bool ticked)
{
    if (ticked) {
        QTime now = QTime::currentTime();
        // Seconds are dropped, so a tick at 14:07:45 sets 14:07.
        dtpStartTime->setTime(QTime(now.hour(), now.minute()));
    } else {
        dtpStartTime->setTime(QTime(9, 30));
    }
    dtpStartTime->setEnabled(ticked);
    SpinEditDays->setEnabled(ticked);
    // Either way the interval falls back to one day.
    SpinEditDays->setValue(1);
}

bool TFormOptions::SaveSchedule()
{
    // With scheduling off, success means there was no job or its removal succeeded.
    if (!cbActiveTask->isChecked())
        return !job.Exists() || job.Remove();
    ScheduleSettings settings;
    settings.hour = dtpStartTime->time().hour();
    settings.minute = dtpStartTime->time().minute();
    settings.days = SpinEditDays->value();
    // A failed save is reported here, so the caller only gets false.
    if (job.Save(settings, Paths().ProgramPath, ExeFolder()))
        return true;
    Dialogs().MessageBox("The scheduled scan could not be saved.", "Error", MsgKind::Error);
    return false;
}

void TFormOptions::sbtnOpenClick()
{
    edtFolder->setText(QString::fromStdString(Dialogs().BrowseForFolder("", "Please specify a directory")));
}

void TFormOptions::BtnOkClick()
{
    QString folder = Trimmed(edtFolder);
    // An empty folder is allowed. A non-empty one must be an existing folder, otherwise a message
    // is shown and the dialog stays open with nothing saved.
    if (!folder.isEmpty() && !IsFolder(folder.toStdString())) {
        Dialogs().MessageBox("Duplication folder error!", "Error", MsgKind::Information);
        return;
    }
    // Options are saved before the schedule; SaveSchedule shows its own message on failure and the
    // dialog is accepted either way.
    SaveOptions();
    SaveSchedule();
    accept();
}

void TFormOptions::CheckUpdateBtnClick()
{
    // Only the EndProgram outcome closes the dialog. The flag is set before reject, so the caller
    // can read EndProgram after the dialog returns.
    if (checkForUpdates && checkForUpdates() == CheckOutcome::EndProgram) {
        endProgram_ = true;
        reject();
    }
}

} // namespace kvl
