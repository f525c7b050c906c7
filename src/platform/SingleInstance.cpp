/*
 * Builds a lock path in XDG_RUNTIME_DIR, or in /tmp when that variable is unset or empty. Guards
 * it with a QLockFile, which TryAcquire tries once without waiting.
 */
#include "platform/SingleInstance.h"

#include <QLockFile>
#include <QString>

#include <cstdlib>
#include <unistd.h>

namespace kvl {

SingleInstance::SingleInstance(const std::string& name)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder = (runtime && *runtime) ? std::string(runtime) : "/tmp";
    // In the shared /tmp, the user id keeps different users' locks apart.
    if (!runtime || !*runtime)
        path_ = folder + "/" + name + "-" + std::to_string(::getuid()) + ".lock";
    else
        path_ = folder + "/" + name + ".lock";
    lock_ = std::make_unique<QLockFile>(QString::fromStdString(path_));
    lock_->setStaleLockTime(0); // only a dead owner makes a lock stale
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::TryAcquire() { return lock_->tryLock(0); }

} // namespace kvl
