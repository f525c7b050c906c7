#pragma once
// The "Junk Cleaner" page: the fixed junk categories and the list of junk
// file types.
#include "tools/junk/JunkTypes.h"

#include <QWidget>

#include <set>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QTreeWidget;

namespace kvl {

class TDeleteDuplicatesForm;
class TLinkLabel;

class TJunkCleanerPage : public QWidget {
    Q_OBJECT
public:
    explicit TJunkCleanerPage(QWidget* parent = nullptr);

    QListWidget* chklstJunk;
    QTreeWidget* lvJunkType;
    TLinkLabel* labJunkType;
    QLabel* labBrowserNote;

    // Ticks the categories of the given numbers (from 1), unticks the others.
    void TickCategories(const std::set<int>& numbers);
    // Lists junk types (mask, description), every row ticked.
    void SetJunkTypes(const std::vector<JunkType>& types);
    // The masks of the ticked rows.
    std::vector<std::string> TickedJunkTypes() const;
    // The numbers (from 1) of the ticked categories, in list order.
    std::vector<int> TickedCategories() const;
};

// The junk cleaner's part of Scan Now (the ticked types become FilterList,
// ScanCase 10, then the junk scan over the categories and the drive tree)
// and the link that opens the junk type editor.
void ConnectJunkRun(TDeleteDuplicatesForm& form);

} // namespace kvl
