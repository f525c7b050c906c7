#include "scan/PictureLoader.h"

#include "core/FileExtension.h"
#include "scan/MetafileDecoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvl {

namespace {

// Files and decoded pictures beyond these are not loaded: a damaged header
// may declare any size, and a scan must not run out of memory on it.
constexpr qint64 kMaxFileBytes = qint64(512) << 20;
constexpr int kDecodeLimitMBytes = 256;

// Reads a whole regular file; non-blocking so a FIFO cannot hang the open.
bool ReadRegularFile(const std::string& path, QByteArray& bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st { };
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxFileBytes;
    if (ok) {
        bytes.resize(qsizetype(st.st_size));
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t got = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
            if (got <= 0)
                break;
            done += got;
        }
        bytes.truncate(done);
    }
    ::close(fd);
    return ok;
}

QImage Decode(const QByteArray& bytes, const char* format)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer, format);
    reader.setAllocationLimit(kDecodeLimitMBytes);
    reader.setAutoTransform(false);
    return reader.read(); // the first frame of an animation
}

// Qt's JPEG reader fills a stream cut short with grey and only warns, so two
// different cut-off photos would look alike. The last scan of a whole JPEG is
// followed by its end marker; entropy-coded data never holds FF DA or FF D9.
bool JpegHasEndAfterLastScan(const QByteArray& bytes)
{
    const qsizetype lastScan = bytes.lastIndexOf(QByteArray("\xFF\xDA", 2));
    if (lastScan < 0)
        return false;
    return bytes.indexOf(QByteArray("\xFF\xD9", 2), lastScan + 2) >= 0;
}

// As if drawn on a white bitmap.
QImage ToRgbOnWhite(const QImage& image)
{
    if (image.isNull())
        return {};
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB888);
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QImage out(argb.size(), QImage::Format_RGB888);
    if (out.isNull())
        return {};
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        uchar* o = out.scanLine(y);
        for (int x = 0; x < argb.width(); ++x) {
            const unsigned a = qAlpha(in[x]);
            const unsigned rgb[3] = {unsigned(qRed(in[x])), unsigned(qGreen(in[x])), unsigned(qBlue(in[x]))};
            for (unsigned v : rgb)
                *o++ = uchar((v * a + 255 * (255 - a) + 127) / 255);
        }
    }
    return out;
}

} // namespace

PictureKind PictureKindOf(uint16_t firstTwo, const std::string& lowerExt)
{
    switch (firstTwo) {
    case 19778: return pkBmp;
    case 55551: return pkJpeg;
    case 18759: return pkGif;
    case 1290: return pkPcx;
    case 20617: return pkPng;
    case 16952: return pkPsd;
    case 42585: return pkKind7;
    case 55809: return pkSgi;
    case 18761: return pkTiff;
    case 0: return lowerExt == ".ico" ? pkIcon : pkUnknown;
    case 1: return lowerExt == ".wmf" || lowerExt == ".emf" ? pkEnhancedMetafile : pkUnknown;
    case 52711: return pkMetafile; // E7 CD: a placeable metafile (D7 CD) is not recognised
    case 18770: return pkKind13;
    default: return pkUnknown;
    }
}

bool IsLoadableKind(PictureKind kind)
{
    switch (kind) {
    case pkBmp:
    case pkJpeg:
    case pkGif:
    case pkPng:
    case pkIcon:
    case pkEnhancedMetafile:
    case pkMetafile: return true;
    default: return false;
    }
}

QImage LoadPicture(const std::string& path)
{
    QByteArray bytes;
    if (!ReadRegularFile(path, bytes) || bytes.size() < 2)
        return {};
    const uint16_t firstTwo = uint16_t(uchar(bytes[0]) | uchar(bytes[1]) << 8);
    const PictureKind kind = PictureKindOf(firstTwo, LowerFileExtension(path));

    QImage image;
    switch (kind) {
    case pkBmp: image = Decode(bytes, "bmp"); break;
    case pkJpeg:
        if (!JpegHasEndAfterLastScan(bytes))
            return {};
        image = Decode(bytes, "jpeg");
        break;
    case pkGif: image = Decode(bytes, "gif"); break;
    case pkPng: image = Decode(bytes, "png"); break;
    case pkIcon: image = Decode(bytes, "ico"); break;
    case pkEnhancedMetafile:
    case pkMetafile: image = DecodeMetafile(bytes); break;
    default: return {};
    }
    image = ToRgbOnWhite(image);
    if (image.width() < 2 || image.height() < 2)
        return {};
    return image;
}

} // namespace kvl
