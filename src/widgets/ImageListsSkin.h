#pragma once
// The data module's image lists: every picture of the picture buttons, drawn
// once per device pixel ratio and kept.
#include "widgets/ButtonSkin.h"

#include <QPixmap>

#include <map>
#include <tuple>

namespace kvl {

class ImageLists {
public:
    // Picture index of a list, drawn for the application's pixel ratio.
    QPixmap Picture(ImageListId list, int index) const;
    QPixmap Picture(ImageListId list, int index, qreal dpr) const;

private:
    mutable std::map<std::tuple<int, int, int>, QPixmap> cache_;
};

// The process-wide lists (drawn on first use; the data module asks for them
// while the splash shows).
const ImageLists& SkinImages();

} // namespace kvl
