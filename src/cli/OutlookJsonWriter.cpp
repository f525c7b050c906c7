// {"scanObject":2,"scanCase":N,"groups":[{"group":N,"members":[{"subject",
// "size","received","sender","id"}]}]} for mails; contacts' members carry
// "first_name","last_name","nickname","phone","email","id". Written as it
// goes, one member object at a time.
#include "cli/ResultWriter.h"

#include "tools/mail/OutlookResults.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace kvl::cli {
namespace {

// Converts as UTF-8 with the explicit length, so a string holding NUL bytes is not cut short.
QString Q(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

class OutlookJsonWriter : public ResultWriter {
public:
    // The summary is not used: unlike the junk document, this one carries no count or total.
    void Write(const SessionState& state, const ResultSummary&, std::FILE* out) override
    {
        const OutlookResults* results = OutlookResultsOf(state);
        std::fprintf(out, "{\"scanObject\":%d,\"scanCase\":%d,\"groups\":[", int(state.ScanObject),
                     int(state.ScanCase));
        bool firstGroup = true;
        // A group's object is opened even when there are no results. The member loop then breaks
        // at once, leaving an empty members array.
        for (const RowGroup& g : RowGroups(state)) {
            std::fprintf(out, "%s{\"group\":%d,\"members\":[", firstGroup ? "" : ",", g.groupId);
            firstGroup = false;
            bool firstMember = true;
            for (size_t i : g.members) {
                if (!results)
                    break;
                const ResultRow& row = state.ResultRows[i];
                QJsonObject member;
                // Contacts() decides the field set for the whole result, so every member of the
                // document carries the same keys.
                if (results->Contacts()) {
                    const TSearchContactResult r = results->ContactRecord(row);
                    member = {{"first_name", Q(r.FirstName)}, {"last_name", Q(r.LastName)}, {"nickname", Q(r.Nickname)},
                              {"phone", Q(r.Phone)},          {"email", Q(r.Email)},        {"id", Q(r.EntryId)}};
                } else {
                    const TSearchMailResult r = results->MailRecord(row);
                    // size is written as a JSON number; every other field is written as text.
                    member = {{"subject", Q(r.Subject)},
                              {"size", r.Size},
                              {"received", Q(r.Received)},
                              {"sender", Q(r.Sender)},
                              {"id", Q(r.EntryId)}};
                }
                // A comma goes before every member but the first within each group, and the
                // first-member flag is reset for each group.
                if (!firstMember)
                    std::fputc(',', out);
                std::fputs(QJsonDocument(member).toJson(QJsonDocument::Compact).constData(), out);
                firstMember = false;
            }
            std::fputs("]}", out);
        }
        std::fputs("]}\n", out);
    }
};

} // namespace

std::unique_ptr<ResultWriter> MakeOutlookJsonWriter() { return std::make_unique<OutlookJsonWriter>(); }

} // namespace kvl::cli
