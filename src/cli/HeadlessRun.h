#pragma once
// What the kelvane-scan commands share around a run without a window:
// Ctrl-C as the Stop button, and the refusal of a wrong command line.
#include "core/RunControl.h"

#include <csignal>
#include <string>

namespace kvl::cli {

// Set by SIGINT once CatchInterrupt has run.
extern volatile std::sig_atomic_t g_interrupted;
void CatchInterrupt();

// No window to pump; Ctrl-C acts as the Stop button.
class HeadlessRunControl : public RunControl {
public:
    using RunControl::RunControl;
    void ProcessPendingMessages() override
    {
        if (g_interrupted)
            State().RunState = rsStopRequested;
    }
};

// "kelvane-scan: message" on standard error; returns 2, the status of a
// wrong command line.
int FailCommandLine(const std::string& message);

} // namespace kvl::cli
