#pragma once
// Folders whose files are always kept: the list's own ticking never ticks
// them, a removal or a link never touches them, and in a group with such a
// file that file is the one kept (it comes first).
#include <string>
#include <unordered_map>
#include <vector>

namespace kvl {

class KeptFolders {
public:
    // Adds a folder (absolute, or relative to the working folder). It is
    // kept in two forms: its path with "." and ".." taken out by name, and
    // its real place with every link resolved, so a file found below either
    // (or through a scanned folder that is itself a link) is held. An empty
    // name adds nothing.
    void Add(const std::string& folder);
    void Clear();
    bool Empty() const { return folders_.empty(); }
    // The folders as added, made absolute.
    const std::vector<std::string>& Folders() const { return folders_; }
    // Whether path (absolute) lies in a kept folder or below it, compared
    // by whole names ("/a/b" holds "/a/b/c.txt", not "/a/bc/d.txt").
    bool Holds(const std::string& path) const;

private:
    std::vector<std::string> folders_;
    std::vector<std::string> forms_; // each ends with "/"
    // A file's folder and its real place, asked once per folder.
    mutable std::unordered_map<std::string, std::string> realFolders_;
};

// A folder as one absolute path: made absolute against the working folder,
// "." and ".." taken out by name (no link is followed for it), ending with "/".
std::string AbsoluteFolderName(const std::string& folder);

} // namespace kvl
