#pragma once
// Inflation of downloaded packages (zlib streams).
#include <cstdint>
#include <stdexcept>
#include <string>

namespace kvl {

// Raised when the source cannot be read, the stream is damaged or cut short,
// or the target cannot be written. The target is then left as it was.
class InflateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Inflates the zlib stream in source into target (replacing it atomically)
// and returns the number of bytes written.
int64_t DecompressFile(const std::string& source, const std::string& target);

} // namespace kvl
