#pragma once
// How alike two pictures look, as a percentage (0 to 100).
#include <memory>
#include <string>

namespace kvl {

// 0 when either file is missing, of an unsupported kind, damaged, or smaller
// than 2 x 2 pixels.
double PictureSimilarity(const std::string& firstPath, const std::string& newPath);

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
