#pragma once
// One message file of a mail folder, read with GMime: the subject and
// sender's name decoded to UTF-8, the MD5 of the decoded text (the plain
// part, else the HTML part) and the date of the newest Received header
// (else Date, else the file's time).
#include "tools/mail/MailRecords.h"

#include <string>

namespace kvl {

// Reads the message file at path (a regular file, not followed through a
// link) into a one-member group whose EntryId is name. False when the file
// cannot be opened or read as a message.
bool ReadMailMessage(const std::string& path, const std::string& name, TSearchStatMail& mail);

} // namespace kvl
