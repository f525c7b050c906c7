#include "scan/MetafileDecoder.h"

#include <QByteArray>

#include <libwmf/api.h>
#include <libwmf/gd.h>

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

// wmf_api_destroy also frees the drawing surface.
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

} // namespace

QImage DecodeMetafile(const QByteArray& bytes)
{
    if (bytes.size() < 18 || IsEnhancedMetafile(bytes))
        return {};

    ApiGuard guard;
    wmfAPI_Options options{};
    options.function = wmf_gd_function;
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&guard.api, flags, &options) != wmf_E_None || !guard.api)
        return {};
    // libwmf reads but does not keep or change the buffer.
    QByteArray data = bytes;
    if (wmf_mem_open(guard.api, reinterpret_cast<unsigned char*>(data.data()), data.size()) != wmf_E_None)
        return {};
    guard.memOpen = true;

    wmfD_Rect bbox{};
    if (wmf_scan(guard.api, 0, &bbox) != wmf_E_None)
        return {};
    unsigned int width = 0, height = 0;
    if (wmf_display_size(guard.api, &width, &height, 96, 96) != wmf_E_None || width == 0 || height == 0 ||
        double(width) * height > kMaxPixels)
        return {};

    wmf_gd_t* device = WMF_GD_GetData(guard.api);
    device->type = wmf_gd_image;
    device->bbox = bbox;
    device->width = width;
    device->height = height;
    if (wmf_play(guard.api, 0, &bbox) != wmf_E_None || !device->gd_image)
        return {};
    const int* pixels = wmf_gd_image_pixels(device->gd_image);
    if (!pixels)
        return {};

    // gd's true-colour pixels: 7-bit alpha (0 opaque, 127 clear) over RGB.
    QImage image(int(width), int(height), QImage::Format_RGB888);
    if (image.isNull())
        return {};
    for (unsigned y = 0; y < height; ++y) {
        uchar* out = image.scanLine(int(y));
        for (unsigned x = 0; x < width; ++x) {
            const unsigned p = unsigned(*pixels++);
            const unsigned clear = (p >> 24) & 0x7F;
            const unsigned opaque = 127 - clear;
            for (int c = 0; c < 3; ++c) {
                const unsigned v = (p >> (16 - 8 * c)) & 0xFF;
                *out++ = uchar((v * opaque + 255 * clear + 63) / 127);
            }
        }
    }
    return image;
}

} // namespace kvl
