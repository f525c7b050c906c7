#pragma once
// TStartForm: the splash shown while the program starts.
#include <QWidget>

#include <cstdint>

class QLabel;

namespace kvl {

// A colour value stored as BGR (the low byte is red).
QColor ColorFromBgr(uint32_t bgr);

class TStartForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 458;
    static constexpr int kHeight = 178;
    static constexpr uint32_t kFrameColor = 15357709;

    explicit TStartForm(QWidget* parent = nullptr);
    // Shows the splash centred and paints it before returning.
    void ShowAtOnce();
    QLabel* labVersion;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kvl
