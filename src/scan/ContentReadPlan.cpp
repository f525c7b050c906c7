#include "scan/ContentReadPlan.h"

#include "scan/DirectoryWalk.h"

#include <fcntl.h>
#include <unistd.h>

namespace kvl {

void ContentBatch::Add(const std::string& folder, int folderFd, const ScanEntry& entry)
{
    if (folders.empty() || folders.back() != folder) {
        folders.push_back(folder);
        folderFds.push_back(folderFd >= 0 ? ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0) : -1);
    }
    File& f = files.emplace_back(File{uint32_t(folders.size() - 1), false, entry, ReadOutcome::Stopped, 0, {}});
    f.entry.folderFd = folderFds.back();
}

void ContentBatch::Describe(size_t i, const std::function<bool()>& stop)
{
    static thread_local ContentReader reader;
    File& f = files[i];
    // Facts the walk fetched lack the change time that the store's entries
    // are checked by: fetched again when there is a store.
    if (f.entry.factsKnown && !store)
        return;
    if (store)
        store->Prefetch(f.entry.device, f.entry.inode);
    auto recall = [&] {
        if (store && (f.stored = store->Find(f.entry)) >= 0) {
            f.prefixOutcome = ReadOutcome::Done;
            f.prefixKey = store->Prefix(f.stored);
        }
        return f.stored >= 0;
    };
    if (readFirstBytes && !f.entry.factsKnown && f.entry.folderFd >= 0) {
        const int fd = ContentReader::OpenFile(f.entry.folderFd, f.entry.name.c_str(), {});
        if (fd >= 0) {
            if (!FetchOpenFileFacts(fd, f.entry)) {
                ::close(fd);
                f.gone = true;
                return;
            }
            if (recall()) {
                ::close(fd);
                return;
            }
            reader.Adopt(fd, f.entry.size);
            f.prefixOutcome = reader.ReadTo(ChecksumCache::kPrefixBytes, stop, f.prefixKey);
            f.prefixError = reader.Error();
            reader.Close();
            return;
        }
        // Not to be opened: described by name, its read fails in turn.
    }
    f.gone = f.entry.folderFd >= 0 ? !FetchFileFacts(f.entry.folderFd, f.entry.name.c_str(), f.entry)
                                   : !FetchFileFacts(AT_FDCWD, (folders[f.folder] + f.entry.name).c_str(), f.entry);
    if (!f.gone)
        recall();
}

void ContentBatch::CloseFolders()
{
    for (int& fd : folderFds)
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
}

size_t ContentReadPlanner::SizedKeyHash::operator()(const SizedKey& k) const
{
    return ContentKeyHash()(k.key) ^ size_t(uint64_t(k.size) * 0x9E3779B97F4A7C15ull);
}

ContentReadPlanner::Waiting& ContentReadPlanner::WaitingAt(uint32_t& slot, bool isFirst)
{
    if (isFirst) {
        slot = uint32_t(waiting_.size());
        waiting_.emplace_back();
    }
    return waiting_[slot];
}

void ContentReadPlanner::Pair(Waiting& first, bool isFirst, const ContentBatch& batch, uint32_t folder, ReadJob job,
                              std::vector<ReadJob>& out)
{
    if (isFirst) {
        // It may wait past its batch, whose folders and names then go: kept
        // by path unless nothing of it is left to read (its first bytes read
        // and all of it, or unreadable).
        const bool readDone =
            job.outcome == ReadOutcome::Unreadable ||
            (job.outcome == ReadOutcome::Done && !job.full && job.size <= ChecksumCache::kPrefixBytes);
        if (job.path.empty() && !readDone)
            job.path = batch.folders[folder] + job.name;
        first.serial = batch.serial;
        first.job = std::move(job);
        return;
    }
    if (!first.planned) {
        first.planned = true;
        if (first.serial != batch.serial) {
            first.job.folderFd = -1;
            first.job.name = nullptr;
        }
        out.push_back(std::move(first.job));
        first.job = ReadJob();
    }
    out.push_back(std::move(job));
}

void ContentReadPlanner::PlanPrefixes(ContentBatch& batch)
{
    std::vector<ReadJob>& out = batch.prefixReads;
    out.clear();
    out.reserve(batch.files.size() + batch.files.size() / 8); // most files, a few earlier ones
    size_t described = 0, sizeMet = 0, stored = 0;
    for (const ContentBatch::File& f : batch.files) {
        const ScanEntry& e = f.entry;
        // Gone, or the same file by another path (it has more than one): read once.
        if (f.gone || (e.links != 1 && !seen_.insert(FileId{e.device, e.inode}).second))
            continue;
        auto [it, isFirst] = bySize_.try_emplace(e.size);
        ++described;
        sizeMet += !isFirst;
        ReadJob job;
        job.outcome = f.prefixOutcome; // Stopped: still to be read
        job.error = f.prefixError;
        job.key = f.prefixKey;
        job.name = e.name.c_str();
        job.folderFd = e.folderFd;
        job.size = e.size;
        job.device = e.device;
        job.inode = e.inode;
        job.modified = e.modified;
        job.changed = e.changed;
        job.stored = f.stored;
        stored += f.stored >= 0;
        job.folder = f.folder;
        if (e.folderFd < 0)
            job.path = batch.folders[f.folder] + e.name;
        Pair(WaitingAt(it->second, isFirst), isFirst, batch, f.folder, std::move(job), out);
    }
    if (described > 0)
        readEarly_ = sizeMet * 2 >= described && stored * 2 < described; // a stored key needs no open
}

void ContentReadPlanner::PlanFulls(ContentBatch& batch)
{
    std::vector<ReadJob>& out = batch.fullReads;
    out.clear();
    for (const ReadJob& p : batch.prefixReads) {
        if (p.outcome != ReadOutcome::Done || p.size <= ChecksumCache::kPrefixBytes)
            continue; // unreadable, or read whole already
        auto [it, isFirst] = byPrefix_.try_emplace(SizedKey{p.size, p.key});
        ReadJob job = p;
        job.full = true;
        job.outcome = ReadOutcome::Stopped;
        Pair(WaitingAt(it->second, isFirst), isFirst, batch, job.folder, std::move(job), out);
    }
}

} // namespace kvl
