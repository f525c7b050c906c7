/*
 * Builds the fixed-size, always-on-top, application-modal checking window, and shows or removes it
 * for the update check. LiveUpdateView creates the window without a parent on the first
 * ShowChecking and owns it, deleting it in CloseChecking and in its destructor. ShowChecking
 * forces an immediate paint because the check that follows blocks the thread.
 */
#include "update/ui/LiveUpdateForm.h"

#include "widgets/ButtonSkin.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace kvl {

TShowLiveUpdateForm::TShowLiveUpdateForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("ShowLiveUpdateForm");
    setWindowTitle("Live Update");
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(380, 166);
    // The check waits for the server while events are served: nothing else
    // of the program may be used meanwhile.
    setWindowModality(Qt::ApplicationModal);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xFD, 0xFD, 0xFD)); // colour value 16645629
    setPalette(pal);

    auto* layout = new QVBoxLayout(this);
    auto* picture = new QLabel(this);
    picture->setObjectName("imgLiveUpdate");
    // The banner is painted once into a transparent pixmap: the product mark on the left with the
    // title text beside it.
    QPixmap pm(350, 80);
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        DrawProductMark(p, QRectF(0, 8, 64, 64));
        QFont title("Georgia");
        title.setPixelSize(28);
        title.setBold(true);
        p.setFont(title);
        p.setPen(QColor(0x1F, 0x4E, 0x8C));
        p.drawText(QRectF(76, 0, 274, 80), Qt::AlignVCenter | Qt::AlignLeft, "Kelvane Live Update");
    }
    picture->setPixmap(pm);
    picture->setFixedSize(350, 80);
    layout->addWidget(picture, 0, Qt::AlignHCenter);
    auto* text = new QLabel("The newest version is testing , wait please...", this);
    text->setObjectName("labWait");
    QFont font("Georgia");
    font.setPixelSize(16);
    font.setBold(true);
    text->setFont(font);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    // Centred on the primary screen's available area; with no screen the window keeps its default
    // position.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

LiveUpdateView::~LiveUpdateView() { CloseChecking(); }

void LiveUpdateView::ShowChecking()
{
    if (!form_)
        form_ = new TShowLiveUpdateForm();
    form_->show();
    form_->repaint();
    // Lets pending paint and layout events run while keys and clicks wait.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void LiveUpdateView::CloseChecking()
{
    delete form_;
    // Nulling the pointer makes a second close, or the destructor after a close, do nothing, and
    // lets the next ShowChecking build a fresh window.
    form_ = nullptr;
}

} // namespace kvl
