#pragma once
// The "Bookmark" page: the browsers to search, the scan option and the
// "also have" conditions.
#include "tools/bookmarks/BookmarkMatch.h"

#include <QWidget>

#include <cstdint>

class QCheckBox;
class QLabel;
class QListWidget;
class QRadioButton;
class QSpinBox;

namespace kvl {

class TDeleteDuplicatesForm;

class TBookmarkPage : public QWidget {
    Q_OBJECT
public:
    explicit TBookmarkPage(QWidget* parent = nullptr);
    QLabel* labBookmarkTitle;
    QListWidget* chklstBrowser;
    QRadioButton* rbBMName;
    QRadioButton* rbBMUrl;
    QCheckBox* cbBMSimilarity;
    QSpinBox* sedBMSimilarity;
    QCheckBox* cbBMSecond;
    QCheckBox* cbBackup;

    // 12 by name, 13 by URL.
    int16_t ScanCaseOfMode() const;
    // The browsers ticked and the options, as the scan reads them.
    BookmarkScanSettings Settings() const;
};

// The Bookmark tool's part of Scan Now: the browser check, then the scan
// into the window's result list; the removal reads the backup box when it starts.
void ConnectBookmarkRun(TDeleteDuplicatesForm& form);

} // namespace kvl
