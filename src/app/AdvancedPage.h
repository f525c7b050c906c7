#pragma once
// The "Advanced" page: the five side tools, each a picture and a title
// link; a click on either chooses the tool.
#include <QWidget>

namespace kvl {

class TAdvancedPage : public QWidget {
    Q_OBJECT
public:
    explicit TAdvancedPage(QWidget* parent = nullptr);

signals:
    void ToolChosen(int tool);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace kvl
