#pragma once
// TFormOptions: the modal "Preferences" dialog. "General Settings" edits
// custom.ini's general settings and the autostart entry and runs the update
// check; "Scheduling" creates, changes or removes the scheduled scan.
#include "platform/ScheduledJob.h"
#include "update/UpdateCheck.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTimeEdit;
class QToolButton;

namespace kvl {

class TFormOptions : public QDialog {
    Q_OBJECT
public:
    explicit TFormOptions(QWidget* parent = nullptr);

    QTabWidget* MainPageControl;
    QCheckBox* ChkRun;
    QCheckBox* chkLog;
    QCheckBox* chkNoNetwork;
    QCheckBox* chkCache;
    QLineEdit* edtFolder;
    QToolButton* sbtnOpen;
    QCheckBox* cbCheckUpdate;
    QLabel* LabelVer;
    QPushButton* CheckUpdateBtn;
    QCheckBox* cbActiveTask;
    QLabel* ImageTask;
    QLabel* abTaskName;
    QTimeEdit* dtpStartTime;
    QSpinBox* SpinEditDays;
    QPushButton* BtnOk;
    QPushButton* BtnCancel;

    void LoadOptions();
    void SaveOptions();
    void LoadSchedule();
    bool SaveSchedule();
    void BtnOkClick();
    void CheckUpdateBtnClick();

    // The interactive update check (the real one unless a test sets another).
    std::function<CheckOutcome()> checkForUpdates;
    // The update check started the updater: the program ends.
    bool EndProgram() const { return endProgram_; }
    // Where the scheduled job's units live (tests point it elsewhere).
    ScheduledJob job;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void MainPageControlChange(int index);
    void cbActiveTaskClick(bool ticked);
    void sbtnOpenClick();
    bool endProgram_ = false;
    bool shown_ = false;
};

} // namespace kvl
