/*
 * Turns CSV bytes into UTF-8 text and splits that text into records, which are handed one at a
 * time to a sink. ReadCsvRecords reuses one vector of cell strings across records, so the contents
 * a sink receives are overwritten by the next record.
 */
#include "tools/excel/CsvReader.h"

#include "tools/excel/CellText.h"

#include <cstring>

namespace kvl {

std::string CsvTextAsUtf8(std::string bytes)
{
    // Text after a byte order mark is taken as UTF-8 without being checked.
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        return bytes.substr(3);
    if (IsValidUtf8(bytes))
        return bytes;
    return Latin1ToUtf8(bytes);
}

void ReadCsvRecords(std::string_view text, const RowSink& sink)
{
    std::vector<std::string> cells;
    size_t used = 0; // cells of the record so far (the rest keep their buffers)
    const char* p = text.data();
    const char* const end = p + text.size();
    auto field = [&]() -> std::string& {
        if (used == cells.size())
            cells.emplace_back();
        std::string& f = cells[used++];
        f.clear();
        return f;
    };
    // Empty text gives no record, and a final line break adds no empty record; a blank line inside
    // the text gives a record of one empty cell.
    while (p < end) {
        // One record.
        used = 0;
        for (;;) {
            std::string& f = field();
            if (p < end && *p == '"') {
                ++p;
                for (;;) {
                    const char* q = static_cast<const char*>(std::memchr(p, '"', size_t(end - p)));
                    if (!q) { // an open quote runs to the end
                        f.append(p, size_t(end - p));
                        p = end;
                        break;
                    }
                    f.append(p, size_t(q - p));
                    p = q + 1;
                    // A doubled quote inside quotes is one literal quote: "b ""c""" reads as b
                    // "c".
                    if (p < end && *p == '"') {
                        f += '"';
                        ++p;
                        continue;
                    }
                    break;
                }
            }
            // Unquoted text (or what follows a closing quote) up to the separator.
            const char* start = p;
            while (p < end && *p != ',' && *p != '\n' && *p != '\r')
                ++p;
            f.append(start, size_t(p - start));
            if (p < end && *p == ',') {
                ++p;
                continue;
            }
            break;
        }
        // CR LF, LF or a lone CR each end exactly one record.
        if (p < end && *p == '\r')
            ++p;
        if (p < end && *p == '\n')
            ++p;
        cells.resize(used);
        if (!sink(cells))
            return;
    }
}

} // namespace kvl
