#pragma once
// The extension of a path's file name, for telling file kinds apart.
#include <string>
#include <string_view>

namespace kvl {

// From the name's last "." (dot included), lower-cased; empty when the name
// has no ".". Folders in the path are never looked at.
std::string LowerFileExtension(std::string_view path);

} // namespace kvl
