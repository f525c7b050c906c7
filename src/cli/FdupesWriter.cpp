// Each group's full paths, one per line, a blank line between groups (the
// layout fdupes and jdupes print), the names' bytes unchanged. With -0 NUL
// takes the line break's place (an empty "line" between groups), as jdupes -0
// prints, so that a name holding a line break survives.
#include "cli/ResultWriter.h"

namespace kvl::cli {
namespace {

class FdupesWriter : public ResultWriter {
public:
    explicit FdupesWriter(bool nulSeparated) : end_(nulSeparated ? '\0' : '\n') { }
    void Write(const SessionState& state, const ResultSummary&, std::FILE* out) override
    {
        bool first = true;
        for (const RowGroup& g : RowGroups(state)) {
            if (!first)
                std::fputc(end_, out);
            first = false;
            for (size_t i : g.members) {
                std::string path = ResultRowPath(state, i);
                std::fwrite(path.data(), 1, path.size(), out);
                std::fputc(end_, out);
            }
        }
    }

private:
    char end_;
};

} // namespace

std::unique_ptr<ResultWriter> MakeFdupesWriter(bool nulSeparated)
{
    return std::make_unique<FdupesWriter>(nulSeparated);
}

} // namespace kvl::cli
