#pragma once
// Our own flat pictures: the picture buttons' normal and hover faces, the
// tool glyphs and the product mark. Everything is drawn with QPainter at the
// device pixel ratio it will be shown at, so it stays crisp on HiDPI screens.
#include <QColor>
#include <QPixmap>
#include <QRectF>

class QPainter;

namespace kvl {

// The brand colours (the splash frame's blue is the main one).
namespace skin {
inline QColor Blue() { return QColor(0x0D, 0x56, 0xEA); }
inline QColor DarkBlue() { return QColor(0x09, 0x3C, 0xA8); }
inline QColor LightBlue() { return QColor(0x3F, 0x7B, 0xF2); }
inline QColor Red() { return QColor(0xD6, 0x3A, 0x3A); }
inline QColor Green() { return QColor(0x16, 0x9C, 0x5B); }
inline QColor Ink() { return QColor(0x1F, 0x29, 0x37); }
inline QColor Muted() { return QColor(0x5B, 0x67, 0x78); }
inline QColor Line() { return QColor(0xD5, 0xDD, 0xEA); }
} // namespace skin

enum class Glyph {
    Files,
    Mail,
    Music,
    Photo,
    Gear,
    Clock,
    Shredder,
    Sync,
    Broom,
    Sheet,
    Bookmark,
    Search,
    Minimise,
    Close,
    Plus,
    Computer,
    Drive,
    Folder,
};

// Draws a line glyph into box with the given colour.
void DrawGlyph(QPainter& p, Glyph glyph, const QRectF& box, const QColor& color);

// The product mark (rounded blue tile with two overlapping sheets).
void DrawProductMark(QPainter& p, const QRectF& box);

// Image lists of the picture buttons, by their picture size.
enum class ImageListId { Caption22x15, Header74x64, Button113x30, Wide237x30, Small45x14, Tick16 };

QSize ImageListSize(ImageListId list);
int ImageListCount(ImageListId list);

// Draws picture index of a list at the given device pixel ratio (an empty,
// transparent picture for an index the list does not have).
QPixmap DrawImageListPicture(ImageListId list, int index, qreal dpr);

} // namespace kvl
