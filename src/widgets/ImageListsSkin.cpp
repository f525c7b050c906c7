/*
 * Caches drawn pictures in a map keyed by list, index and dpr times 100 rounded, so 1.25 and 1.249
 * share one entry; the two-argument Picture uses the application's ratio, or 1.0 without one.
 */
#include "widgets/ImageListsSkin.h"

#include <QGuiApplication>

#include <cmath>

namespace kvl {

QPixmap ImageLists::Picture(ImageListId list, int index) const
{
    return Picture(list, index, qApp ? qApp->devicePixelRatio() : 1.0);
}

QPixmap ImageLists::Picture(ImageListId list, int index, qreal dpr) const
{
    auto key = std::make_tuple(int(list), index, int(std::lround(dpr * 100)));
    auto it = cache_.find(key);
    if (it == cache_.end())
        it = cache_.emplace(key, DrawImageListPicture(list, index, dpr)).first;
    return it->second;
}

const ImageLists& SkinImages()
{
    static ImageLists lists;
    return lists;
}

} // namespace kvl
