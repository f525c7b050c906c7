// {"scanObject":9,"scanCase":12|13,"groups":[{"group":N,"key":...,"members":
// [{"browser":"Firefox3","kind":5,"id":...,"name":...,"url":...,"folder":...,
// "similarity":N}]}],"summary":...}
#include "cli/ResultWriter.h"

#include "tools/bookmarks/BookmarkResults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace kvl::cli {

namespace {

// UTF-8 with an explicit length, so the whole string is converted.
QString Q(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

} // namespace

// Returns false and writes nothing when the state's results are not bookmark results.
bool WriteBookmarkJson(const SessionState& state, const ResultSummary& summary, std::FILE* out)
{
    const BookmarkResults* results = BookmarkResultsOf(state);
    if (!results)
        return false;
    QJsonArray groups;
    // Groups and members follow the order of the result rows, and each group's key is taken from
    // its header row.
    for (const RowGroup& g : RowGroups(state)) {
        QJsonArray members;
        for (size_t i : g.members) {
            const TSearchBookmarkResult r = results->Record(state.ResultRows[i]);
            members.append(QJsonObject{{"browser", BrowserLabel(r.Browser)},
                                       {"kind", int(r.Browser)},
                                       {"id", Q(r.BookmarkId)},
                                       {"name", Q(r.Name)},
                                       {"url", Q(r.Url)},
                                       {"folder", Q(r.Folder)},
                                       {"similarity", r.Similarity}});
        }
        const TSearchBookmarkResult head = results->Record(state.ResultRows[g.header]);
        groups.append(QJsonObject{{"group", g.groupId}, {"key", Q(head.KeyText)}, {"members", members}});
    }
    const QJsonObject doc{{"scanObject", int(state.ScanObject)},
                          {"scanCase", int(state.ScanCase)},
                          {"groups", groups},
                          {"summary", Q(state.ResultRows.empty() ? std::string() : summary.text)}};
    // The whole document goes on one compact line ending in a newline.
    std::fputs(QJsonDocument(doc).toJson(QJsonDocument::Compact).constData(), out);
    std::fputc('\n', out);
    return true;
}

} // namespace kvl::cli
