/*
 * Implements kelvane-scan's run control. SIGINT sets g_interrupted, and ProcessPendingMessages
 * turns that into a stop request. On a terminal it also redraws a one-line progress display on
 * standard error, at most every 200 ms, from the gauge and the last scan message; EndProgress and
 * the destructor erase it. When standard error is not a terminal, messages are not stored and
 * nothing is drawn.
 */
#include "cli/HeadlessRunControl.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>

namespace kvl::cli {

volatile std::sig_atomic_t g_interrupted = 0;

namespace {

void OnInterrupt(int) { g_interrupted = 1; }

constexpr std::chrono::milliseconds kProgressEvery{200};

size_t TerminalWidth()
{
    winsize size{};
    // The ioctl fails when standard error is not a terminal, and it can report zero columns;
    // either way 80 columns is assumed.
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

} // namespace

void CatchInterrupt() { std::signal(SIGINT, OnInterrupt); }

std::string Lines(std::string text)
{
    for (char& c : text)
        if (c == '\r')
            c = '\n';
    return text;
}

int FailCommandLine(const std::string& message)
{
    std::fprintf(stderr, "kelvane-scan: %s\n", message.c_str());
    return 2;
}

HeadlessRunControl::HeadlessRunControl(SessionState& state)
    : RunControl(state), terminal_(::isatty(STDERR_FILENO) == 1), next_(std::chrono::steady_clock::now())
{
}

HeadlessRunControl::~HeadlessRunControl() { EndProgress(); }

void HeadlessRunControl::SetScanMessage(const std::string& text)
{
    if (terminal_)
        message_.assign(text);
}

void HeadlessRunControl::ProcessPendingMessages()
{
    if (g_interrupted)
        State().RunState = rsStopRequested;
    if (!terminal_)
        return;
    const auto now = std::chrono::steady_clock::now();
    // Nothing is drawn until either a message or a gauge maximum exists.
    if (now < next_ || (message_.empty() && GaugeMaximum() == 0))
        return;
    next_ = now + kProgressEvery;
    std::string line = "kelvane-scan: ";
    if (GaugeMaximum() > 0)
        line += std::to_string(GaugePosition() * 100 / GaugeMaximum()) + "% ";
    for (char c : message_) // the messages break lines with "\r"; a name may hold any byte
        line += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? ' ' : c;
    // One terminal line, so that "\r" can overwrite it; the end of a path says most.
    const size_t width = TerminalWidth() - 1;
    // Keeps the first 14 characters (exactly "kelvane-scan: "), then "...", then the tail, for a
    // total of exactly width. With width 79 that is 14 + 3 + 62. The width > 20 guard keeps width
    // - 17 positive.
    if (line.size() > width && width > 20)
        line = line.substr(0, 14) + "..." + line.substr(line.size() - (width - 17));
    // "\r\033[K" goes back to column 0 and clears the line, so a shorter line leaves no characters
    // of the previous one behind.
    std::fprintf(stderr, "\r\033[K%s", line.c_str());
    std::fflush(stderr);
    shown_ = true;
}

void HeadlessRunControl::EndProgress()
{
    if (shown_) {
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
        shown_ = false;
    }
}

} // namespace kvl::cli
