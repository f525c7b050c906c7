// The junk list as one JSON document, written as it goes (each file's
// object by Qt). Paths that are not UTF-8 also carry "pathBytes".
#include "cli/JunkCommand.h"

#include "common/DateTime.h"
#include "tools/junk/JunkResults.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace kvl::cli {
namespace {

// The document's opening and closing are printed by hand around Qt-built objects, so the files
// array goes out one object at a time as the rows are walked.
class JunkJsonWriter : public ResultWriter {
public:
    void Write(const SessionState& state, const ResultSummary& summary, std::FILE* out) override
    {
        std::fprintf(out, "{\"scanObject\":%d,\"scanCase\":%d,\"files\":[", int(state.ScanObject), int(state.ScanCase));
        const JunkResults* junk = JunkResultsOf(state);
        bool first = true;
        for (const ResultRow& row : state.ResultRows) {
            // Only member rows whose index falls inside the junk list are written. Header rows are
            // passed over, and with no junk results the array stays empty while count and
            // totalSize still come from the summary.
            if (!junk || row.RowKind != rkMember || row.Member >= junk->Count())
                continue;
            const TScanResultBye& f = junk->File(row.Member).file;
            QJsonObject file{{"size", qint64(f.size)},
                             {"modified", QString::fromStdString(DateTimeText(f.modified))},
                             {"created", QString::fromStdString(DateTimeText(f.created))}};
            PutPath(file, "path", junk->ItemPath(row));
            // first decides the separator: nothing before the first object and a comma before each
            // later one.
            std::fputs(first ? "" : ",", out);
            std::fputs(QJsonDocument(file).toJson(QJsonDocument::Compact).constData(), out);
            first = false;
        }
        std::fprintf(out, "],\"count\":%lld,\"totalSize\":%lld}\n", static_cast<long long>(summary.members),
                     static_cast<long long>(summary.totalSize));
    }
};

} // namespace

std::unique_ptr<ResultWriter> MakeJunkJsonWriter() { return std::make_unique<JunkJsonWriter>(); }

} // namespace kvl::cli
