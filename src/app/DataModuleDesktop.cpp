#include "app/DataModuleDesktop.h"

#include "core/Settings.h"
#include "widgets/ImageListsSkin.h"

namespace kvl {

std::function<void()>& TDM::SilentUpdateCheck()
{
    static std::function<void()> check;
    return check;
}

TDM::TDM()
{
    // Draw every picture now, while the splash shows, not on first hover.
    const ImageLists& lists = SkinImages();
    for (ImageListId id : {ImageListId::Caption22x15, ImageListId::Header74x64, ImageListId::Button113x30,
                           ImageListId::Wide237x30, ImageListId::Small45x14, ImageListId::Tick16})
        for (int i = 0; i < ImageListCount(id); ++i)
            lists.Picture(id, i);
    SetDialogs(&dialogs_);
    if (ProgramInfo().AutoUpdate && SilentUpdateCheck())
        SilentUpdateCheck()();
}

TDM::~TDM() { SetDialogs(nullptr); }

} // namespace kvl
