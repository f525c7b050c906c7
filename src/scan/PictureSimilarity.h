#pragma once
// How alike two pictures look, as a percentage (0 to 100).
#include <memory>
#include <string>

class QImage;

namespace kvl {

// 0 when either file is missing, of an unsupported kind, damaged, or smaller
// than 2 x 2 pixels.
double PictureSimilarity(const std::string& firstPath, const std::string& newPath);

// The share (0 to 100, not rounded) of sampled pixels whose red, green and
// blue values fall on the same side of 128; b must have a's size (24-bit
// RGB). Pictures of 100 pixels or more in either direction are sampled along
// a cross: the middle third of the rows and the middle third of the columns.
// With a threshold, the count may stop once the result cannot reach it; the
// value returned is then below the threshold, and any value at or above it is
// exact.
double ComparePixels(const QImage& a, const QImage& b, double threshold = 0);

// The same measure with decoded pictures kept between comparisons (the group
// heads of a similar-picture scan are compared again and again), within a
// memory bound. Results are those of PictureSimilarity.
class PictureComparer {
public:
    explicit PictureComparer(size_t memoryBoundBytes = size_t(512) << 20);
    ~PictureComparer();
    PictureComparer(const PictureComparer&) = delete;
    PictureComparer& operator=(const PictureComparer&) = delete;
    // threshold: comparisons may stop early once the result cannot reach it;
    // any result at or above threshold is exact.
    double Similarity(const std::string& firstPath, const std::string& newPath, double threshold = 0);
    void Clear();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace kvl
