// Reads any bytes as what the junk cleaner takes from outside: a Firefox
// profiles.ini, a browser's lock link and a junk type mask with a file name.
// A profile path found never leaves its folder; a lock names a real process
// number or none; mask matching ends (no blow-up) and takes what it must.
#include "tools/junk/JunkPlaces.h"
#include "tools/junk/JunkTypes.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace kvl;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    const std::string profile = FirefoxProfileFromIni(text);
    if (!profile.empty()) {
        if (profile.back() != '/')
            std::abort();
        if (profile.front() != '/' && (profile.find("/../") != std::string::npos || profile.rfind("../", 0) == 0))
            std::abort();
    }

    const int64_t pid = LockOwnerPid(text);
    if (pid < 0 || pid > INT32_MAX)
        std::abort();

    // "name\nmask": bounded so a case costs little.
    const size_t cut = text.find('\n');
    if (cut != std::string::npos && size < 4096) {
        const std::string name = text.substr(0, cut), mask = text.substr(cut + 1);
        MatchesJunkMask(name, mask);
        if (!MatchesJunkMask(name, "*"))
            std::abort();
        if (name.find_first_of("*?") == std::string::npos && !MatchesJunkMask(name, name))
            std::abort();
    }
    return 0;
}
