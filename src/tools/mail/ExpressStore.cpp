/*
 * Reads an Outlook Express store. The constructor reads the folder list from folders.dbx and keeps
 * the Inbox's message file name. ListMails opens that file and turns each message into a
 * one-member mail group. Reachable and ListMails rely on the constructor's result: status_ becomes
 * 1 and inboxFile_ is set only when the folder list was read and is not empty.
 */
#include "tools/mail/ExpressStore.h"

#include "common/DateTime.h"
#include "common/Digest.h"
#include "platform/TextCase.h"

#include <QString>

namespace kvl {

namespace {

// The store's texts are in the Windows code page; a text that is already
// UTF-8 stays as it is.
std::string StoreText(const std::string& bytes)
{
    // Bytes that come back unchanged after a UTF-8 decode and re-encode are kept as they are. Any
    // other text is read as Latin-1, one byte per character, and re-encoded as UTF-8, so a lone
    // byte 0xE9 becomes two bytes.
    const QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    if (text.toUtf8() == QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())))
        return bytes;
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size())).toStdString();
}

} // namespace

ExpressStore::ExpressStore(std::string storeRoot) : root_(std::move(storeRoot))
{
    DbxFile file;
    if (file.Open(root_, "folders.dbx") != DbxFile::OpenResult::Opened)
        return;
    if (!ReadDbxFolders(file, folders_) || folders_.empty())
        return;
    // An empty or unreadable folder list leaves status_ at -1, so Reachable reports mail as not
    // reachable.
    status_ = 1;
    // The loop does not stop at the first match, so the last folder with id 4 gives the file name.
    for (const Toe5_FolderInfo& folder : folders_)
        if (folder.FolderId == 4)
            inboxFile_ = folder.FileName;
}

int64_t ExpressStore::ListMails(MailList& mails, RunControl* run, ListNote& note)
{
    mails.clear();
    if (inboxFile_.empty())
        return 0;
    DbxFile file;
    const DbxFile::OpenResult opened = file.Open(root_, inboxFile_);
    // Only a hard open failure fills note.error; any other result short of Opened returns an empty
    // list without a note.
    if (opened == DbxFile::OpenResult::Failed) {
        note.error = "cannot open " + inboxFile_;
        return 0;
    }
    std::vector<Toe5_MessageInfo> messages;
    if (opened != DbxFile::OpenResult::Opened || !ReadDbxMessages(file, messages))
        return 0;
    if (run)
        run->SetGaugeMaximum(int64_t(messages.size()));
    mails.reserve(messages.size());
    for (const Toe5_MessageInfo& m : messages) {
        StepListing(run);
        TScanMailResult item;
        item.Subject = TrimText(StoreText(m.Subject));
        item.Sender = TrimText(StoreText(m.SenderName));
        int64_t ns = 0;
        // Received stays empty when the message's file time cannot be converted.
        if (FileTimeToUnixNanoseconds(m.Received, ns))
            item.Received = DateTimeText(ns);
        item.Size = m.Size;
        item.EntryId = StoreText(m.MessageId);
        TSearchStatMail head;
        head.Subject = item.Subject;
        // A content scan groups mails by this digest of the body read at BodyOffset.
        head.ContentDigest = Md5Hex(ReadDbxBody(file, m.BodyOffset));
        head.Items.push_back(std::move(item));
        mails.push_back(std::move(head));
    }
    return int64_t(mails.size());
}

} // namespace kvl
