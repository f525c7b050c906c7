#pragma once
// What a scan could not look into and passed over: ticked folders it could
// not list, folders below them it could not open or list, files it could not
// describe or read. The window passes them over silently; kelvane-scan tells
// of them. Kept small whatever the tree: counts, and the first few places
// with the system's error number.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kvl {

// An errno worth telling of: not a file or folder that went away or was
// replaced (by a file, a link, a socket) while the scan looked at it.
inline int UnreadError(int error)
{
    return error == ENOENT || error == ENOTDIR || error == ELOOP || error == ENXIO ? 0 : error;
}

struct UnreadPlaces {
    struct Place {
        std::string path; // a folder's ends with "/"
        int error = 0;    // errno
    };
    static constexpr size_t kKeptPlaces = 5;

    std::vector<Place> startFolders; // every ticked folder that could not be listed
    int64_t folders = 0;             // below them
    int64_t files = 0;
    std::vector<Place> first; // the first kKeptPlaces of those, in the order met

    void AddFolder(std::string path, int error) { Add(folders, std::move(path), error); }
    void AddFile(std::string path, int error) { Add(files, std::move(path), error); }
    void Merge(const UnreadPlaces& other)
    {
        startFolders.insert(startFolders.end(), other.startFolders.begin(), other.startFolders.end());
        folders += other.folders;
        files += other.files;
        for (const Place& p : other.first)
            if (first.size() < kKeptPlaces)
                first.push_back(p);
    }
    bool Empty() const { return startFolders.empty() && folders == 0 && files == 0; }

private:
    void Add(int64_t& count, std::string path, int error)
    {
        ++count;
        if (first.size() < kKeptPlaces)
            first.push_back({std::move(path), error});
    }
};

} // namespace kvl
