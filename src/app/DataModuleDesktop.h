#pragma once
// TDM: the data module made while the splash shows. It draws the image
// lists, installs the real dialogs and, when "Auto Update" is set, runs the
// silent update check.
#include "app/QtDialogs.h"

#include <functional>

namespace kvl {

class TDM {
public:
    TDM();
    ~TDM();
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    // The silent update check (empty until the update check is built in).
    static std::function<void()>& SilentUpdateCheck();

private:
    QtDialogs dialogs_;
};

} // namespace kvl
