/*
 * Turns one message file into a one-member mail group with GMime. ReadMailMessage opens the file
 * without following links and parses it. It then takes the subject, the first sender, a receive
 * time, and a digest of the body text that FindBody picks. GMime is initialised once per process
 * before the first parse, and each GMime object it creates is released by GUnref when the function
 * returns.
 */
#include "tools/mail/MailMessage.h"

#include "common/DateTime.h"
#include "common/Digest.h"
#include "platform/TextCase.h"

#include <gmime/gmime.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>

namespace kvl {

namespace {

void InitGMime()
{
    static std::once_flag once;
    // call_once runs the initialisation only once, even when several threads read messages.
    std::call_once(once, [] { g_mime_init(); });
}

template <class T>
struct GUnref {
    // Holds one GObject reference and drops it on scope exit. A null pointer is skipped, so a
    // failed constructor call leaves nothing to release.
    T* p;
    ~GUnref()
    {
        if (p)
            g_object_unref(p);
    }
};

std::string Owned(char* text)
{
    // Copies a GLib-allocated string and frees it; null gives an empty string.
    std::string out = text ? text : "";
    g_free(text);
    return out;
}

// The first text/plain part that is no attachment, else the first text/html
// one. Attached messages are not entered: their text is not this mail's.
void FindBody(GMimeObject* object, GMimeTextPart*& plain, GMimeTextPart*& html)
{
    // Once a plain part is found, the remaining siblings and subtrees are not searched.
    if (!object || plain)
        return;
    if (GMIME_IS_MULTIPART(object)) {
        GMimeMultipart* multipart = GMIME_MULTIPART(object);
        const int count = g_mime_multipart_get_count(multipart);
        // Parts are searched depth-first in order, so the first plain part in document order wins.
        for (int i = 0; i < count && !plain; ++i)
            FindBody(g_mime_multipart_get_part(multipart, i), plain, html);
        return;
    }
    // An attached message part is neither multipart nor text, so it is not searched.
    if (!GMIME_IS_TEXT_PART(object) || g_mime_part_is_attachment(GMIME_PART(object)))
        return;
    GMimeContentType* type = g_mime_object_get_content_type(object);
    if (g_mime_content_type_is_type(type, "text", "plain"))
        plain = GMIME_TEXT_PART(object);
    else if (!html && g_mime_content_type_is_type(type, "text", "html"))
        html = GMIME_TEXT_PART(object);
}

// Seconds since 1970 of the newest Received header's date; false when none has one.
bool NewestReceived(GMimeObject* message, gint64& seconds)
{
    GMimeHeaderList* headers = g_mime_object_get_header_list(message);
    const int count = headers ? g_mime_header_list_get_count(headers) : 0;
    bool found = false;
    for (int i = 0; i < count; ++i) {
        GMimeHeader* header = g_mime_header_list_get_header_at(headers, i);
        if (g_ascii_strcasecmp(g_mime_header_get_name(header), "Received") != 0)
            continue;
        const char* value = g_mime_header_get_value(header);
        // The date is read from after the header's last semicolon.
        const char* semicolon = value ? std::strrchr(value, ';') : nullptr;
        if (!semicolon)
            continue;
        GDateTime* date = g_mime_utils_header_decode_date(semicolon + 1);
        if (!date)
            continue;
        const gint64 at = g_date_time_to_unix(date);
        g_date_time_unref(date);
        // Keeps the latest of all dated Received headers, whatever order they appear in.
        if (!found || at > seconds)
            seconds = at;
        found = true;
    }
    return found;
}

} // namespace

bool ReadMailMessage(const std::string& path, const std::string& name, TSearchStatMail& mail)
{
    InitGMime();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // From here on the stream owns fd, which is why the earlier failure path closes it directly.
    GUnref<GMimeStream> stream{g_mime_stream_fs_new(fd)}; // owns fd
    GUnref<GMimeParser> parser{g_mime_parser_new_with_stream(stream.p)};
    // A parse failure returns false; the stream and parser are still released by GUnref.
    GUnref<GMimeMessage> message{g_mime_parser_construct_message(parser.p, nullptr)};
    if (!message.p)
        return false;

    TScanMailResult item;
    const char* subject = g_mime_message_get_subject(message.p);
    item.Subject = TrimText(subject ? subject : "");
    if (InternetAddressList* from = g_mime_message_get_from(message.p);
        from && internet_address_list_length(from) > 0) {
        InternetAddress* address = internet_address_list_get_address(from, 0);
        const char* sender = internet_address_get_name(address);
        // When the first sender has no display name, its mailbox address is used instead.
        if ((!sender || !*sender) && INTERNET_ADDRESS_IS_MAILBOX(address))
            sender = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address));
        item.Sender = TrimText(sender ? sender : "");
    }
    gint64 seconds = 0;
    // The receive time is the newest Received date, else the Date header, else the file's
    // modification time.
    DateTime received = DateTimeFromParts(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    if (NewestReceived(GMIME_OBJECT(message.p), seconds))
        received = DateTimeFromParts(seconds, 0);
    else if (GDateTime* date = g_mime_message_get_date(message.p))
        received = DateTimeFromParts(g_date_time_to_unix(date), 0);
    item.Received = DateTimeText(received);
    // Sizes beyond INT32_MAX are clamped to it.
    item.Size = int32_t(std::min<int64_t>(st.st_size, INT32_MAX));
    item.EntryId = name;

    GMimeTextPart *plain = nullptr, *html = nullptr;
    FindBody(g_mime_message_get_mime_part(message.p), plain, html);
    GMimeTextPart* body = plain ? plain : html;
    // Without a text part the digest is that of an empty string, so all such mails share one
    // digest.
    const std::string text = body ? Owned(g_mime_text_part_get_text(body)) : std::string();

    mail.Subject = item.Subject;
    mail.ContentDigest = Md5Hex(text);
    mail.Count = 1;
    mail.Items.assign(1, std::move(item));
    return true;
}

} // namespace kvl
