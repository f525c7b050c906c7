// The lines of the result list as the window shows them: a group's header,
// then its files (path, size, modified, created or similarity), and the
// summary line.
#include "cli/ResultWriter.h"

namespace kvl::cli {
namespace {

class TextWriter : public ResultWriter {
public:
    void Write(const SessionState& state, const ResultSummary& summary, std::FILE* out) override
    {
        for (const RowGroup& g : RowGroups(state)) {
            std::vector<std::string> head = ResultRowCells(state, g.header);
            std::fprintf(out, "[%d] %s\t%s\n", g.groupId, head.size() > 0 ? head[0].c_str() : "",
                         head.size() > 1 ? head[1].c_str() : "");
            for (size_t i : g.members) {
                std::vector<std::string> cells = ResultRowCells(state, i);
                cells.resize(4);
                std::fprintf(out, "    %s\t%s\t%s\t%s\n", cells[0].c_str(), cells[1].c_str(), cells[2].c_str(),
                             cells[3].c_str());
            }
        }
        // The window shows the summary under a list with lines; a run that
        // found nothing goes to the finish page instead.
        if (!state.ResultRows.empty() && !summary.text.empty())
            std::fprintf(out, "%s\n", summary.text.c_str());
    }
};

} // namespace

std::unique_ptr<ResultWriter> MakeTextWriter() { return std::make_unique<TextWriter>(); }

} // namespace kvl::cli
