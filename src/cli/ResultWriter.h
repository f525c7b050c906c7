#pragma once
// The output formats of kelvane-scan, one file each behind this interface.
#include "core/SessionState.h"
#include "results/ResultList.h"

#include <QJsonObject>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace kvl::cli {

class ResultWriter {
public:
    virtual ~ResultWriter() = default;
    // Writes the built result rows of state.
    virtual void Write(const SessionState& state, const ResultSummary& summary, std::FILE* out) = 0;
};

std::unique_ptr<ResultWriter> MakeTextWriter();
// nulSeparated: each path ends with NUL and each group with one more (-0).
std::unique_ptr<ResultWriter> MakeFdupesWriter(bool nulSeparated = false);
std::unique_ptr<ResultWriter> MakeJsonWriter();
// Mail and contact groups as JSON, each member's fields by name.
std::unique_ptr<ResultWriter> MakeOutlookJsonWriter();
// text, fdupes or json; nullptr for another name.
std::unique_ptr<ResultWriter> MakeResultWriter(const std::string& format, bool nulSeparated = false);

// The JSON document of a bookmark result; false (nothing written) for another tool's.
bool WriteBookmarkJson(const SessionState& state, const ResultSummary& summary, std::FILE* out);

// A numbered group of the result rows: its header's index and its members'.
struct RowGroup {
    int32_t groupId = 0;
    size_t header = 0;
    std::vector<size_t> members;
};
std::vector<RowGroup> RowGroups(const SessionState& state);

// A path as members of a JSON object: `key` holds it as text (bytes that are
// not UTF-8 become U+FFFD) and, only when it is not UTF-8, key + "Bytes"
// holds its exact bytes in base64, so that the file can be found again.
void PutPath(QJsonObject& object, const QString& key, const std::string& path);

} // namespace kvl::cli
