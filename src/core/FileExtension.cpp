/*
 * Takes the extension from the last "." of the last name in the path.
 */
#include "core/FileExtension.h"

#include "platform/TextCase.h"

namespace kvl {

std::string LowerFileExtension(std::string_view path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "/a.b/c" gives empty text.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return {};
    return LowerText(path.substr(dot));
}

} // namespace kvl
