#include "widgets/PictureButtonWidget.h"

#include "widgets/ImageListsSkin.h"

#include <QPainter>

namespace kvl {

TPictureButton::TPictureButton(ImageListId list, int normal, int hover, const QString& name, QWidget* parent)
    : QAbstractButton(parent), list_(list), normal_(normal), hover_(hover)
{
    setObjectName(name);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(ImageListSize(list));
    setFocusPolicy(Qt::NoFocus);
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
    if (index < 0)
        return;
    QPainter p(this);
    QPixmap pm = SkinImages().Picture(list_, index, devicePixelRatioF());
    if (isDown())
        p.setOpacity(0.85);
    p.drawPixmap(0, 0, pm);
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
