#pragma once
// The browsers' text stores (Opera's .adr, bookmarks.html, Chrome's JSON):
// read only when they are regular files, split into lines that remember the
// file's own line ending, and written back whole and atomically, so a crash
// leaves the old store or the new one.
#include <string>
#include <string_view>
#include <vector>

namespace kvl {

struct StoreLines {
    std::vector<std::string> lines; // without their line ends
    std::string eol = "\n";         // "\r\n" when the file's first line ended so
    bool lastEnded = true;          // the last line had a line end

    static StoreLines Split(std::string_view text);
    std::string Join() const;
};

// Whether path is a regular file itself (a link or a special file is not).
bool IsStoreFile(const std::string& path);

// The bytes of a store; false with the system's reason when it cannot be read.
bool ReadStoreFile(const std::string& path, std::string& bytes, std::string& error);
// Replaces the store with bytes (temporary file, flush, rename), keeping its
// permissions; false with the reason when it could not be written.
bool RewriteStoreFile(const std::string& path, std::string_view bytes, std::string& error);

} // namespace kvl
