#pragma once
// TDM: the data module made while the splash shows. It draws the image
// lists, installs the real dialogs and, when "Auto Update" is set, runs the
// silent update check.
#include "update/UpdateCheck.h"
#include "widgets/QtDialogs.h"

namespace kvl {

class TDM {
public:
    TDM();
    ~TDM();
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    // The update check over the "Live Update" window and the real updater.
    static CheckOutcome CheckForUpdates(bool interactive);
    // The silent check handed over to the updater: the program ends now.
    bool EndProgram() const { return endProgram_; }

private:
    QtDialogs dialogs_;
    bool endProgram_ = false;
};

} // namespace kvl
