#pragma once
// The "Pulverizer" page: the list of files and folders to erase beyond
// recovery, its links, and the erase run that Scan Now starts on it.
#include "results/SecureErase.h"

#include <QWidget>

class QLabel;
class QTreeWidget;

namespace kvl {

class TDeleteDuplicatesForm;
class TLinkLabel;

class TPulverizerPage : public QWidget {
    Q_OBJECT
public:
    explicit TPulverizerPage(QWidget* parent = nullptr);

    QLabel* labEraseHint;
    QTreeWidget* lstvErase;
    TLinkLabel* labAddFiles;
    TLinkLabel* labAddFolder;
    TLinkLabel* labRemoveItem;

    // The rows as the erase engine takes them (path, type, tick), in list order.
    EraseList Items() const;
    void SetItems(const EraseList& items);

    // Adds a ticked row ("File" or "Folder").
    void AddRow(const QString& path, bool folder);
    int TickedCount() const;
    // Removes the ticked rows; the unticked ones stay.
    void RemoveTickedRows();

    // The links: the open dialog (several files), the folder picker, and
    // "Remove Item"; a column click sorts.
    void AddEraseFilesClick();
    void AddEraseFolderClick();
    void RemoveEraseItemsClick();
    void SortByColumn(int column);
};

// Makes the erase run the Pulverizer's part of Scan Now: the confirmation,
// then, on the scanning page titled "Erasing in process", every ticked row
// erased in order, and the outcome on the Finish page.
void ConnectEraseRun(TDeleteDuplicatesForm& form);

} // namespace kvl
