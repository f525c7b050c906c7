#pragma once
// The "Scan Process" page (gauge, counters, elapsed and remaining time, the
// scanning message) and the run control that drives it while a tool's work
// runs on the GUI thread.
#include "core/RunControl.h"

#include <QElapsedTimer>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;

namespace kvl {

class TScanProcessPage : public QWidget {
    Q_OBJECT
public:
    explicit TScanProcessPage(QWidget* parent = nullptr);

    QLabel* labTitle;
    QLabel* imgSearching;
    QProgressBar* pbScan;
    QLabel* labMessage;
    QLabel* labGroupsCaption;
    QLabel* labGroups;
    QLabel* labFilesCaption;
    QLabel* labFiles;
    QLabel* labElapsed;
    QLabel* labRemaining;

    // Gauge positions are 64-bit; the bar shows them scaled into its range.
    void SetGauge(int64_t maximum, int64_t position);
    void SetMessage(const QString& text);
};

// The main window's run control: pumps the event loop (so Stop and Pause
// are seen) at most every kPumpIntervalMs of wall time, which keeps the
// cost per file small, and shows progress on the scanning page. The
// scanning message changes for every folder, so it is drawn only when the
// loop pumps.
class TWindowRunControl : public RunControl {
public:
    static constexpr int kPumpIntervalMs = 15;
    TWindowRunControl(SessionState& state, TScanProcessPage* page, QWidget* pauseButton);

    // 0 pumps at every call (tests that press buttons at the Nth pump).
    void SetPumpInterval(int ms) { pumpIntervalMs_ = ms; }
    // Runs at every pump, before the events are handled, with the number of
    // pumps so far (from 1).
    std::function<void(long)> onPump;

    void ProcessPendingMessages() override;
    void SetGaugeMaximum(int64_t maximum) override;
    void SetGaugePosition(int64_t position) override;
    void SetScanMessage(const std::string& text) override;
    void ShowPauseButton(bool visible) override;
    // Pumps now, whatever the time since the last pump.
    void PumpNow();

protected:
    // Stays responsive while paused: the half second is spent pumping.
    void SleepWhilePaused() override;

private:
    TScanProcessPage* page_;
    QWidget* pauseButton_;
    QElapsedTimer sincePump_;
    int pumpIntervalMs_ = kPumpIntervalMs;
    long pumps_ = 0;
    std::string message_;
    bool messageChanged_ = false;
    bool gaugeChanged_ = false; // a position not shown yet
};

} // namespace kvl
