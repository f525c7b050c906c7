/*
 * Paints the current image-list picture from the shared SkinImages cache at the widget's own pixel
 * ratio; enter and leave flip hovered_ and repaint, which switches between the normal and hover
 * index.
 */
#include "widgets/PictureButtonWidget.h"

#include "widgets/ImageListsSkin.h"

#include <QKeyEvent>
#include <QPainter>

namespace kvl {

TPictureButton::TPictureButton(ImageListId list, int normal, int hover, const QString& name, QWidget* parent)
    : QAbstractButton(parent), list_(list), normal_(normal), hover_(hover)
{
    setObjectName(name);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(ImageListSize(list));
    setFocusPolicy(Qt::StrongFocus);
    // WA_Hover makes Qt send this widget hover events.
    setAttribute(Qt::WA_Hover);
}

void TPictureButton::SetPictures(int normal, int hover)
{
    normal_ = normal;
    hover_ = hover;
    update();
}

void TPictureButton::ClearPicture() { SetPictures(-1, -1); }

QSize TPictureButton::sizeHint() const { return ImageListSize(list_); }

void TPictureButton::paintEvent(QPaintEvent*)
{
    int index = CurrentPicture();
    // A negative index, as set by ClearPicture, paints nothing.
    if (index < 0)
        return;
    QPainter p(this);
    QPixmap pm = SkinImages().Picture(list_, index, devicePixelRatioF());
    // A pressed button draws at 85 percent opacity; the focus ring then resets to full opacity.
    if (isDown())
        p.setOpacity(0.85);
    p.drawPixmap(0, 0, pm);
    if (hasFocus()) {
        p.setOpacity(1.0);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x0D, 0x56, 0xEA), 2, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    }
}

void TPictureButton::keyPressEvent(QKeyEvent* event)
{
    // Only unmodified Enter or Return click here; Space and all other keys go to QAbstractButton.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        event->accept();
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void TPictureButton::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TPictureButton::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace kvl
