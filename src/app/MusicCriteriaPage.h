#pragma once
// The "Music" criteria page: duplicate songs, also by their tags' title.
#include "app/CriteriaPageWidget.h"

namespace kvl {

class TMusicCriteriaPage : public TCriteriaPageWidget {
    Q_OBJECT
public:
    TMusicCriteriaPage(CriteriaPage& model, QWidget* parent);
    void Refresh() override;

private:
    QCheckBox* cbArtist_ = nullptr;
};

} // namespace kvl
