#pragma once
// A label that acts as a link: underlined while the mouse is over it,
// clicked on a left press.
#include <QLabel>

namespace kvl {

class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    TLinkLabel(const QString& text, const QString& name, QWidget* parent = nullptr);
    bool Underlined() const { return font().underline(); }

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace kvl
