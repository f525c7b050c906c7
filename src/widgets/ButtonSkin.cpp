/*
 * Paints every picture of the skin with QPainter: line glyphs in a square scaled from the box's
 * shorter side, the product mark, and the numbered pictures of each image list.
 * DrawImageListPicture sizes a transparent pixmap from the list's ImageListSize and the device
 * pixel ratio, rejects indexes outside ImageListCount, treats odd indexes as hover faces and picks
 * face data at index / 2. Button faces go through DrawButtonFace, which may call DrawGlyph.
 * DrawGlyph and DrawProductMark wrap their work in save and restore, so callers keep their pen,
 * brush and render hints.
 */
#include "widgets/ButtonSkin.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kvl {

namespace {

// Pictures of the 113 x 30 list, two per button: normal then hover.
struct FaceSpec {
    // Label and base fill of one face; the hover face uses Lighter of the same fill.
    const char* text;
    QColor fill;
};

// Hover fill: QColor::lighter with factor 118 raises the brightness by 18 percent.
QColor Lighter(const QColor& c) { return c.lighter(118); }

// Pixel size, not point size, so the text height stays in step with the fixed picture sizes
// whatever the screen's logical DPI.
QFont PixelFont(int pixels, int weight = QFont::DemiBold)
{
    QFont f;
    f.setPixelSize(pixels);
    f.setWeight(QFont::Weight(weight));
    return f;
}

// Round caps and joins give glyph strokes soft ends and corners.
QPen LinePen(const QColor& color, qreal width)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Outlines a page whose top-right corner is folded, using the painter's current pen and brush; the
// fold is 32 percent of the width, so a 10-wide sheet loses a 3.2 by 3.2 corner. With lines it
// adds three text lines at 45, 61 and 77 percent of the height, inset 20 percent each side, in a
// pen 0.8 times as wide.
void DrawSheet(QPainter& p, const QRectF& r, const QColor& color, qreal w, bool lines)
{
    qreal fold = r.width() * 0.32;
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
    if (lines) {
        p.setPen(LinePen(color, w * 0.8));
        for (int i = 0; i < 3; ++i) {
            qreal y = r.top() + r.height() * (0.45 + 0.16 * i);
            p.drawLine(QPointF(r.left() + r.width() * 0.2, y), QPointF(r.right() - r.width() * 0.2, y));
        }
        // Puts back the full-width pen so strokes drawn after this call keep the glyph's line
        // width.
        p.setPen(LinePen(color, w));
    }
}

// Fills a rounded face and centres the text, plus the glyph when withGlyph is set, as one group;
// glyph is ignored when withGlyph is false.
void DrawButtonFace(QPainter& p, const QRectF& r, const QColor& fill, const QString& text, Glyph glyph, bool withGlyph,
                    int textPixels)
{
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // The half-pixel inset keeps the antialiased edge inside the picture.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.setFont(PixelFont(textPixels));
    QFontMetricsF fm(p.font());
    qreal textWidth = fm.horizontalAdvance(text);
    qreal glyphSize = withGlyph ? r.height() * 0.5 : 0;
    qreal gap = withGlyph ? 7 : 0;
    // Start of the centred group: on a 237-wide face with 60-wide text, glyph 15 (half of 30) and
    // gap 7, left = 118.5 - 82 / 2 = 77.5.
    qreal left = r.center().x() - (textWidth + glyphSize + gap) / 2;
    if (withGlyph)
        DrawGlyph(p, glyph, QRectF(left, r.center().y() - glyphSize / 2, glyphSize, glyphSize), Qt::white);
    p.setPen(Qt::white);
    // The text box is two pixels wider than the measured advance, giving slack past the last
    // character.
    p.drawText(QRectF(left + glyphSize + gap, r.top(), textWidth + 2, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
               text);
}

} // namespace

// Works in a square of side s centred in box, placing points by fractions of s through at; the pen
// width is s / 14 but never under 1.2, so s = 30 gives about 2.14 and s = 15 gives 1.2.
void DrawGlyph(QPainter& p, Glyph glyph, const QRectF& box, const QColor& color)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    qreal s = std::min(box.width(), box.height());
    QRectF r(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
    qreal w = std::max<qreal>(1.2, s / 14);
    p.setPen(LinePen(color, w));
    p.setBrush(Qt::NoBrush);
    auto at = [&](qreal x, qreal y) { return QPointF(r.left() + x * s, r.top() + y * s); };

    switch (glyph) {
    case Glyph::Files:
        DrawSheet(p, QRectF(at(0.14, 0.06), at(0.68, 0.74)), color, w, false);
        // The front sheet gets a translucent fill (alpha 60 for white, 40 otherwise), so the back
        // sheet's outline still shows through where they overlap.
        p.setBrush(color == Qt::white ? QColor(255, 255, 255, 60)
                                      : QColor(color.red(), color.green(), color.blue(), 40));
        DrawSheet(p, QRectF(at(0.32, 0.24), at(0.86, 0.94)), color, w, true);
        break;
    case Glyph::Mail: {
        QRectF env(at(0.08, 0.2), at(0.92, 0.8));
        p.drawRoundedRect(env, s * 0.06, s * 0.06);
        QPainterPath flap;
        // The flap ends are moved in by one pen width so they meet the envelope inside its stroke;
        // the point sits at 55 percent of its height.
        flap.moveTo(env.topLeft() + QPointF(w, w));
        flap.lineTo(env.center().x(), env.top() + env.height() * 0.55);
        flap.lineTo(env.topRight() + QPointF(-w, w));
        p.drawPath(flap);
        break;
    }
    case Glyph::Music: {
        p.drawLine(at(0.36, 0.74), at(0.36, 0.16));
        p.drawLine(at(0.8, 0.64), at(0.8, 0.08));
        // The beam is drawn 1.6 times as thick as the stems; the two note heads are filled
        // ellipses with no outline.
        p.setPen(LinePen(color, w * 1.6));
        p.drawLine(at(0.36, 0.17), at(0.8, 0.09));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QRectF(at(0.12, 0.64), QSizeF(s * 0.26, s * 0.2)));
        p.drawEllipse(QRectF(at(0.56, 0.54), QSizeF(s * 0.26, s * 0.2)));
        break;
    }
    case Glyph::Photo: {
        QRectF frame(at(0.08, 0.16), at(0.92, 0.84));
        p.drawRoundedRect(frame, s * 0.08, s * 0.08);
        QPainterPath hills;
        hills.moveTo(at(0.14, 0.76));
        hills.lineTo(at(0.38, 0.46));
        hills.lineTo(at(0.56, 0.66));
        hills.lineTo(at(0.68, 0.54));
        hills.lineTo(at(0.86, 0.76));
        p.drawPath(hills);
        p.drawEllipse(QRectF(at(0.64, 0.26), QSizeF(s * 0.13, s * 0.13)));
        break;
    }
    case Glyph::Gear: {
        QPointF c = r.center();
        qreal outer = s * 0.42, inner = s * 0.3;
        QPainterPath gear;
        const int teeth = 8;
        // Sixteen steps of pi / 8 radians each, alternating outer and inner radius; each step
        // draws a chord at its radius, and the joins between steps form the tooth flanks. Step 0
        // spans -pi/16 to pi/16 at the outer radius, so one tooth points right. For s = 30 the
        // radii are 12.6 and 9, with a hole of radius 3.6.
        for (int i = 0; i < teeth * 2; ++i) {
            qreal a0 = (i - 0.5) * M_PI / teeth, a1 = (i + 0.5) * M_PI / teeth;
            qreal rad = i % 2 == 0 ? outer : inner;
            QPointF p0 = c + QPointF(std::cos(a0) * rad, std::sin(a0) * rad);
            QPointF p1 = c + QPointF(std::cos(a1) * rad, std::sin(a1) * rad);
            if (i == 0)
                gear.moveTo(p0);
            else
                gear.lineTo(p0);
            gear.lineTo(p1);
        }
        gear.closeSubpath();
        p.drawPath(gear);
        p.drawEllipse(c, s * 0.12, s * 0.12);
        break;
    }
    case Glyph::Clock:
        p.drawEllipse(r.center(), s * 0.4, s * 0.4);
        // The hands run from the centre up to twelve and down to the lower right.
        p.drawLine(r.center(), at(0.5, 0.24));
        p.drawLine(r.center(), at(0.7, 0.6));
        break;
    case Glyph::Shredder: {
        p.drawRoundedRect(QRectF(at(0.1, 0.3), at(0.9, 0.56)), s * 0.05, s * 0.05);
        DrawSheet(p, QRectF(at(0.28, 0.04), at(0.72, 0.3)), color, w, false);
        // Five strips hang under the body; the odd ones are 0.08 of s shorter.
        for (int i = 0; i < 5; ++i) {
            qreal x = 0.22 + i * 0.14;
            p.drawLine(at(x, 0.64), at(x, 0.9 - (i % 2) * 0.08));
        }
        break;
    }
    case Glyph::Sync: {
        QRectF arc(at(0.16, 0.16), at(0.84, 0.84));
        // drawArc takes sixteenths of a degree, counter-clockwise from three o'clock: the two
        // 150-degree arcs leave gaps from 170 to 200 and from 350 to 20 degrees, where the
        // arrowheads sit.
        p.drawArc(arc, 20 * 16, 150 * 16);
        p.drawArc(arc, 200 * 16, 150 * 16);
        p.drawLine(at(0.12, 0.38), at(0.16, 0.54));
        p.drawLine(at(0.16, 0.54), at(0.31, 0.46));
        p.drawLine(at(0.88, 0.62), at(0.84, 0.46));
        p.drawLine(at(0.84, 0.46), at(0.69, 0.54));
        break;
    }
    case Glyph::Broom: {
        p.drawLine(at(0.78, 0.08), at(0.46, 0.52));
        QPainterPath head;
        head.moveTo(at(0.36, 0.44));
        head.lineTo(at(0.58, 0.6));
        head.lineTo(at(0.4, 0.92));
        head.lineTo(at(0.1, 0.72));
        head.closeSubpath();
        p.drawPath(head);
        p.drawLine(at(0.22, 0.8), at(0.4, 0.56));
        p.drawLine(at(0.31, 0.86), at(0.48, 0.6));
        break;
    }
    case Glyph::Sheet: {
        QRectF g(at(0.1, 0.14), at(0.9, 0.86));
        p.drawRoundedRect(g, s * 0.06, s * 0.06);
        // Row lines at one third and two thirds of the height, then one column line at 36 percent
        // of the width.
        for (int i = 1; i < 3; ++i)
            p.drawLine(QPointF(g.left(), g.top() + g.height() * i / 3),
                       QPointF(g.right(), g.top() + g.height() * i / 3));
        p.drawLine(QPointF(g.left() + g.width() * 0.36, g.top()), QPointF(g.left() + g.width() * 0.36, g.bottom()));
        break;
    }
    case Glyph::Bookmark: {
        QPainterPath b;
        b.moveTo(at(0.24, 0.08));
        b.lineTo(at(0.76, 0.08));
        b.lineTo(at(0.76, 0.92));
        b.lineTo(at(0.5, 0.7));
        b.lineTo(at(0.24, 0.92));
        b.closeSubpath();
        p.drawPath(b);
        break;
    }
    case Glyph::Search:
        p.drawEllipse(QRectF(at(0.1, 0.1), at(0.66, 0.66)));
        p.setPen(LinePen(color, w * 1.5));
        p.drawLine(at(0.6, 0.6), at(0.88, 0.88));
        break;
    case Glyph::Minimise: p.drawLine(at(0.2, 0.62), at(0.8, 0.62)); break;
    case Glyph::Close:
        p.drawLine(at(0.24, 0.24), at(0.76, 0.76));
        p.drawLine(at(0.76, 0.24), at(0.24, 0.76));
        break;
    case Glyph::Computer:
        p.drawRoundedRect(QRectF(at(0.08, 0.14), at(0.92, 0.7)), s * 0.06, s * 0.06);
        p.drawLine(at(0.5, 0.7), at(0.5, 0.86));
        p.drawLine(at(0.3, 0.88), at(0.7, 0.88));
        break;
    case Glyph::Drive:
        p.drawRoundedRect(QRectF(at(0.06, 0.3), at(0.94, 0.74)), s * 0.08, s * 0.08);
        p.drawLine(at(0.06, 0.56), at(0.94, 0.56));
        p.drawPoint(at(0.78, 0.65));
        break;
    case Glyph::Folder: {
        QPainterPath f;
        f.moveTo(at(0.06, 0.82));
        f.lineTo(at(0.06, 0.2));
        f.lineTo(at(0.38, 0.2));
        f.lineTo(at(0.48, 0.32));
        f.lineTo(at(0.94, 0.32));
        f.lineTo(at(0.94, 0.82));
        f.closeSubpath();
        QColor fill = color;
        // The folder body is filled with the pen colour at alpha 50.
        fill.setAlpha(50);
        p.setBrush(fill);
        p.drawPath(f);
        break;
    }
    case Glyph::Plus:
        p.drawLine(at(0.5, 0.18), at(0.5, 0.82));
        p.drawLine(at(0.18, 0.5), at(0.82, 0.5));
        break;
    }
    p.restore();
}

