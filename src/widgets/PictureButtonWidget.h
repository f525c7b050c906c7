#pragma once
// A button that shows one picture of an image list and swaps to its hover
// picture while the mouse is over it. Tab reaches it; Space, Enter and
// Return press it, and a ring shows it has the keyboard.
#include "widgets/ButtonSkin.h"

#include <QAbstractButton>

namespace kvl {

class TPictureButton : public QAbstractButton {
    Q_OBJECT
public:
    TPictureButton(ImageListId list, int normal, int hover, const QString& name, QWidget* parent = nullptr);

    void SetPictures(int normal, int hover);
    int NormalPicture() const { return normal_; }
    int HoverPicture() const { return hover_; }
    // The picture shown now.
    int CurrentPicture() const { return hovered_ ? hover_ : normal_; }
    // Shows no picture until the next SetPictures (the Pause button's swap).
    void ClearPicture();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ImageListId list_;
    int normal_;
    int hover_;
    bool hovered_ = false;
};

} // namespace kvl
