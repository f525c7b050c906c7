#pragma once
// Loading pictures for comparison: the kind is told by the file's first two
// bytes (not its extension), and every loaded picture is 24-bit RGB.
#include <QImage>

#include <cstdint>
#include <string>

namespace kvl {

enum PictureKind : int {
    pkUnknown = 0,
    pkBmp = 1,
    pkJpeg = 2,
    pkGif = 3,
    pkPcx = 4,
    pkPng = 5,
    pkPsd = 6,
    pkKind7 = 7,
    pkSgi = 8,
    pkTiff = 9,
    pkIcon = 10,
    pkEnhancedMetafile = 11,
    pkMetafile = 12,
    pkKind13 = 13,
};

// firstTwo: the first two bytes read as a little-endian number; lowerExt:
// the lower-cased extension with its dot (".ico").
PictureKind PictureKindOf(uint16_t firstTwo, const std::string& lowerExt);
bool IsLoadableKind(PictureKind kind);

// The picture as Format_RGB888, or a null image when it does not load: a
// missing or non-regular file, a kind that is not loaded, a damaged file, a
// picture too large to decode, or one smaller than 2 x 2. Transparent parts
// are drawn over white. Never throws.
QImage LoadPicture(const std::string& path);

} // namespace kvl
