/*
 * Makes a page's pre-scan checks in order and returns the first failed check's message, or empty
 * text when all pass.
 */
#include "scan/ScanInputCheck.h"

#include "core/SessionState.h"
#include "scan/FileTypes.h"

namespace kvl {

std::string FileScanInputError(int32_t scanObject, const CriteriaPage& page, std::vector<std::string>& filterList,
                               const std::string& settingsFile)
{
    // Cleared first, so that only a Basic custom-types check leaves patterns in it.
    filterList.clear();
    if (scanObject == soBasic && page.basicFilter == BasicFilter::CustomTypes &&
        LoadCustomFileTypes(filterList, settingsFile) == 0)
        return "You have not defined the file type.";
    if (scanObject == soMusic && page.specificTypes && !page.AnyTypeBoxTicked())
        return "You have no choice types of music.";
    if (scanObject == soPicture && page.specificTypes && !page.AnyTypeBoxTicked())
        return "You have no choice types of picture.";
    return {};
}

} // namespace kvl
