#pragma once
// The one interface every long loop of the program gets. Loops never call the
// toolkit: they pump pending messages, poll RunState and PauseState, wait
// while paused and report progress through this object. The main window
// implements the pump with the toolkit's event loop (throttled); the
// headless front end and the tests implement it without a window.
#include "core/SessionState.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kvl {

class RunControl {
public:
    explicit RunControl(SessionState& state) : state_(state) { }
    virtual ~RunControl() = default;

    SessionState& State() { return state_; }
    const SessionState& State() const { return state_; }

    // Lets the window handle what is waiting (Stop and Pause act in here).
    virtual void ProcessPendingMessages() { }
    bool StopRequested() const { return state_.RunState == rsStopRequested; }

    // While PauseState is 1: pump, then sleep 500 ms, again and again.
    void WaitWhilePaused()
    {
        while (state_.PauseState == psPaused) {
            ProcessPendingMessages();
            if (state_.PauseState != psPaused)
                break;
            SleepWhilePaused();
        }
    }

    // Runs work on a thread of its own while this one pumps, for a long
    // step of a run that touches the session state but never the toolkit.
    // Nothing that the pumped messages do may change what work reads.
    void RunAside(const std::function<void()>& work);

    // Progress of the scan gauge and the scanning message.
    virtual void SetGaugeMaximum(int64_t maximum) { gaugeMaximum_ = maximum; }
    virtual void SetGaugePosition(int64_t position) { gaugePosition_ = position; }
    void StepGauge(int64_t by = 1) { SetGaugePosition(gaugePosition_ + by); }
    int64_t GaugeMaximum() const { return gaugeMaximum_; }
    int64_t GaugePosition() const { return gaugePosition_; }
    virtual void SetScanMessage(const std::string& text) { (void)text; }
    // Shows or hides the Pause button (the walk shows it once counting is done).
    virtual void ShowPauseButton(bool visible) { (void)visible; }

protected:
    virtual void SleepWhilePaused();

private:
    SessionState& state_;
    int64_t gaugeMaximum_ = 0;
    int64_t gaugePosition_ = 0;
};

} // namespace kvl
