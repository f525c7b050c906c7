#pragma once
// The few registry values the program keeps, in an INI file in the user's
// config folder: one section per key ("HKEY_CURRENT_USER\Software\Kelvane"),
// compared without regard to case like registry keys.
#include "platform/IniFile.h"

#include <optional>
#include <string>

namespace kvl {

class RegistryStore {
public:
    // Default file: $XDG_CONFIG_HOME/Kelvane/registry.ini
    RegistryStore();
    explicit RegistryStore(std::string file) : ini_(std::move(file)) { }

    bool KeyExists(const std::string& root, const std::string& key) const;
    // Creates the key when missing; false when the store cannot be written.
    bool CreateKey(const std::string& root, const std::string& key);
    std::optional<std::string> ReadString(const std::string& root, const std::string& key,
                                          const std::string& name) const;
    bool WriteString(const std::string& root, const std::string& key, const std::string& name,
                     const std::string& value);
    bool DeleteValue(const std::string& root, const std::string& key, const std::string& name);
    const std::string& File() const { return ini_.Path(); }

private:
    static std::string SectionOf(const std::string& root, const std::string& key) { return root + "\\" + key; }
    IniFile ini_;
};

} // namespace kvl
