#pragma once
// The two-file compare: seven properties of two files, each with both values
// and a verdict, in the window's order.
#include <functional>
#include <string>
#include <vector>

namespace kvl {

struct FileCompareRow {
    std::string method, left, right, result;
};

// The message that refuses the input, or empty text when both files exist.
std::string FileCompareInputError(const std::string& left, const std::string& right);
extern const char* const kFileCompareCaption; // "KVL"

// The version text of the "Version" row: our programs' own version note or a
// Windows file's version resource; empty when the file has none, "-1" when
// its version data cannot be read.
std::string FileVersionString(const std::string& path);
// "H", "R", "S", "A" in that order for the attributes set.
std::string AttributeLetters(const std::string& path);
// The first bytes in upper-case hexadecimal; 32 bytes and "..." for a file
// of 32 bytes or more.
std::string ContentPreview(const std::string& path);

// Compares the two files (trimmed paths). pump runs between blocks of the
// digests. On a file that cannot be read, no rows and error set.
std::vector<FileCompareRow> CompareTwoFiles(const std::string& left, const std::string& right,
                                            const std::function<void()>& pump, std::string& error);

} // namespace kvl
