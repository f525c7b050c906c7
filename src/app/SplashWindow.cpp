/*
 * Builds the start-up splash: a fixed-size, frameless, always-on-top widget whose labels are laid
 * out to the right of a product mark, with the white background, the mark and the frame drawn in
 * paintEvent. ShowAtOnce centres it, shows it and forces a paint and an event pass, so the splash
 * is on screen before the caller goes on with start-up work that runs without an event loop.
 */
#include "app/SplashWindow.h"

#include "app/Startup.h"
#include "core/Settings.h"
#include "widgets/ButtonSkin.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace kvl {

// Byte 0 is red, byte 1 green, byte 2 blue, and the top byte is ignored; for example 0x00FF0000
// gives red 0, green 0, blue 255.
QColor ColorFromBgr(uint32_t bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

TStartForm::TStartForm(QWidget* parent) : QWidget(parent)
{
    setObjectName("StartForm");
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(false);

    auto* v = new QVBoxLayout(this);
    // The 150-pixel left margin keeps the labels clear of the product mark, which paintEvent draws
    // from x 30 to x 126.
    v->setContentsMargins(150, 30, 20, 18);
    v->setSpacing(4);
    auto* product = new QLabel("Kelvane", this);
    QFont big = product->font();
    big.setPixelSize(30);
    big.setBold(true);
    product->setFont(big);
    product->setStyleSheet(QString("color: %1;").arg(ColorFromBgr(kFrameColor).name()));
    auto* tagline = new QLabel("Duplicate file finder", this);
    tagline->setStyleSheet("color: #5B6778;");
    labVersion = new QLabel(QString("Version: %1").arg(QString::fromStdString(ProgramVersion())), this);
    labVersion->setObjectName("labVersion");
    // Uses the configured HomeUrl when it is not empty, and kHomeUrl otherwise.
    auto* home =
        new QLabel(QString::fromStdString(ProgramInfo().HomeUrl.empty() ? kHomeUrl : ProgramInfo().HomeUrl), this);
    home->setObjectName("labHomePage");
    home->setStyleSheet("color: #0D56EA;");
    auto* rights = new QLabel("\u00A9 The Kelvane developers. All rights reserved.", this);
    rights->setObjectName("labRights");
    rights->setStyleSheet("color: #8A94A6; font-size: 11px;");
    v->addWidget(product);
    v->addWidget(tagline);
    v->addSpacing(10);
    v->addWidget(labVersion);
    v->addWidget(home);
    v->addStretch(1);
    v->addWidget(rights);
}

void TStartForm::ShowAtOnce()
{
    // With no primary screen the splash is shown wherever the window system puts it.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - QPoint(kWidth / 2, kHeight / 2));
    show();
    // repaint paints at once and processEvents lets the window system show it, because the caller
    // keeps the GUI thread busy right after this returns.
    repaint();
    QCoreApplication::processEvents();
}

void TStartForm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Auto-fill is off, so this fill is the only background the splash gets.
    p.fillRect(rect(), Qt::white);
    DrawProductMark(p, QRectF(30, 34, 96, 96));
    // The 2-pixel frame, inside the client area.
    p.setPen(QPen(ColorFromBgr(kFrameColor), 2));
    p.setBrush(Qt::NoBrush);
    // A 2-pixel pen is centred on the rectangle's edge, so an edge inset by 1 puts both pixels
    // inside the widget.
    p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

} // namespace kvl