// A tile with a top-left to bottom-right gradient from light to dark blue and corners rounded at
// 22 percent of each side, holding the white Files glyph inset 20 percent on every side.
void DrawProductMark(QPainter& p, const QRectF& box)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(box.topLeft(), box.bottomRight());
    g.setColorAt(0, skin::LightBlue());
    g.setColorAt(1, skin::DarkBlue());
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(box, box.width() * 0.22, box.height() * 0.22);
    DrawGlyph(p, Glyph::Files,
              box.adjusted(box.width() * 0.2, box.height() * 0.2, -box.width() * 0.2, -box.height() * 0.2), Qt::white);
    p.restore();
}

// Logical size of one picture; the default return covers values outside the enumeration.
QSize ImageListSize(ImageListId list)
{
    switch (list) {
    case ImageListId::Caption22x15: return {22, 15};
    case ImageListId::Header74x64: return {74, 64};
    case ImageListId::Button113x30: return {113, 30};
    case ImageListId::Wide237x30: return {237, 30};
    case ImageListId::Small45x14: return {45, 14};
    case ImageListId::Tick16: return {16, 16};
    }
    return {};
}

// Pictures per list: most lists hold normal and hover pairs, while Tick16 holds an unticked and a
// ticked box.
int ImageListCount(ImageListId list)
{
    switch (list) {
    case ImageListId::Caption22x15: return 4;
    case ImageListId::Header74x64: return 12;
    case ImageListId::Button113x30: return 20;
    case ImageListId::Wide237x30: return 6;
    case ImageListId::Small45x14: return 2;
    case ImageListId::Tick16: return 2;
    }
    return 0;
}

