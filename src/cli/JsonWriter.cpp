// {"scanObject":N,"scanCase":N,"groups":[{"group":N,"files":[{"path":...,
// "size":N,"modified":"yyyy-mm-dd hh:nn:ss","created":...,"similarity":N}]}]}
// written as it goes, so a large result needs no document in memory. JSON
// text is UTF-8: bytes of a name that are not UTF-8 become U+FFFD (the
// fdupes format keeps the real bytes). "similarity" is null outside
// similar-name and similar-picture scans.
#include "cli/ResultWriter.h"

#include "common/DateTime.h"
#include "scan/FileResults.h"

#include <QString>

#include <cinttypes>

namespace kvl::cli {
namespace {

std::string JsonString(const std::string& text)
{
    const QByteArray utf8 = QString::fromUtf8(text.data(), qsizetype(text.size())).toUtf8();
    std::string out = "\"";
    for (char c : utf8) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

class JsonWriter : public ResultWriter {
public:
    void Write(const SessionState& state, const ResultSummary&, std::FILE* out) override
    {
        std::fprintf(out, "{\"scanObject\":%d,\"scanCase\":%d,\"groups\":[", int(state.ScanObject), int(state.ScanCase));
        bool firstGroup = true;
        for (const RowGroup& g : RowGroups(state)) {
            std::fprintf(out, "%s{\"group\":%d,\"files\":[", firstGroup ? "" : ",", g.groupId);
            firstGroup = false;
            bool firstFile = true;
            for (size_t i : g.members) {
                int64_t size = 0;
                DateTime modified = 0, created = 0;
                std::string similarity = "null";
                if (state.ScanCase == 4) {
                    TSearchSimilarResult r = SimilarResultRecord(state, i);
                    size = r.Size, modified = r.Modified, created = r.Created;
                    char text[32];
                    std::snprintf(text, sizeof text, "%g", r.Similarity);
                    similarity = text;
                } else {
                    TSearchResult r = FileResultRecord(state, i);
                    size = r.Size, modified = r.Modified, created = r.Created;
                }
                std::fprintf(out, "%s{\"path\":%s,\"size\":%" PRId64 ",\"modified\":\"%s\",\"created\":\"%s\",\"similarity\":%s}",
                             firstFile ? "" : ",", JsonString(ResultRowPath(state, i)).c_str(), size,
                             DateTimeText(modified).c_str(), DateTimeText(created).c_str(), similarity.c_str());
                firstFile = false;
            }
            std::fputs("]}", out);
        }
        std::fputs("]}\n", out);
    }
};

} // namespace

std::unique_ptr<ResultWriter> MakeJsonWriter() { return std::make_unique<JsonWriter>(); }

} // namespace kvl::cli
