#pragma once
// The "Pulverizer" page: the list of files and folders to erase beyond
// recovery, with its links.
#include <QWidget>

class QLabel;
class QTreeWidget;

namespace kvl {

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

    // Adds a ticked row ("File" or "Folder").
    void AddRow(const QString& path, bool folder);
    int TickedCount() const;
    // Removes the ticked rows; the unticked ones stay.
    void RemoveTickedRows();
};

} // namespace kvl
