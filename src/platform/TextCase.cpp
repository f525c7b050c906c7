/*
 * Lower-cases UTF-8 one code point at a time. ASCII is lowered directly; other valid sequences are
 * decoded, lowered with QChar::toLower and re-encoded; invalid bytes are copied unchanged.
 * Case-blind comparison first tries a pure-ASCII pass and otherwise compares lowered copies.
 * Trimming drops bytes at or below space from both ends.
 */
#include "platform/TextCase.h"

#include <QChar>

namespace kvl {

namespace {

// Decodes one UTF-8 sequence at text[i]; returns its length, or 0 when the
// bytes there are not a valid sequence.
size_t DecodeUtf8(std::string_view text, size_t i, char32_t& cp)
{
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte sets the length: 0xC0–0xDF means 2, 0xE0–0xEF means 3, 0xF0–0xF7 means 4. A
    // stray continuation byte gives 0.
    size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    if (len == 0 || c >= 0xF8 || i + len > text.size())
        return 0;
    // The mask keeps the lead byte's payload bits: for len 2, 0x7F >> 2 = 0x1F, which is five
    // bits.
    cp = c & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) {
        unsigned char cc = static_cast<unsigned char>(text[i + k]);
        if ((cc & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (cc & 0x3F);
    }
    static const char32_t min_for_len[] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms (0xC0 0x80 decodes to 0, below 0x80), values beyond U+10FFFF and
    // surrogate code points.
    if (cp < min_for_len[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

void EncodeUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

} // namespace

std::string LowerText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += (c >= 'A' && c <= 'Z') ? char(c + 32) : char(c);
            ++i;
            continue;
        }
        char32_t cp = 0;
        size_t len = DecodeUtf8(text, i, cp);
        if (len == 0) {
            out += char(c);
            ++i;
            continue;
        }
        EncodeUtf8(out, QChar::toLower(cp));
        i += len;
    }
    return out;
}

bool SameTextIgnoreCase(std::string_view a, std::string_view b)
{
    auto ascii_lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
    // With equal lengths, pure ASCII text is decided byte by byte. A byte at or above 0x80, or a
    // length mismatch, goes to full lowering, because lowering can change the byte length.
    if (a.size() == b.size()) {
        size_t i = 0;
        for (; i < a.size(); ++i) {
            unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
            if (x >= 0x80 || y >= 0x80)
                break;
            if (ascii_lower(x) != ascii_lower(y))
                return false;
        }
        if (i == a.size())
            return true;
    }
    return LowerText(a) == LowerText(b);
}

std::string_view TrimmedView(std::string_view text)
{
    size_t begin = 0, end = text.size();
    // Each byte up to 0x20 counts as blank, so tabs and newlines go too. Bytes of multibyte UTF-8
    // are all above 0x7F, so they are never cut.
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    return text.substr(begin, end - begin);
}

std::string TrimText(std::string_view text) { return std::string(TrimmedView(text)); }

} // namespace kvl
