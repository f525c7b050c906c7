#pragma once
// What a mail store offers the mail and contact tool: the four operations
// of the Outlook access (list, delete, open; creation is the store's own
// constructor), one implementation per kind of store, so another store can
// be added without touching the tool.
#include "core/RunControl.h"
#include "platform/Shell.h"
#include "tools/mail/MailRecords.h"

#include <cstdint>
#include <string>

namespace kvl {

// What a listing met besides its items.
struct ListNote {
    int64_t skipped = 0; // items that could not be read or parsed
    std::string error;   // the store could not be read at all (empty when it could)
};

class IOutlookStore {
public:
    virtual ~IOutlookStore() = default;
    // Whether the store can be reached for items of kind (1 mails, 2 contacts).
    virtual bool Reachable(int kind) const = 0;
    // Replaces mails or contacts with one head per item, in the store's
    // order; pumps run (when given) before each item. Returns the count.
    virtual int64_t ListMails(MailList& mails, RunControl* run, ListNote& note) = 0;
    virtual int64_t ListContacts(ContactList& contacts, RunControl* run, ListNote& note) = 0;
    // Finds the item by its identifier and removes it; false (with reason
    // set) when it is not there or cannot be removed.
    virtual bool DeleteItem(int kind, const std::string& id, std::string& reason) = 0;
    // Shows the item with the desktop's program for it.
    virtual bool OpenItem(int kind, const std::string& id, IShell& shell) = 0;
};

// An identifier that names an entry of a folder and nothing else.
bool IsPlainName(const std::string& id);

// A listing's step: the window gets its turn and the gauge moves.
inline void StepListing(RunControl* run)
{
    if (run) {
        run->ProcessPendingMessages();
        run->StepGauge();
    }
}

} // namespace kvl