QPixmap DrawImageListPicture(ImageListId list, int index, qreal dpr)
{
    QSize size = ImageListSize(list);
    // The pixmap is allocated in device pixels and tagged with dpr, so painting below stays in
    // logical units: the 113 x 30 list at dpr 2 gives 226 x 60 pixels.
    QPixmap pm(size * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    // For an out-of-range index the transparent pixmap is returned unpainted.
    if (index < 0 || index >= ImageListCount(list))
        return pm;
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QRectF r(QPointF(0, 0), QSizeF(size));
    // Odd indexes are hover faces; each list reads its face data at index / 2.
    bool hover = index % 2 == 1;

    switch (list) {
    case ImageListId::Caption22x15: {
        // Indexes 0 and 1 are minimise, 2 and 3 close; the close hover background is red, the
        // minimise one translucent white.
        bool close = index >= 2;
        if (hover) {
            p.setPen(Qt::NoPen);
            p.setBrush(close ? skin::Red() : QColor(255, 255, 255, 60));
            p.drawRoundedRect(r, 3, 3);
        }
        DrawGlyph(p, close ? Glyph::Close : Glyph::Minimise, r.adjusted(5, 1, -5, -1), Qt::white);
        break;
    }
    case ImageListId::Header74x64: {
        static const Glyph glyphs[] = {Glyph::Files, Glyph::Mail,  Glyph::Music,
                                       Glyph::Clock, Glyph::Photo, Glyph::Gear};
        static const char* texts[] = {"Basic", "Outlook", "Music", "History", "Photo", "Advanced"};
        if (hover) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 46));
            p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 8, 8);
        }
        // Index 5, for example, is the hover face of entry 2: the Music glyph and label.
        DrawGlyph(p, glyphs[index / 2], QRectF(22, 7, 30, 30), Qt::white);
        p.setPen(Qt::white);
        p.setFont(PixelFont(12));
        p.drawText(QRectF(0, 40, r.width(), 18), Qt::AlignCenter, texts[index / 2]);
        break;
    }
    case ImageListId::Button113x30: {
        static const FaceSpec faces[] = {
            {"Back", skin::Muted()},        {"Delete", skin::Red()},   {"Export", skin::Blue()},
            {"Pause", skin::Blue()},        {"Resume", skin::Green()}, {"Stop", skin::Red()},
            {"File Compare", skin::Blue()}, {"Sync", skin::Blue()},    {"Sync Now", skin::Green()},
            {"Zoom In", skin::Blue()},
        };
        // Index 7 reads faces[3], the Pause face, drawn in Lighter blue because 7 is odd.
        const FaceSpec& f = faces[index / 2];
        // Text only: withGlyph is false, so the Plus glyph passed here is not drawn.
        DrawButtonFace(p, r, hover ? Lighter(f.fill) : f.fill, f.text, Glyph::Plus, false, 13);
        break;
    }
    case ImageListId::Wide237x30: {
        static const FaceSpec faces[] = {{"Scan Now", skin::Green()},
                                         {"Finish", skin::Blue()},
                                         {"Erase Now", skin::Red()}};
        static const Glyph glyphs[] = {Glyph::Search, Glyph::Files, Glyph::Shredder};
        const FaceSpec& f = faces[index / 2];
        // Wide faces put their glyph left of the text, each glyph taken from the same position as
        // its face.
        DrawButtonFace(p, r, hover ? Lighter(f.fill) : f.fill, f.text, glyphs[index / 2], true, 14);
        break;
    }
    case ImageListId::Small45x14: {
        p.setPen(QPen(skin::Blue(), 1));
        // Hover inverts the colours: a blue fill with white text instead of white with blue.
        p.setBrush(hover ? skin::Blue() : QColor(Qt::white));
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
        p.setPen(hover ? QColor(Qt::white) : skin::Blue());
        p.setFont(PixelFont(10));
        p.drawText(r, Qt::AlignCenter, "+ Add");
        break;
    }
    case ImageListId::Tick16: {
        QRectF box = r.adjusted(2, 2, -2, -2);
        // Index 1 is ticked (a blue box with a white tick), index 0 an empty white box with a grey
        // border; the hover flag is not used here.
        p.setPen(QPen(index == 1 ? skin::Blue() : QColor(0x9A, 0xA6, 0xB8), 1.2));
        p.setBrush(index == 1 ? skin::Blue() : QColor(Qt::white));
        p.drawRoundedRect(box, 2.5, 2.5);
        if (index == 1) {
            p.setPen(LinePen(Qt::white, 1.8));
            QPainterPath tick;
            tick.moveTo(box.left() + 2.6, box.center().y() + 0.2);
            tick.lineTo(box.left() + 5.2, box.bottom() - 3);
            tick.lineTo(box.right() - 2.4, box.top() + 3);
            p.setBrush(Qt::NoBrush);
            p.drawPath(tick);
        }
        break;
    }
    }
    return pm;
}

} // namespace kvl
