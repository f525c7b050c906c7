/*
 * Reads the whole source into memory, inflates it as one zlib stream in 512-byte output pieces
 * appended to a string, and writes the result with AtomicWriteFile; each failure throws
 * InflateError with its reason.
 */
#include "common/Inflate.h"

#include "common/AtomicFile.h"

#include <zlib.h>

namespace kvl {

int64_t DecompressFile(const std::string& source, const std::string& target)
{
    std::string packed;
    if (!ReadWholeFile(source, packed))
        throw InflateError("cannot read " + source);

    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        throw InflateError("zlib: cannot start inflation");
    // The whole input is given at once; inflate moves next_in forward itself.
    zs.next_in = reinterpret_cast<Bytef*>(packed.data());
    zs.avail_in = uInt(packed.size());

    std::string out;
    unsigned char piece[512];
    int rc = Z_OK;
    // The loop stops at the stream's end; bytes after it stay unread and unchecked.
    while (rc != Z_STREAM_END) {
        zs.next_out = piece;
        zs.avail_out = sizeof piece;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            // Z_BUF_ERROR here means the input ran out before the stream ended.
            std::string why = zs.msg ? zs.msg : (rc == Z_BUF_ERROR ? "unexpected end of stream" : "damaged stream");
            // zlib's state is freed before throwing.
            inflateEnd(&zs);
            throw InflateError("zlib: " + why);
        }
        // sizeof piece minus avail_out is what this call produced.
        out.append(reinterpret_cast<char*>(piece), sizeof piece - zs.avail_out);
    }
    inflateEnd(&zs);
    if (!AtomicWriteFile(target, out))
        throw InflateError("cannot write " + target);
    return int64_t(out.size());
}

} // namespace kvl
