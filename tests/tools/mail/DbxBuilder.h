#pragma once
// Builds small Outlook Express store files (.dbx) from their documented
// layout: the header's root and item count, index tree nodes, object
// records with direct and indirect properties, and chains of text blocks.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kvl::test {

class DbxBuilder {
public:
    struct Prop {
        uint8_t id;
        uint32_t direct = 0; // the value, for a direct property
        std::string data;    // the stored bytes, for an indirect one
        bool indirect = false;
    };
    static Prop Direct(uint8_t id, uint32_t value) { return {id, value, {}, false}; }
    static Prop Text(uint8_t id, const std::string& text) { return {id, 0, text + std::string(1, '\0'), true}; }
    static Prop Bytes(uint8_t id, const std::string& bytes) { return {id, 0, bytes, true}; }
    static std::string U32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
    static std::string U64(uint64_t v) { return U32(uint32_t(v)) + U32(uint32_t(v >> 32)); }

    DbxBuilder() : bytes_(0x250, '\0') { SetCount(1); }

    void SetRoot(uint32_t node) { Patch(48, node); }
    void SetCount(int32_t count) { Patch(196, uint32_t(count)); }
    void Patch(size_t at, uint32_t v) { bytes_.replace(at, 4, U32(v)); }

    uint32_t AddRecord(const std::vector<Prop>& props)
    {
        std::string words, area;
        for (const Prop& p : props) {
            const uint32_t v = p.indirect ? uint32_t(area.size()) : p.direct;
            words += U32(uint32_t(p.id) | v << 8);
            area += p.data;
        }
        const uint32_t at = Here();
        bytes_ += U32(at) + U32(uint32_t(words.size() + area.size())) + std::string(2, '\0') + char(props.size()) +
                  '\0' + words + area;
        Align();
        return at;
    }

    // entries: (record offset, child node offset).
    uint32_t AddNode(const std::vector<std::pair<uint32_t, uint32_t>>& entries, uint32_t link8 = 0, uint32_t link12 = 0)
    {
        const uint32_t at = Here();
        bytes_ += U32(at) + U32(0) + U32(link8) + U32(link12) + U32(uint32_t(entries.size()) << 8) + U32(0);
        for (auto [record, child] : entries)
            bytes_ += U32(record) + U32(child) + U32(0);
        return at;
    }

    // One 528-byte block per chunk, chained; length: L of each (-1: the chunk's size).
    uint32_t AddBody(const std::vector<std::string>& chunks, long length = -1)
    {
        const uint32_t first = Here();
        for (size_t i = 0; i < chunks.size(); ++i) {
            const uint32_t at = Here();
            const uint32_t next = i + 1 < chunks.size() ? at + 528 : 0;
            std::string text = chunks[i];
            text.resize(512, '\0');
            bytes_ +=
                U32(at) + U32(0) + U32(uint32_t(length < 0 ? chunks[i].size() : size_t(length))) + U32(next) + text;
        }
        return first;
    }

    const std::string& Bytes() const { return bytes_; }
    std::string& MutableBytes() { return bytes_; }

private:
    uint32_t Here() const { return uint32_t(bytes_.size()); }
    void Align()
    {
        while (bytes_.size() % 4)
            bytes_ += '\0';
    }
    std::string bytes_;
};

} // namespace kvl::test
