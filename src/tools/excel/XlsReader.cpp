// .xls workbooks (BIFF 2 to 8), read by FreeXL, which also turns date cells
// into text (either date system). An obfuscated (password protected)
// workbook cannot be read and is refused.
#include "tools/excel/CellText.h"
#include "tools/excel/TableReader.h"

#include <freexl.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvl {

namespace {

// Holds one FreeXL handle opened once. TableNames gives each sheet's name plus "$", and ReadTable
// selects a sheet by its position in that list.
class XlsReader : public ITableReader {
public:
    ~XlsReader() override
    {
        if (handle_)
            freexl_close(handle_);
    }

    bool Open(const std::string& path, std::string& error)
    {
        // FreeXL opens by name: only a regular file is handed to it.
        struct stat st { };
        // stat follows links, so a link to a regular file is accepted and anything else is refused
        // before FreeXL sees the path.
        if (::stat(path.c_str(), &st) != 0) {
            error = std::strerror(errno);
            return false;
        }
        if (!S_ISREG(st.st_mode)) {
            error = "not a regular file";
            return false;
        }
        int rc = freexl_open(path.c_str(), &handle_);
        if (rc != FREEXL_OK) {
            error = "not a workbook (FreeXL " + std::to_string(rc) + ")";
            return false;
        }
        unsigned int info = 0;
        if (freexl_get_info(handle_, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
            error = "the workbook is protected by a password";
            return false;
        }
        unsigned int count = 0;
        if (freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
            error = "no worksheets";
            return false;
        }
        // Sheet indices are passed to FreeXL as unsigned short, so at most 65536 sheets are
        // listed.
        for (unsigned int i = 0; i < count && i < 65536; ++i) {
            const char* name = nullptr;
            // A sheet whose name cannot be read is named by its 1-based position, e.g. "Sheet3$".
            if (freexl_get_worksheet_name(handle_, static_cast<unsigned short>(i), &name) == FREEXL_OK && name)
                names_.push_back(std::string(name) + "$");
            else
                names_.push_back("Sheet" + std::to_string(i + 1) + "$");
        }
        return true;
    }

    std::vector<std::string> TableNames() const override { return names_; }

    bool ReadTable(const std::string& table, const RowSink& sink, std::string& error) override
    {
        // The position in names_ is FreeXL's sheet index, because names_ was filled in sheet
        // order.
        size_t index = 0;
        while (index < names_.size() && names_[index] != table)
            ++index;
        if (index == names_.size()) {
            error = "no such table: " + table;
            return false;
        }
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_select_active_worksheet(handle_, static_cast<unsigned short>(index)) != FREEXL_OK ||
            freexl_worksheet_dimensions(handle_, &rows, &columns) != FREEXL_OK) {
            error = "cannot read worksheet " + table;
            return false;
        }
        std::vector<std::string> cells;
        // Rows past ReadLimits::kMaxRows are never read. Every row is handed on, empty ones
        // included, and the sink skips blank ones.
        for (unsigned int r = 0; r < rows && r < ReadLimits::kMaxRows; ++r) {
            // Every row gets the sheet's full column count, so absent cells stay empty.
            cells.assign(columns, std::string());
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue value{};
                // A cell that cannot be read stays empty instead of ending the sheet.
                if (freexl_get_cell_value(handle_, r, c, &value) != FREEXL_OK)
                    continue;
                cells[c] = Text(value);
            }
            if (!sink(cells))
                break;
        }
        // A stop by the sink is not an error, so this returns true after a break too.
        return true;
    }

private:
    std::string Text(const FreeXL_CellValue& value) const
    {
        switch (value.type) {
        case FREEXL_CELL_INT: return std::to_string(value.value.int_value);
        case FREEXL_CELL_DOUBLE: return GeneralNumberText(value.value.double_value);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT: return value.value.text_value ? value.value.text_value : "";
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_TIME: return value.value.text_value ? value.value.text_value : "";
        case FREEXL_CELL_DATETIME: {
            // "yyyy-mm-dd hh:mm:ss": the time only when it is not midnight.
            std::string text = value.value.text_value ? value.value.text_value : "";
            if (text.size() == 19 && text.compare(10, 9, " 00:00:00") == 0)
                text.resize(10);
            return text;
        }
        default: return {};
        }
    }

    // Owned by this reader and closed in its destructor.
    const void* handle_ = nullptr;
    std::vector<std::string> names_;
};

} // namespace

std::unique_ptr<ITableReader> OpenXlsFile(const std::string& path, std::string& error)
{
    auto reader = std::make_unique<XlsReader>();
    // On failure the reader is destroyed, which closes any handle Open got before refusing the
    // workbook.
    if (!reader->Open(path, error))
        return nullptr;
    return reader;
}

} // namespace kvl
