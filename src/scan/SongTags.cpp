/*
 * Reads a music file's title, artist and two further fields, choosing the reader by lower-case
 * extension. TagLib reads MP3, WMA, Ogg Vorbis and FLAC over a read-only stream, and TRMFile's
 * content description serves RealMedia. Each reader yields four lines or nothing, and ReadSongTags
 * trims them into the caller's list. MP3 and RealMedia files always give four lines, possibly
 * empty. A WMA, Ogg or FLAC file that cannot be opened or parsed gives none, as does any other
 * extension.
 */
#include "scan/SongTags.h"

#include "core/FileExtension.h"
#include "platform/FileFacts.h"
#include "platform/TextCase.h"
#include "scan/RMFile.h"

#include <QString>
#include <QStringDecoder>

#include <taglib/asffile.h>
#include <taglib/flacfile.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tfilestream.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

#include <array>
#include <optional>

namespace kvl {

namespace {

// Title, artist and two further fields.
using SongLines = std::array<std::string, 4>;

// to8Bit(true) gives UTF-8 rather than Latin-1.
std::string Utf8(const TagLib::String& s) { return s.to8Bit(true); }

// A year of 0 means none and gives an empty line.
std::string YearText(unsigned year) { return year ? std::to_string(year) : std::string(); }

SongLines FromTag(const TagLib::Tag& tag)
{
    return {Utf8(tag.title()), Utf8(tag.artist()), YearText(tag.year()), Utf8(tag.comment())};
}

// Vorbis comments keep the date as written ("2004-05-06"), not only its year.
SongLines FromXiph(const TagLib::Ogg::XiphComment& tag)
{
    SongLines lines = FromTag(tag);
    const auto& fields = tag.fieldListMap();
    auto date = fields.find("DATE");
    // Only the first DATE value is used; an absent or empty list keeps the tag's year.
    if (date != fields.end() && !date->second.isEmpty())
        lines[2] = Utf8(date->second.front());
    return lines;
}

SongLines ReadMpeg(TagLib::IOStream& stream)
{
    SongLines lines;
    // The false argument skips reading audio properties, since only tags are needed.
    TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
    if (!file.isOpen())
        return lines;
    if (file.hasID3v1Tag())
        lines = FromTag(*file.ID3v1Tag());
    // ID3v2 is read only when the title or artist is missing, and it fills only the lines ID3v1
    // left empty. For example, an ID3v1 tag with a title but no artist takes its artist, and any
    // empty year or comment, from ID3v2.
    if ((lines[0].empty() || lines[1].empty()) && file.hasID3v2Tag()) {
        const SongLines v2 = FromTag(*file.ID3v2Tag());
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].empty())
                lines[i] = v2[i];
    }
    return lines;
}

std::optional<SongLines> ReadAsf(TagLib::IOStream& stream)
{
    TagLib::ASF::File file(&stream, false);
    if (!file.isValid() || !file.tag())
        return std::nullopt;
    return FromTag(*file.tag());
}

std::optional<SongLines> ReadVorbis(TagLib::IOStream& stream)
{
    TagLib::Ogg::Vorbis::File file(&stream, false);
    if (!file.isValid() || !file.tag())
        return std::nullopt;
    return FromXiph(*file.tag());
}

std::optional<SongLines> ReadFlac(TagLib::IOStream& stream)
{
    TagLib::FLAC::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
    if (!file.isValid())
        return std::nullopt;
    if (file.hasXiphComment())
        return FromXiph(*file.xiphComment());
    if (!file.tag())
        return std::nullopt;
    return FromTag(*file.tag());
}

// RealMedia texts carry no code page: UTF-8 when they are valid UTF-8 (as
// ffmpeg writes them), else read as Latin-1.
std::string RealMediaText(const std::string& bytes)
{
    // Stateless, so the bytes are checked as one complete text.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    // Valid UTF-8 is returned as the original bytes. Otherwise each byte becomes its Latin-1
    // character, re-encoded as UTF-8.
    if (!utf8.hasError())
        return bytes;
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size())).toStdString();
}

SongLines ReadRealMedia(const std::string& path)
{
    // A missing or damaged file, or one without a content description,
    // simply has no title; its warning is not shown during a scan.
    TRMFile rm;
    if (!rm.Open(path) || !rm.ContentDescription())
        return {};
    const TRMContentDescription& c = *rm.ContentDescription();
    return {RealMediaText(c.title), RealMediaText(c.author), RealMediaText(c.copyright), RealMediaText(c.comment)};
}

} // namespace

int ReadSongTags(const std::string& path, std::vector<std::string>& list)
{
    list.clear();
    const std::string ext = LowerFileExtension(path);
    const bool mp3 = ext == ".mp3";
    std::optional<SongLines> lines;

    if (ext == ".rm") {
        lines = ReadRealMedia(path);
    } else if (mp3 || ext == ".wma" || ext == ".ogg" || ext == ".flac") {
        // Only regular files are opened: a FIFO would block the read.
        if (IsRegularFile(path)) {
            // The true argument opens the stream read-only.
            TagLib::FileStream stream(path.c_str(), true);
            if (stream.isOpen()) {
                if (mp3)
                    lines = ReadMpeg(stream);
                else if (ext == ".wma")
                    lines = ReadAsf(stream);
                else if (ext == ".ogg")
                    lines = ReadVorbis(stream);
                else
                    lines = ReadFlac(stream);
            }
        }
        // An MP3 that could not be opened still gives four empty lines, unlike the other tag
        // formats.
        if (mp3 && !lines)
            lines = SongLines{};
    }

    if (!lines)
        return 0;
    for (const std::string& line : *lines)
        list.push_back(TrimText(line));
    return int(list.size());
}

} // namespace kvl
