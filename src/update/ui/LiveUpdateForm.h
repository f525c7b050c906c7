#pragma once
// TShowLiveUpdateForm: the "Live Update" window, up while a check runs.
#include "update/UpdateCheck.h"

#include <QDialog>

namespace kvl {

class TShowLiveUpdateForm : public QDialog {
    Q_OBJECT
public:
    explicit TShowLiveUpdateForm(QWidget* parent = nullptr);
};

// Shows the window for a check and paints it at once; the check blocks
// until the first answer, so the window is drawn before it.
class LiveUpdateView : public ILiveUpdateView {
public:
    ~LiveUpdateView() override;
    void ShowChecking() override;
    void CloseChecking() override;
    TShowLiveUpdateForm* Window() const { return form_; }

private:
    TShowLiveUpdateForm* form_ = nullptr;
};

} // namespace kvl
