#pragma once
// The "Bookmark" page: the browsers to search, the scan option and the
// "also have" conditions.
#include <QWidget>

#include <cstdint>

class QCheckBox;
class QLabel;
class QListWidget;
class QRadioButton;
class QSpinBox;

namespace kvl {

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
};

} // namespace kvl
