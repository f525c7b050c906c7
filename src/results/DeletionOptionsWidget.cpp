/*
 * Maps a DeletionOption to and from four radio buttons. The free functions do the reading and
 * checking, and the group box builds its four buttons in a two-by-two grid and sends Option and
 * SetOption through them, so every set of four buttons follows the same rules.
 */
#include "results/DeletionOptionsWidget.h"

#include <QGridLayout>
#include <QRadioButton>

namespace kvl {

DeletionOption CheckedDeletionOption(const QRadioButton* recycle, const QRadioButton* deleteDirectly,
                                     const QRadioButton* removeToFolder, const QRadioButton* pulverize)
{
    (void)recycle;
    // Buttons are tested in a fixed order and null pointers are skipped; the recycle button is
    // never read, since the recycle bin is the answer whenever none of the other three is checked.
    if (deleteDirectly && deleteDirectly->isChecked())
        return DeletionOption::DeleteDirectly;
    if (removeToFolder && removeToFolder->isChecked())
        return DeletionOption::RemoveToFolder;
    if (pulverize && pulverize->isChecked())
        return DeletionOption::Pulverizer;
    return DeletionOption::RecycleBin;
}

void CheckDeletionOption(DeletionOption option, QRadioButton* recycle, QRadioButton* deleteDirectly,
                         QRadioButton* removeToFolder, QRadioButton* pulverize)
{
    QRadioButton* chosen = recycle;
    switch (option) {
    case DeletionOption::DeleteDirectly: chosen = deleteDirectly; break;
    case DeletionOption::RemoveToFolder: chosen = removeToFolder; break;
    case DeletionOption::Pulverizer: chosen = pulverize; break;
    case DeletionOption::RecycleBin: break;
    }
    // Only the chosen button is set; the others clear through Qt's auto-exclusive radio buttons
    // when they share a parent, and a null target changes nothing.
    if (chosen)
        chosen->setChecked(true);
}

TDeletionOptionsWidget::TDeletionOptionsWidget(QWidget* parent) : QGroupBox("File Deletion Options", parent)
{
    setObjectName("grpDeleteOption");
    auto* opts = new QGridLayout(this);
    opts->setContentsMargins(10, 14, 10, 6);
    opts->setVerticalSpacing(2);
    auto make = [this](const char* text, const char* name) {
        auto* b = new QRadioButton(text, this);
        b->setObjectName(name);
        return b;
    };
    rbRecycle = make("Remove to recycle bin", "rbRecycle");
    rbDeleteDirectly = make("Delete directly", "rbDeleteDirectly");
    rbRemoveToFolder = make("Remove to a folder ", "rbRemoveToFolder");
    rbPulverize = make("Pulverizer", "rbPulverize");
    // Starts on the recycle bin, the same fallback CheckedDeletionOption gives.
    rbRecycle->setChecked(true);
    opts->addWidget(rbRecycle, 0, 0);
    opts->addWidget(rbDeleteDirectly, 0, 1);
    opts->addWidget(rbRemoveToFolder, 1, 0);
    opts->addWidget(rbPulverize, 1, 1);
}

DeletionOption TDeletionOptionsWidget::Option() const
{
    return CheckedDeletionOption(rbRecycle, rbDeleteDirectly, rbRemoveToFolder, rbPulverize);
}

void TDeletionOptionsWidget::SetOption(DeletionOption option)
{
    CheckDeletionOption(option, rbRecycle, rbDeleteDirectly, rbRemoveToFolder, rbPulverize);
}

} // namespace kvl
