#pragma once
// The group "File Deletion Options": four choice buttons naming how ticked
// files are removed. The Result page has one, the enlarged result window
// its own copy.
#include "results/Removal.h"

#include <QGroupBox>

class QRadioButton;

namespace kvl {

class TDeletionOptionsWidget : public QGroupBox {
    Q_OBJECT
public:
    explicit TDeletionOptionsWidget(QWidget* parent = nullptr);

    QRadioButton* rbRecycle;
    QRadioButton* rbDeleteDirectly;
    QRadioButton* rbRemoveToFolder;
    QRadioButton* rbPulverize;

    // The option the buttons show (recycle bin when none is checked).
    DeletionOption Option() const;
    void SetOption(DeletionOption option);
};

} // namespace kvl
