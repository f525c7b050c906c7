#pragma once
// Song titles and artists from music files' tags.
#include <string>
#include <vector>

namespace kvl {

// Clears list and fills it with title, artist and two further fields (each
// trimmed of blanks) for .mp3, .wma, .rm, .ogg and .flac files; returns the
// number of lines (0 or 4). Never fails on a damaged or unreadable file.
int ReadSongTags(const std::string& path, std::vector<std::string>& list);

} // namespace kvl
