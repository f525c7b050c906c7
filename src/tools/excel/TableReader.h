#pragma once
// The readers behind the sheet database: each lists the tables of what it
// opened and hands one table's rows, in order, cell texts as the sheet
// shows them. A reader bounds what a file can make it hold, so a damaged
// or hostile file ends in an error, never in a crash or a hang.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kvl {

// Receives one row's cells (it may take them); false stops the reading.
using RowSink = std::function<bool(std::vector<std::string>& cells)>;

class ITableReader {
public:
    virtual ~ITableReader() = default;
    virtual std::vector<std::string> TableNames() const = 0;
    // Hands the rows of table, the empty ones included; false with error when
    // the table cannot be read (rows handed before stay handed).
    virtual bool ReadTable(const std::string& table, const RowSink& sink, std::string& error) = 0;
};

// Limits against damaged or hostile files.
struct ReadLimits {
    static constexpr int64_t kMaxFileBytes = int64_t(2) << 30;     // a file read whole
    static constexpr int64_t kMaxMemberBytes = int64_t(512) << 20; // one unpacked workbook part
    static constexpr int64_t kMaxUnpackedBytes = int64_t(1) << 30; // all parts of a workbook
    static constexpr int64_t kMaxRows = 1048576;                   // a worksheet's rows
    static constexpr int kMaxColumns = 16384;                      // a worksheet's columns
    static constexpr int64_t kMaxSharedStrings = 16 << 20;
};

// The whole of a regular file (a link to one is followed; a device, a FIFO
// or a folder is refused; with followLink false, a link is refused too), at
// most ReadLimits::kMaxFileBytes.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error, bool followLink = true);

// The CSV files of a folder, each a table named after its file with "."
// as "#" ("data.csv" is "data#csv"). Links and special files are left out.
std::unique_ptr<ITableReader> OpenCsvFolder(const std::string& folder, std::string& error);
// An .xlsx workbook (its bytes, or the file); each worksheet "Name$".
std::unique_ptr<ITableReader> OpenXlsxBytes(std::string bytes, std::string& error);
std::unique_ptr<ITableReader> OpenXlsxFile(const std::string& path, std::string& error);
// An .xls workbook (BIFF, read by FreeXL); each worksheet "Name$".
std::unique_ptr<ITableReader> OpenXlsFile(const std::string& path, std::string& error);

} // namespace kvl
