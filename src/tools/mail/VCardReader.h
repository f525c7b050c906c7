#pragma once
// Our reader of one vCard (versions 2.1, 3.0 and 4.0): folded lines,
// backslash escapes, ENCODING=QUOTED-PRINTABLE (with its soft line breaks)
// and CHARSET. It takes what a contact row needs: N (or FN when there is no
// N), NICKNAME, the first work TEL and the first three EMAILs.
#include "tools/mail/MailRecords.h"

#include <string_view>

namespace kvl {

// Fills contact from the first vCard in text (EntryId is left alone). False
// when text holds no BEGIN:VCARD ... END:VCARD. Cost: O(size of text).
bool ParseVCard(std::string_view text, TScanContactResult& contact);

} // namespace kvl
