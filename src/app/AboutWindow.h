#pragma once
// TAboutForm: the "About" dialog; a click on the picture closes it.
#include <QDialog>

class QLabel;

namespace kvl {

class TLinkLabel;

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent = nullptr);
    QLabel* imgProduct;
    QLabel* labVersion;
    TLinkLabel* labHomePage;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace kvl
