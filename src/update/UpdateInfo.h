#pragma once
// "Update.xml": what the server offers. Both programs read it.
#include <string>
#include <string_view>

namespace kvl {

// The texts under the root "updateinformation"; a missing element reads as
// empty. "softsig" and "upsig" carry the packages' Ed25519 signatures.
struct UpdateInfo {
    std::string softver, softmd5, softpos, softfile, softsig;
    std::string upver, upmd5, uppos, upfile, upsig;
};

// Files larger than this are not taken for an update description.
inline constexpr long long kMaxUpdateInfoBytes = 1 << 20;

// False when the text is not well-formed XML or its root is not
// "updateinformation".
bool ParseUpdateInfo(std::string_view xml, UpdateInfo& info);
bool LoadUpdateInfo(const std::string& path, UpdateInfo& info);

// A package name from the server stays inside the update folder: no "/",
// no "..", no leading "." and no control characters.
bool IsSafePackageName(const std::string& name);

} // namespace kvl
