#pragma once
// The "Basic" criteria page: duplicate files of any kind.
#include "app/CriteriaPageWidget.h"

#include <utility>
#include <vector>

namespace kvl {

class TPictureButton;

class TBasicCriteriaPage : public TCriteriaPageWidget {
    Q_OBJECT
public:
    TBasicCriteriaPage(CriteriaPage& model, QWidget* parent);
    void Refresh() override;
    TPictureButton* AddFileTypeButton() const { return imgAddFileType_; }

signals:
    // The "add custom file type" picture button: opens the custom type editor.
    void AddFileTypeClicked();

private:
    std::vector<std::pair<BasicFilter, QRadioButton*>> filters_;
    TPictureButton* imgAddFileType_ = nullptr;
    QCheckBox* cbProtectFile_ = nullptr;
};

} // namespace kvl
