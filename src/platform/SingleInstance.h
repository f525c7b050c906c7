#pragma once
// Marks a running Kelvane with a lock named "Kelvane" in $XDG_RUNTIME_DIR
// (or the temporary folder). The first instance holds it until it ends; a
// stale lock of a crashed instance is taken over.
#include <memory>
#include <string>

class QLockFile;

namespace kvl {

class SingleInstance {
public:
    explicit SingleInstance(const std::string& name = "Kelvane");
    ~SingleInstance();
    // True when no other instance holds the lock (this one now holds it).
    bool TryAcquire();
    std::string LockPath() const { return path_; }

private:
    std::string path_;
    std::unique_ptr<QLockFile> lock_;
};

} // namespace kvl
