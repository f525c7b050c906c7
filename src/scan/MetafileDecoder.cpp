#include "scan/MetafileDecoder.h"

#include <QByteArray>

#include <libwmf/api.h>
#include <libwmf/gd.h>

#include <cstdio>
#include <cstdlib>

namespace kvl {

namespace {

// Bigger drawings are refused rather than allocated (a damaged header can
// declare any size).
constexpr double kMaxPixels = 64.0 * 1024 * 1024;

bool IsEnhancedMetafile(const QByteArray& bytes)
{
    // EMR_HEADER record type 1, signature " EMF" at offset 40.
    return bytes.size() >= 44 && bytes.startsWith(QByteArray("\x01\x00\x00\x00", 4)) &&
           bytes.mid(40, 4) == QByteArray(" EMF");
}

struct ApiGuard {
    wmfAPI* api = nullptr;
    bool memOpen = false;
    ~ApiGuard()
    {
        if (memOpen)
            wmf_mem_close(api);
        if (api)
            wmf_api_destroy(api);
    }
};

// Plays the metafile as a PNG into sink. The PNG path is taken because there
// libwmf frees its drawing surface itself; the surface it can hand out
// instead would leak.
bool PlayAsPng(const QByteArray& bytes, FILE* sink)
{
    ApiGuard guard;
    wmfAPI_Options options{};
    options.function = wmf_gd_function;
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&guard.api, flags, &options) != wmf_E_None || !guard.api)
        return false;
    // libwmf reads the buffer and neither keeps nor changes it.
    auto* data = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.constData()));
    if (wmf_mem_open(guard.api, data, long(bytes.size())) != wmf_E_None)
        return false;
    guard.memOpen = true;

    wmfD_Rect bbox{};
    if (wmf_scan(guard.api, 0, &bbox) != wmf_E_None)
        return false;
    unsigned int width = 0, height = 0;
    if (wmf_display_size(guard.api, &width, &height, 96, 96) != wmf_E_None || width == 0 || height == 0 ||
        double(width) * height > kMaxPixels)
        return false;
    wmf_gd_t* device = WMF_GD_GetData(guard.api);
    if (!(device->flags & WMF_GD_SUPPORTS_PNG))
        return false;
    device->type = wmf_gd_png;
    device->flags |= WMF_GD_OUTPUT_FILE;
    device->file = sink;
    device->bbox = bbox;
    device->width = width;
    device->height = height;
    return wmf_play(guard.api, 0, &bbox) == wmf_E_None;
}

QByteArray PlayToPng(const QByteArray& bytes)
{
    char* png = nullptr;
    size_t pngSize = 0;
    FILE* sink = open_memstream(&png, &pngSize);
    if (!sink)
        return {};
    const bool played = PlayAsPng(bytes, sink);
    fclose(sink); // after libwmf is done with it
    QByteArray out = played ? QByteArray(png, qsizetype(pngSize)) : QByteArray();
    free(png);
    return out;
}

} // namespace

QImage DecodeMetafile(const QByteArray& bytes)
{
    if (bytes.size() < 18 || IsEnhancedMetafile(bytes))
        return {};
    const QByteArray png = PlayToPng(bytes);
    if (png.isEmpty())
        return {};
    return QImage::fromData(png, "png");
}

} // namespace kvl
