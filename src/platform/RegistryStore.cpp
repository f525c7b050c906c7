/*
 * Maps registry roots and keys to INI sections named root\key and their values to INI keys. Reads
 * go through the IniFile or a freshly loaded document. Writes first make the file's folder, since
 * the store may not exist yet.
 */
#include "platform/RegistryStore.h"

#include "platform/AppPaths.h"

namespace kvl {

RegistryStore::RegistryStore() : ini_(ConfigHome() + "Kelvane/registry.ini") { }

bool RegistryStore::KeyExists(const std::string& root, const std::string& key) const
{
    return ini_.SectionExists(SectionOf(root, key));
}

bool RegistryStore::CreateKey(const std::string& root, const std::string& key)
{
    // An existing key needs no write, so the file is not rewritten.
    if (KeyExists(root, key))
        return true;
    std::string path = ini_.Path();
    // The folder is the path up to its last '/'.
    MakeFolders(path.substr(0, path.rfind('/')));
    // IniFile offers no way to add an empty section, so the document is loaded and saved here.
    IniDocument doc = IniDocument::Load(path);
    doc.AddSection(SectionOf(root, key));
    return doc.Save(path);
}

std::optional<std::string> RegistryStore::ReadString(const std::string& root, const std::string& key,
                                                     const std::string& name) const
{
    IniDocument doc = IniDocument::Load(ini_.Path());
    // ValueExists tells a missing value from an empty one, which ReadString alone cannot.
    if (!doc.ValueExists(SectionOf(root, key), name))
        return std::nullopt;
    return doc.ReadString(SectionOf(root, key), name, "");
}

bool RegistryStore::WriteString(const std::string& root, const std::string& key, const std::string& name,
                                const std::string& value)
{
    std::string path = ini_.Path();
    MakeFolders(path.substr(0, path.rfind('/')));
    return ini_.WriteString(SectionOf(root, key), name, value);
}

bool RegistryStore::DeleteValue(const std::string& root, const std::string& key, const std::string& name)
{
    // IniFile::DeleteKey returns true when the value or the file is already gone.
    return ini_.DeleteKey(SectionOf(root, key), name);
}

} // namespace kvl
