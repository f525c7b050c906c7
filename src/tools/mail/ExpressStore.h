#pragma once
// The Outlook Express store, read only: the folder list of "folders.dbx"
// names the Inbox's message file (the last folder whose id is 4), whose
// messages are listed with the text of each. Contacts, deleting and
// opening are not offered.
#include "tools/mail/DbxReader.h"
#include "tools/mail/OutlookStore.h"

#include <string>
#include <vector>

namespace kvl {

class ExpressStore : public IOutlookStore {
public:
    // Reads the folder list of the store in storeRoot.
    explicit ExpressStore(std::string storeRoot);

    // Mails only, and only when the folder list could be read.
    bool Reachable(int kind) const override { return kind == ikMail && status_ > 0; }
    int64_t ListMails(MailList& mails, RunControl* run, ListNote& note) override;
    int64_t ListContacts(ContactList& contacts, RunControl*, ListNote&) override
    {
        contacts.clear();
        return 0;
    }
    bool DeleteItem(int, const std::string&, std::string& reason) override
    {
        reason = "the Outlook Express store is only searched";
        return false;
    }
    bool OpenItem(int, const std::string&, IShell&) override { return false; }

    const std::vector<Toe5_FolderInfo>& Folders() const { return folders_; }
    const std::string& InboxFile() const { return inboxFile_; }

private:
    std::string root_;
    std::vector<Toe5_FolderInfo> folders_;
    std::string inboxFile_;
    int status_ = -1;
};

} // namespace kvl
