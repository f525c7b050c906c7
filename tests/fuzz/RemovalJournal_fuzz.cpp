// Reads any bytes as a removal journal and as FileRemove.ini, and checks the
// escaping that both use: whatever a journal gives back can be written again
// and read back the same, and any text survives an INI line.
#include "platform/IniFile.h"
#include "results/RemovalFolder.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace kvl;

namespace {

// Through EscapeIniValue, one INI line, the reader and UnescapeIniValue.
bool SurvivesALine(const std::string& value)
{
    const std::string escaped = EscapeIniValue(value);
    if (UnescapeIniValue(escaped) != value)
        return false;
    IniDocument doc;
    doc.WriteString("File Information", "From_1", escaped);
    return UnescapeIniValue(IniDocument::Parse(doc.Text()).ReadString("File Information", "From_1", "")) == value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    RemovalJournal journal;
    if (ParseRemovalJournal(text, journal)) {
        if (journal.base < 0 || journal.moves.size() > size_t(INT_MAX - journal.base))
            std::abort();
        if (journal.lastInDoubt && journal.moves.empty())
            std::abort();
        for (const auto& [from, to] : journal.moves)
            if (from.empty() || to.empty() || !SurvivesALine(from) || !SurvivesALine(to))
                std::abort();
    }

    if (!SurvivesALine(text))
        std::abort();

    // FileRemove.ini as the history reads it.
    IniDocument record = IniDocument::Parse(text);
    const int count = record.ReadInteger("BASIC", "File Count", 0);
    for (int n = 1; n <= count && n <= 64; ++n)
        (void)UnescapeIniValue(record.ReadString("File Information", "From_" + std::to_string(n), ""));
    return 0;
}
