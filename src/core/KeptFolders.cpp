/*
 * Keeps folders in two forms, normalised name and realpath result, and decides membership by
 * prefix. Holds first compares the path with every form, then resolves the path's folder through
 * realpath, cached per folder in realFolders_, and compares that real path again. Add skips empty
 * and repeated names.
 */
#include "core/KeptFolders.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>

namespace kvl {

namespace {

bool Below(const std::string& path, const std::string& folder)
{
    // Every form ends with "/", so "/a/b/" matches "/a/b/c.txt" but neither "/a/bc/d.txt" nor
    // "/a/b/" itself.
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0;
}

// The real place of an existing folder, ending with "/"; empty when it cannot be resolved.
std::string RealFolder(const std::string& folder)
{
    char buffer[PATH_MAX];
    if (!::realpath(folder.c_str(), buffer))
        return {};
    std::string real = buffer;
    // realpath gives no trailing slash except for "/", so one is added only when missing.
    if (real.back() != '/')
        real += '/';
    return real;
}

} // namespace

std::string AbsoluteFolderName(const std::string& folder)
{
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
    // When absolute fails, the name as given is normalised instead; "/a/./b/../c" gives "/a/c".
    std::string name = (ec ? std::filesystem::path(folder) : absolute).lexically_normal().string();
    if (name.empty() || name.back() != '/')
        name += '/';
    return name;
}

void KeptFolders::Add(const std::string& folder)
{
    if (folder.empty())
        return;
    const std::string name = AbsoluteFolderName(folder);
    // Repeats are compared after normalising, so "x" and "./x/" are added once.
    if (std::find(folders_.begin(), folders_.end(), name) != folders_.end())
        return;
    folders_.push_back(name);
    forms_.push_back(name);
    if (std::string real = RealFolder(name); !real.empty() && real != name)
        forms_.push_back(std::move(real));
    realFolders_.clear();
}

void KeptFolders::Clear()
{
    folders_.clear();
    forms_.clear();
    realFolders_.clear();
}

bool KeptFolders::Holds(const std::string& path) const
{
    // An empty path or no folders answers false before any realpath call.
    if (forms_.empty() || path.empty())
        return false;
    for (const std::string& form : forms_)
        if (Below(path, form))
            return true;
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return false;
    const std::string folder = path.substr(0, slash + 1);
    auto known = realFolders_.find(folder);
    // A folder that cannot be resolved is stored as empty text, so that failure is remembered too.
    if (known == realFolders_.end())
        known = realFolders_.emplace(folder, RealFolder(folder)).first;
    const std::string real = known->second.empty() ? std::string() : known->second + path.substr(slash + 1);
    // A real path equal to the given one was already answered by the first pass.
    if (real.empty() || real == path)
        return false;
    for (const std::string& form : forms_)
        if (Below(real, form))
            return true;
    return false;
}

} // namespace kvl
