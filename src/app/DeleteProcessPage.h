#pragma once
// The "Delete Process" page: the item being removed and the removal gauge.
#include <QWidget>

class QLabel;
class QProgressBar;

namespace kvl {

class TDeleteProcessPage : public QWidget {
    Q_OBJECT
public:
    explicit TDeleteProcessPage(QWidget* parent = nullptr);
    QLabel* labTitle;
    QLabel* labMessage;
    QProgressBar* pbDelete;
};

} // namespace kvl
