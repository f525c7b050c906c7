#pragma once
// Running kelvane-scan from a test and reading its output.
#include "scan/ToolFixtures.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kvl::test {

// The exit status, standard output and (when asked for) standard error of a command line.
struct Output {
    int status = -1;
    std::string out;
    std::string err;
};

inline Output RunCommand(const std::string& commandLine, bool keepErrors = false)
{
    Output o;
    std::string errors;
    std::string line = commandLine;
    if (keepErrors) {
        char name[] = "/tmp/kvlerr-XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd < 0)
            return o;
        ::close(fd);
        errors = name;
        line = "{ " + commandLine + " ; } 2>" + ShellQuote(errors);
    }
    if (FILE* pipe = ::popen(line.c_str(), "r")) {
        char buffer[4096];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            o.out.append(buffer, got);
        int status = ::pclose(pipe);
        o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (keepErrors) {
        o.err = ReadFile(errors);
        std::remove(errors.c_str());
    }
    return o;
}

inline std::string Scanner() { return ShellQuote(std::string(KVL_BINARY_DIR) + "/src/kelvane-scan"); }

// What puts a command under the file modes: root reads and removes past
// them, so as root the command runs as nobody through setpriv, and the
// folders it works in are handed to nobody. Empty when not root; nullopt
// when root cannot switch.
inline std::optional<std::string> BoundByFileModes(const std::vector<std::string>& folders)
{
    if (::geteuid() != 0)
        return std::string();
    const std::string prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    for (const std::string& folder : folders)
        if (!RunTool("chown -R 65534:65534 " + ShellQuote(folder)))
            return std::nullopt;
    if (!RunTool(prefix + "test -x " + Scanner()))
        return std::nullopt;
    return prefix;
}

// A command line (assignments to the environment first, then the command)
// started through sh, its standard output and error in pipes
// that the test reads when it chooses, so that it can signal the command
// while it runs.
class Started {
public:
    // errorsFull: standard error begins as a full pipe, so that the
    // command's first write there waits until the test reads.
    explicit Started(const std::string& commandLine, bool errorsFull = false)
    {
        int out[2], err[2];
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
            return;
        if (errorsFull) {
            ::fcntl(err[1], F_SETFL, O_NONBLOCK);
            const std::string block(4096, '.');
            while (::write(err[1], block.data(), block.size()) > 0)
                filler_ += block.size();
            while (::write(err[1], ".", 1) == 1)
                ++filler_;
            ::fcntl(err[1], F_SETFL, 0);
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            ::execl("/bin/sh", "sh", "-c", ("exec env " + commandLine).c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(err[1]);
        out_ = out[0];
        err_ = err[0];
    }
    ~Started()
    {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        for (int fd : {out_, err_})
            if (fd >= 0)
                ::close(fd);
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;

    pid_t Pid() const { return pid_; }

    // Until the command, once it is `program` (not the shell before it),
    // has its own SIGINT handler; false when it ended first.
    bool CatchesInterrupt(const std::string& program)
    {
        return Await(program, [](pid_t pid) {
            std::ifstream status("/proc/" + std::to_string(pid) + "/status");
            std::string line;
            while (std::getline(status, line))
                if (line.rfind("SigCgt:", 0) == 0)
                    return (std::stoull(line.substr(7), nullptr, 16) >> (SIGINT - 1)) & 1;
            return 0ull;
        });
    }
    // Until the command, once it is `program`, waits in a write to its
    // standard error; false when it ended first.
    bool WaitingToWriteErrors(const std::string& program)
    {
        return Await(program, [](pid_t pid) {
            std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
            std::string number, fd;
            return syscall >> number >> fd && number == std::to_string(SYS_write) && fd == "0x2";
        });
    }

    // Reads both pipes to their end and waits for the command: its exit
    // status (-1 when a signal ended it) and output, without the filler.
    Output Finish()
    {
        Output o;
        std::string err;
        pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
        std::string* into[2] = {&o.out, &err};
        for (int open = 2; open > 0;) {
            if (::poll(fds, 2, -1) < 0)
                break;
            for (int i = 0; i < 2; ++i) {
                if (fds[i].fd < 0 || !fds[i].revents)
                    continue;
                char buffer[4096];
                const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
                if (got > 0) {
                    into[i]->append(buffer, size_t(got));
                } else {
                    fds[i].fd = -1;
                    --open;
                }
            }
        }
        o.err = err.substr(std::min(filler_, err.size()));
        int status = 0;
        if (::waitpid(pid_, &status, 0) == pid_) {
            reaped_ = true;
            o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return o;
    }

private:
    // Asks test() about the running command until it says yes; a safety
    // net of a few minutes stands for a command that never gets there.
    template <class Test>
    bool Await(const std::string& program, Test test)
    {
        for (int i = 0; i < 300000 && pid_ > 0; ++i) {
            siginfo_t info{};
            if (::waitid(P_PID, id_t(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_)
                return false; // ended
            std::string name;
            std::ifstream(("/proc/" + std::to_string(pid_) + "/comm").c_str()) >> name;
            if (name == program.substr(0, 15) && test(pid_))
                return true;
            ::usleep(1000);
        }
        return false;
    }

    pid_t pid_ = -1;
    int out_ = -1, err_ = -1;
    size_t filler_ = 0;
    bool reaped_ = false;
};

// Groups of "one path per line, blank line between groups" output, as a set
// of sets; names without a "." (which the scan never takes) are left out.
inline std::set<std::set<std::string>> OutputGroups(const std::string& text)
{
    std::set<std::set<std::string>> groups;
    std::set<std::string> group;
    std::istringstream in(text);
    std::string line;
    auto flush = [&] {
        if (group.size() >= 2)
            groups.insert(group);
        group.clear();
    };
    while (std::getline(in, line)) {
        if (line.empty()) {
            flush();
            continue;
        }
        if (line.substr(line.rfind('/') + 1).find('.') != std::string::npos)
            group.insert(line);
    }
    flush();
    return groups;
}

} // namespace kvl::test
