/*
 * Runs one scan of the mail and contact tool: it makes or takes the store access, installs fresh
 * results in the session, lists the items of one kind and feeds them one by one to that kind's
 * matcher. The session's ScanCase and Results are replaced as soon as the store answers. That
 * happens before listing, so a run that lists nothing still leaves empty results of the new case.
 * The outcome tells a caller which stage ended the run: no store, a failed or empty listing, or a
 * complete match.
 */
#include "tools/mail/OutlookScan.h"

#include "core/SessionState.h"
#include "core/TextHelpers.h"
#include "tools/mail/OutlookResults.h"

namespace kvl {

namespace {

// The scan message line: the candidate, and how many items were passed over.
std::string Message(const std::string& item, int64_t skipped)
{
    // With nothing skipped the message is just the candidate's caption. Three skipped items turn
    // "Invoice" into "Invoice  (3 unreadable skipped)".
    if (skipped == 0)
        return item;
    return item + FormatText("  (%lld unreadable skipped)", static_cast<long long>(skipped));
}

} // namespace

OutlookScanOutcome RunOutlookScan(SessionState& state, RunControl& run, const OutlookScanOptions& options,
                                  std::shared_ptr<ToutlookOp> access)
{
    OutlookScanOutcome outcome;
    // Cases 7 and above are contacts, the same split OutlookResults::Contacts uses.
    const int kind = options.scanCase >= 7 ? ikContact : ikMail;
    if (!access)
        access = std::make_shared<ToutlookOp>(options.mode, options.locations, kind);
    if (access->Status() < 0) {
        outcome.failure = ToutlookOp::FailureText(options.mode);
        return outcome;
    }
    outcome.started = true;
    state.ScanCase = options.scanCase;
    // The results are built here and then handed to the session. The reference taken next stays
    // valid because only the owning pointer moves.
    auto owned = std::make_unique<OutlookResults>(options.scanCase, options.also, access);
    OutlookResults& results = *owned;
    state.Results = std::move(owned);

    MailList mails;
    ContactList contacts;
    ListNote note;
    run.SetScanMessage(kind == ikContact ? "Reading contacts..." : "Reading mails...");
    outcome.listed = access->ListItems(kind, mails, contacts, &run, note);
    outcome.skipped = note.skipped;
    outcome.listError = note.error;
    // No items, or a listing error: started is already true, and the session keeps its new, empty
    // results.
    if (outcome.listed <= 0)
        return outcome;

    run.WaitWhilePaused();
    // The loop checks for a stop before each candidate, so a stop keeps the groups matched so far.
    // Each candidate is moved into the matcher, which leaves the local list spent.
    auto each = [&](auto& list, auto& matcher, auto caption) {
        for (auto& candidate : list) {
            if (run.StopRequested())
                break;
            run.ProcessPendingMessages();
            run.SetScanMessage(Message(caption(candidate), outcome.skipped));
            matcher.Add(std::move(candidate));
        }
    };
    if (kind == ikContact)
        each(contacts, results.ContactGroups(),
             [](const TSearchStatContact& c) { return c.FirstName + " " + c.LastName; });
    else
        each(mails, results.Mails(), [](const TSearchStatMail& m) { return m.Subject; });
    return outcome;
}

} // namespace kvl
