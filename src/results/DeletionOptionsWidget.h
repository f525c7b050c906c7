#pragma once
// The group "File Deletion Options": four choice buttons naming how ticked
// files are removed. The Result page has one, the enlarged result window
// its own copy.
#include "results/Removal.h"

#include <QGroupBox>

class QRadioButton;

namespace kvl {

// The option the four buttons show (recycle bin when none is checked).
DeletionOption CheckedDeletionOption(const QRadioButton* recycle, const QRadioButton* deleteDirectly,
                                     const QRadioButton* removeToFolder, const QRadioButton* pulverize);
void CheckDeletionOption(DeletionOption option, QRadioButton* recycle, QRadioButton* deleteDirectly,
                         QRadioButton* removeToFolder, QRadioButton* pulverize);

class TDeletionOptionsWidget : public QGroupBox {
    Q_OBJECT
public:
    explicit TDeletionOptionsWidget(QWidget* parent = nullptr);

    QRadioButton* rbRecycle;
    QRadioButton* rbDeleteDirectly;
    QRadioButton* rbRemoveToFolder;
    QRadioButton* rbPulverize;

    DeletionOption Option() const;
    void SetOption(DeletionOption option);
};

} // namespace kvl
