#pragma once
// The "Synchronize files" page: the two folders, the comparison tree and its
// bottom panel.
#include <QWidget>

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace kvl {

class TSyncPage : public QWidget {
    Q_OBJECT
public:
    explicit TSyncPage(QWidget* parent = nullptr);

    QWidget* panFolderChoice;
    QLineEdit* edtLeftFolder;
    QPushButton* btnLeftFolder;
    QLineEdit* edtRightFolder;
    QPushButton* btnRightFolder;
    QTreeWidget* tvSync;
    QWidget* panSyncBottom;

    // Back to choosing folders: bottom panel hidden, tree empty.
    void ShowFolderChoice();

private:
    void Browse(QLineEdit* edit);
};

} // namespace kvl
