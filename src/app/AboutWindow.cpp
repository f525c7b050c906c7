/*
 * Builds the fixed-size About dialog, which shows a product picture drawn at the screen's pixel
 * ratio, the product name, the version, a home page link and a rights line, all in one grid. The
 * link opens the home page through the shell. A mouse press on the picture is caught by the
 * dialog's own event filter and closes the dialog. Once its size is fixed, the dialog centers
 * itself on the primary screen.
 */
#include "app/AboutWindow.h"

#include "app/Startup.h"
#include "core/Settings.h"
#include "platform/Shell.h"
#include "widgets/ButtonSkin.h"
#include "widgets/LinkLabelWidget.h"

#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>

namespace kvl {

namespace {

// Uses the built-in kHomeUrl when the settings hold an empty home URL; otherwise the settings
// value is used.
std::string HomeUrl() { return ProgramInfo().HomeUrl.empty() ? std::string(kHomeUrl) : ProgramInfo().HomeUrl; }

} // namespace

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("AboutForm");
    setWindowTitle("About");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setStyleSheet("QDialog#AboutForm { background: white; }");
    setAttribute(Qt::WA_StyledBackground);

    auto* g = new QGridLayout(this);
    g->setContentsMargins(24, 22, 28, 20);
    g->setHorizontalSpacing(20);
    g->setVerticalSpacing(4);
    imgProduct = new QLabel(this);
    imgProduct->setObjectName("imgProduct");
    // The pixmap holds 88 times the pixel ratio pixels per side and carries that ratio, so it
    // shows at 88 logical pixels and stays sharp; at a ratio of 2 it is 176 by 176 pixels.
    qreal dpr = devicePixelRatioF();
    QPixmap pm(QSize(88, 88) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    {
        // The painter lives in its own scope so that painting ends before the pixmap is handed to
        // the label.
        QPainter p(&pm);
        DrawProductMark(p, QRectF(0, 0, 88, 88));
    }
    imgProduct->setPixmap(pm);
    imgProduct->setCursor(Qt::PointingHandCursor);
    imgProduct->installEventFilter(this);

    auto* product = new QLabel("Kelvane", this);
    QFont big = product->font();
    big.setPixelSize(24);
    big.setBold(true);
    product->setFont(big);
    product->setStyleSheet("color: #0D56EA;");
    labVersion = new QLabel(QString("Version %1").arg(QString::fromStdString(ProgramVersion())), this);
    labVersion->setObjectName("labVersion");
    labHomePage = new TLinkLabel(QString::fromStdString(HomeUrl()), "labHomePage", this);
    labHomePage->setStyleSheet("color: #0D56EA;");
    connect(labHomePage, &TLinkLabel::clicked, this, [] { Shell().OpenUrl(HomeUrl()); });
    auto* rights = new QLabel("\u00A9 The Kelvane developers. All rights reserved.", this);
    rights->setStyleSheet("color: #8A94A6;");

    // The picture spans rows 0 to 4 of column 0, so the five text rows stack beside it.
    g->addWidget(imgProduct, 0, 0, 5, 1, Qt::AlignTop);
    g->addWidget(product, 0, 1);
    g->addWidget(labVersion, 1, 1);
    g->addWidget(labHomePage, 2, 1);
    g->addItem(new QSpacerItem(1, 12), 3, 1);
    g->addWidget(rights, 4, 1);
    // The size is fixed at the layout's hint but never below 420 by 160.
    setFixedSize(sizeHint().expandedTo(QSize(420, 160)));
    // Subtracting the dialog's own rect center puts its center on the screen's center; nothing
    // moves when there is no primary screen.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

bool TAboutForm::eventFilter(QObject* watched, QEvent* event)
{
    // Only a press on the picture is consumed; every other event goes on to the base filter.
    if (watched == imgProduct && event->type() == QEvent::MouseButtonPress) {
        close();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kvl
