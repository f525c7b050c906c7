#include "scan/ContentReadPlan.h"

#include <fcntl.h>
#include <unistd.h>

namespace kvl {

void ContentBatch::Add(const std::string& folder, int folderFd, ScanEntry entry)
{
    if (folders.empty() || folders.back() != folder) {
        folders.push_back(folder);
        folderFds.push_back(folderFd >= 0 ? ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0) : -1);
    }
    entry.folderFd = folderFds.back();
    files.push_back({uint32_t(folders.size() - 1), std::move(entry)});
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
    return size_t(k.key.digest.low ^ (k.key.digest.high * 31) ^ k.key.crc ^ uint64_t(k.size) * 0x9E3779B97F4A7C15ull);
}

void ContentReadPlanner::Pair(Waiting& first, bool isFirst, uint32_t serial, ReadJob job, std::vector<ReadJob>& out)
{
    if (isFirst) {
        first.serial = serial;
        first.job = std::move(job);
        return;
    }
    if (!first.planned) {
        first.planned = true;
        if (first.serial != serial)
            first.job.entry.folderFd = -1; // its batch's folders are closed
        out.push_back(std::move(first.job));
        first.job = ReadJob();
    }
    out.push_back(std::move(job));
}

void ContentReadPlanner::PlanPrefixes(ContentBatch& batch)
{
    std::vector<ReadJob>& out = batch.stages.first;
    out.clear();
    for (const ContentBatch::File& f : batch.files) {
        const ScanEntry& e = f.entry;
        if (!seen_.insert(FileId{e.device, e.inode}).second)
            continue; // the same file by another path: read once
        auto [it, isFirst] = bySize_.try_emplace(e.size);
        ReadJob job;
        job.path = batch.folders[f.folder] + e.name;
        job.entry.name = e.name;
        job.entry.folderFd = e.folderFd;
        job.entry.size = e.size;
        job.entry.device = e.device;
        job.entry.inode = e.inode;
        Pair(it->second, isFirst, batch.serial, std::move(job), out);
    }
}

void ContentReadPlanner::PlanFulls(uint32_t serial, const std::vector<ReadJob>& prefixes, std::vector<ReadJob>& fulls)
{
    fulls.clear();
    for (const ReadJob& p : prefixes) {
        if (p.outcome != ReadOutcome::Done || p.entry.size <= ChecksumCache::kPrefixBytes)
            continue; // unreadable, or read whole already
        auto [it, isFirst] = byPrefix_.try_emplace(SizedKey{p.entry.size, p.key});
        ReadJob job;
        job.path = p.path;
        job.entry = p.entry;
        job.full = true;
        Pair(it->second, isFirst, serial, std::move(job), fulls);
    }
}

} // namespace kvl
