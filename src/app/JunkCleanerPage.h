#pragma once
// The "Junk Cleaner" page: the fixed junk categories and the list of junk
// file types.
#include <QWidget>

#include <set>
#include <string>
#include <utility>
#include <vector>

class QListWidget;
class QTreeWidget;

namespace kvl {

class TLinkLabel;

class TJunkCleanerPage : public QWidget {
    Q_OBJECT
public:
    explicit TJunkCleanerPage(QWidget* parent = nullptr);

    QListWidget* chklstJunk;
    QTreeWidget* lvJunkType;
    TLinkLabel* labJunkType;

    // Ticks the categories of the given numbers (from 1), unticks the others.
    void TickCategories(const std::set<int>& numbers);
    // Lists junk types (mask, description), every row ticked.
    void SetJunkTypes(const std::vector<std::pair<std::string, std::string>>& types);
    // The masks of the ticked rows.
    std::vector<std::string> TickedJunkTypes() const;
};

} // namespace kvl
