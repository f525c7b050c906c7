// Each group's full paths, one per line, a blank line between groups (the
// layout fdupes and jdupes print), the names' bytes unchanged.
#include "cli/ResultWriter.h"

namespace kvl::cli {
namespace {

class FdupesWriter : public ResultWriter {
public:
    void Write(const SessionState& state, const ResultSummary&, std::FILE* out) override
    {
        bool first = true;
        for (const RowGroup& g : RowGroups(state)) {
            if (!first)
                std::fputc('\n', out);
            first = false;
            for (size_t i : g.members) {
                std::string path = ResultRowPath(state, i);
                std::fwrite(path.data(), 1, path.size(), out);
                std::fputc('\n', out);
            }
        }
    }
};

} // namespace

std::unique_ptr<ResultWriter> MakeFdupesWriter() { return std::make_unique<FdupesWriter>(); }

} // namespace kvl::cli
