#pragma once
// A scan over real files in a temporary folder: the session, the criteria
// pages, a drive tree with ticked folder nodes and a scripted run control.
#include "TestSupport.h"
#include "core/SessionState.h"
#include "platform/FileFacts.h"
#include "scan/DriveTree.h"
#include "scan/FileResults.h"
#include "scan/ScanCriteria.h"
#include "scan/ScanEntry.h"
#include "scan/Traversal.h"

#include <fcntl.h>

#include <string>
#include <vector>

namespace kvl::test {

using Groups = std::vector<std::vector<std::string>>;

struct ScanRun {
    TempDir dir;
    SessionState state;
    ScanCriteria criteria;
    DriveTree tree;
    ScriptedRunControl run{state};

    explicit ScanRun(int32_t scanObject = soBasic) { state.ScanObject = scanObject; }
    CriteriaPage& Page() { return criteria.PageOf(state.ScanObject); }
    std::string Write(const std::string& relative, const std::string& bytes) const
    {
        return dir.Write(relative, bytes);
    }
    // A ticked node without children for a folder below the temporary folder.
    DriveNode& Node(const std::string& relative = "")
    {
        dir.Mkdir(relative.empty() ? "." : relative);
        return tree.AddFolderNode(dir.Path() + relative);
    }
    void Scan()
    {
        state.ScanCase = Page().ScanCaseOfMode();
        state.RunState = rsRunning;
        FileCandidates(state).Clear();
        ScanSelectedFolders(state, criteria, tree, run);
    }
    std::string Relative(const std::string& path) const
    {
        return path.compare(0, dir.Path().size(), dir.Path()) == 0 ? path.substr(dir.Path().size()) : path;
    }
    // The groups in list order as paths relative to the temporary folder;
    // only groups of two or more files unless all.
    Groups Found(bool all = false) const
    {
        Groups out;
        const CandidateList& c = FileCandidates(state);
        auto add = [&](std::vector<std::string> g) {
            if (all || g.size() >= 2)
                out.push_back(std::move(g));
        };
        for (const auto& g : c.sameName) {
            std::vector<std::string> paths;
            for (const auto& m : g.members)
                paths.push_back(Relative(c.folders.Path(m.folder) + g.name));
            add(paths);
        }
        auto addNamed = [&](const auto& groups) {
            for (const auto& g : groups) {
                std::vector<std::string> paths;
                for (const auto& m : g.members)
                    paths.push_back(Relative(c.folders.Path(m.folder) + m.name));
                add(paths);
            }
        };
        addNamed(c.sameContent);
        addNamed(c.sameTitle);
        addNamed(c.similar);
        return out;
    }
};

// The entry the walk would give for a path.
inline ScanEntry EntryFor(const std::string& path)
{
    FileFacts f = QueryFileFacts(AT_FDCWD, path.c_str());
    ScanEntry e;
    e.name = path.substr(path.rfind('/') + 1);
    e.attributes = faArchive;
    e.size = f.size;
    e.modified = f.modified;
    e.created = f.created;
    e.device = f.device;
    e.inode = f.inode;
    return e;
}

} // namespace kvl::test
