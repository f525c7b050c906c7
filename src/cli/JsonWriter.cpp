// {"scanObject":N,"scanCase":N,"groups":[{"group":N,"files":[{"path":...,
// "size":N,"modified":"yyyy-mm-dd hh:nn:ss","created":...,"similarity":N}]}]}
// written as it goes (each file's object by Qt), so a large result needs no
// document in memory. JSON text is UTF-8: bytes of a name that are not UTF-8
// become U+FFFD in "path", and such a path also has "pathBytes", its bytes
// in base64 (the fdupes format keeps the real bytes). "similarity" is null
// outside similar-name and similar-picture scans.
#include "cli/ResultWriter.h"

#include "common/DateTime.h"
#include "scan/FileResults.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace kvl::cli {
namespace {

class JsonWriter : public ResultWriter {
public:
    void Write(const SessionState& state, const ResultSummary& summary, std::FILE* out) override
    {
        if (WriteBookmarkJson(state, summary, out))
            return;
        std::fprintf(out, "{\"scanObject\":%d,\"scanCase\":%d,\"groups\":[", int(state.ScanObject),
                     int(state.ScanCase));
        bool firstGroup = true;
        for (const RowGroup& g : RowGroups(state)) {
            std::fprintf(out, "%s{\"group\":%d,\"files\":[", firstGroup ? "" : ",", g.groupId);
            firstGroup = false;
            bool firstFile = true;
            for (size_t i : g.members) {
                int64_t size = 0;
                DateTime modified = 0, created = 0;
                QJsonValue similarity = QJsonValue::Null;
                if (state.ScanCase == 4) {
                    TSearchSimilarResult r = SimilarResultRecord(state, i);
                    size = r.Size, modified = r.Modified, created = r.Created;
                    similarity = r.Similarity;
                } else {
                    TSearchResult r = FileResultRecord(state, i);
                    size = r.Size, modified = r.Modified, created = r.Created;
                }
                QJsonObject file{{"size", qint64(size)},
                                 {"modified", QString::fromStdString(DateTimeText(modified))},
                                 {"created", QString::fromStdString(DateTimeText(created))},
                                 {"similarity", similarity}};
                PutPath(file, "path", ResultRowPath(state, i));
                if (!firstFile)
                    std::fputc(',', out);
                std::fputs(QJsonDocument(file).toJson(QJsonDocument::Compact).constData(), out);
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
