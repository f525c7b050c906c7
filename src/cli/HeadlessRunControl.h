#pragma once
// The run control of kelvane-scan: no window to pump, Ctrl-C acts as the Stop
// button, and on a terminal a progress line on standard error stands in for
// the scan page's gauge and message (none when standard error is piped).
#include "core/RunControl.h"

#include <chrono>
#include <csignal>
#include <string>

namespace kvl::cli {

// Set by SIGINT once CatchInterrupt() ran.
extern volatile std::sig_atomic_t g_interrupted;
void CatchInterrupt();

class HeadlessRunControl : public RunControl {
public:
    explicit HeadlessRunControl(SessionState& state);
    ~HeadlessRunControl() override;
    void ProcessPendingMessages() override;
    void SetScanMessage(const std::string& text) override;
    // Clears the progress line (before the results or a message are printed).
    void EndProgress();

private:
    bool terminal_;
    bool shown_ = false;
    std::string message_;
    std::chrono::steady_clock::time_point next_;
};

// "kelvane-scan: message" on standard error; returns 2, the status of a
// wrong command line.
int FailCommandLine(const std::string& message);
// The program's message texts break lines with "\r".
std::string Lines(std::string text);

} // namespace kvl::cli
