#include "scan/PictureSimilarity.h"

#include "scan/PictureLoader.h"

#include <QImage>

#include <cmath>
#include <list>
#include <sys/stat.h>
#include <unordered_map>

namespace kvl {

namespace {

// To a multiple of 100 (not a hundredth), ties to even: every ratio below 50
// becomes 0, so nearly all pairs pass the ratio test.
double RoundToHundreds(double ratio) { return std::nearbyint(ratio / 100.0) * 100.0; }

// Stretched, aspect not kept; nearest pixels, which keeps the scaling cheap.
QImage ScaledTo(const QImage& image, const QSize& size)
{
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation).convertToFormat(QImage::Format_RGB888);
}

// a and b are loaded pictures (24-bit, at least 2 x 2).
double CompareLoaded(const QImage& a, const QImage& b, double threshold)
{
    if (a.size() == b.size())
        return ComparePixels(a, b, threshold);
    const double rx = RoundToHundreds(double(b.width()) / a.width());
    const double ry = RoundToHundreds(double(b.height()) / a.height());
    if (rx != ry)
        return 0;
    // The wider one is brought to the other's size; at equal widths, b.
    if (a.width() > b.width())
        return ComparePixels(ScaledTo(a, b.size()), b, threshold);
    return ComparePixels(a, ScaledTo(b, a.size()), threshold);
}

// Pixels alike in a run of one row: the top bit of each channel is equal.
long AlikeInRow(const uchar* a, const uchar* b, int from, int to)
{
    long alike = 0;
    for (int x = from; x < to; ++x) {
        const int i = 3 * x;
        alike += (((a[i] ^ b[i]) | (a[i + 1] ^ b[i + 1]) | (a[i + 2] ^ b[i + 2])) & 0x80) == 0;
    }
    return alike;
}

} // namespace

double ComparePixels(const QImage& first, const QImage& second, double threshold)
{
    if (first.isNull() || first.size() != second.size())
        return 0;
    const QImage a = first.convertToFormat(QImage::Format_RGB888);
    const QImage b = second.convertToFormat(QImage::Format_RGB888);
    const int w = a.width(), h = a.height();

    // Rows [bandTop, bandBottom) are compared whole, the others only in
    // columns [colFrom, colTo): a cross. Small pictures are compared whole.
    int bandTop = 0, bandBottom = h, colFrom = 0, colTo = w;
    if (w >= 100 || h >= 100) {
        const int c = (w + 2) / 3, d = (h + 2) / 3;
        bandTop = d;
        bandBottom = std::min(2 * d, h);
        colFrom = c;
        colTo = std::min(2 * c, w);
    }
    const long bandRows = bandBottom - bandTop;
    const long total = bandRows * w + (h - bandRows) * (colTo - colFrom);
    if (total <= 0)
        return 0;

    long alike = 0, compared = 0;
    for (int y = 0; y < h; ++y) {
        const bool inBand = y >= bandTop && y < bandBottom;
        const int from = inBand ? 0 : colFrom;
        const int to = inBand ? w : colTo;
        alike += AlikeInRow(a.constScanLine(y), b.constScanLine(y), from, to);
        compared += to - from;
        if (threshold > 0) {
            // The best the rest could give; the division is monotonic, so a
            // bound below the threshold means the exact result is below it.
            const double best = double(alike + (total - compared)) / double(total) * 100;
            if (best < threshold)
                return best;
        }
    }
    return double(alike) / double(total) * 100;
}

double PictureSimilarity(const std::string& firstPath, const std::string& newPath)
{
    const QImage a = LoadPicture(firstPath);
    if (a.isNull())
        return 0;
    const QImage b = LoadPicture(newPath);
    if (b.isNull())
        return 0;
    return CompareLoaded(a, b, 0);
}

// Decoded pictures by path, most recently used first; an entry is reused
// only while the file's size and modification time are unchanged. Pictures
// that did not load are kept too (as null images), so a damaged file is
// decoded once. Lookup O(1); the memory bound counts pixel bytes.
struct PictureComparer::Impl {
    struct Entry {
        std::string path;
        int64_t size = 0;
        int64_t mtimeNs = 0;
        QImage image;
        size_t bytes = 0;
    };

    size_t bound;
    size_t used = 0;
    std::list<Entry> lru;
    std::unordered_map<std::string, std::list<Entry>::iterator> index;

    explicit Impl(size_t memoryBound) : bound(memoryBound) { }

    void Drop(std::list<Entry>::iterator it)
    {
        used -= it->bytes;
        index.erase(it->path);
        lru.erase(it);
    }

    QImage Picture(const std::string& path)
    {
        struct stat st { };
        if (::stat(path.c_str(), &st) != 0)
            return {};
        const int64_t mtimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        auto found = index.find(path);
        if (found != index.end()) {
            auto it = found->second;
            if (it->size == st.st_size && it->mtimeNs == mtimeNs) {
                lru.splice(lru.begin(), lru, it);
                return it->image;
            }
            Drop(it);
        }

        QImage image = LoadPicture(path);
        const size_t bytes = sizeof(Entry) + path.size() + size_t(std::max<qsizetype>(image.sizeInBytes(), 0));
        if (bytes <= bound) {
            lru.push_front(Entry{path, int64_t(st.st_size), mtimeNs, image, bytes});
            index[path] = lru.begin();
            used += bytes;
            while (used > bound && lru.size() > 1)
                Drop(std::prev(lru.end()));
        }
        return image;
    }
};

PictureComparer::PictureComparer(size_t memoryBoundBytes) : impl_(std::make_unique<Impl>(memoryBoundBytes)) { }

PictureComparer::~PictureComparer() = default;

double PictureComparer::Similarity(const std::string& firstPath, const std::string& newPath, double threshold)
{
    const QImage a = impl_->Picture(firstPath);
    if (a.isNull())
        return 0;
    const QImage b = impl_->Picture(newPath);
    if (b.isNull())
        return 0;
    return CompareLoaded(a, b, threshold);
}

void PictureComparer::Clear()
{
    impl_->lru.clear();
    impl_->index.clear();
    impl_->used = 0;
}

} // namespace kvl
