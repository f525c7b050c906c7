/*
 * Chooses a result writer by format name, stores a path in a JSON object with a base64 copy of its
 * bytes when needed, and splits the result rows into numbered groups.
 */
#include "cli/ResultWriter.h"

#include <QByteArray>
#include <QString>

namespace kvl::cli {

std::unique_ptr<ResultWriter> MakeResultWriter(const std::string& format, bool nulSeparated)
{
    if (format == "text")
        return MakeTextWriter();
    if (format == "fdupes")
        return MakeFdupesWriter(nulSeparated);
    if (format == "json")
        return MakeJsonWriter();
    return nullptr;
}

void PutPath(QJsonObject& object, const QString& key, const std::string& path)
{
    const QByteArray bytes = QByteArray::fromRawData(path.data(), qsizetype(path.size()));
    const QString text = QString::fromUtf8(bytes);
    object.insert(key, text);
    // fromUtf8 replaces bad bytes with U+FFFD, so encoding the text again differs from the bytes
    // exactly when the path is not valid UTF-8.
    if (text.toUtf8() != bytes) // not UTF-8: the text lost bytes
        object.insert(key + "Bytes", QString::fromLatin1(bytes.toBase64()));
}

std::vector<RowGroup> RowGroups(const SessionState& state)
{
    std::vector<RowGroup> groups;
    for (size_t i = 0; i < state.ResultRows.size(); ++i) {
        const ResultRow& row = state.ResultRows[i];
        // Each header row opens a group. Rows before the first header belong to no group and are
        // dropped.
        if (row.RowKind == rkHeader)
            groups.push_back({row.GroupId, i, {}});
        else if (!groups.empty())
            groups.back().members.push_back(i);
    }
    return groups;
}

} // namespace kvl::cli
