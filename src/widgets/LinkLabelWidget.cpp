/*
 * Turns a QLabel into a clickable link: a pointing-hand cursor, an underline switched on by enter
 * and off by leave, and clicked emitted on a left press.
 */
#include "widgets/LinkLabelWidget.h"

#include <QMouseEvent>

namespace kvl {

TLinkLabel::TLinkLabel(const QString& text, const QString& name, QWidget* parent) : QLabel(text, parent)
{
    setObjectName(name);
    setCursor(Qt::PointingHandCursor);
    // A dynamic property that a style sheet can match.
    setProperty("role", "link");
}

void TLinkLabel::enterEvent(QEnterEvent* event)
{
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    QLabel::enterEvent(event);
}

void TLinkLabel::leaveEvent(QEvent* event)
{
    QFont f = font();
    f.setUnderline(false);
    setFont(f);
    QLabel::leaveEvent(event);
}

void TLinkLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        event->accept();
        emit clicked();
        return;
    }
    QLabel::mousePressEvent(event);
}

} // namespace kvl
