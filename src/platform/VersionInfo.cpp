#include "platform/VersionInfo.h"

#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kvl {

namespace {

bool ReadAt(int fd, uint64_t offset, void* out, size_t size)
{
    return ::pread(fd, out, size, off_t(offset)) == ssize_t(size);
}

} // namespace

std::string FileVersionText(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {};
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    const uint64_t file_size = uint64_t(st.st_size);

    Elf64_Ehdr eh{};
    if (!ReadAt(fd, 0, &eh, sizeof eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 ||
        eh.e_ident[EI_CLASS] != ELFCLASS64)
        return {};
    if (eh.e_shentsize != sizeof(Elf64_Shdr) || eh.e_shnum == 0 || eh.e_shnum > 4096 || eh.e_shstrndx >= eh.e_shnum)
        return {};
    if (eh.e_shoff > file_size || eh.e_shnum * sizeof(Elf64_Shdr) > file_size - eh.e_shoff)
        return {};
    std::vector<Elf64_Shdr> sections(eh.e_shnum);
    if (!ReadAt(fd, eh.e_shoff, sections.data(), sections.size() * sizeof(Elf64_Shdr)))
        return {};
    const Elf64_Shdr& names = sections[eh.e_shstrndx];
    if (names.sh_offset > file_size || names.sh_size > file_size - names.sh_offset || names.sh_size > (1 << 20))
        return {};
    std::vector<char> name_table(names.sh_size + 1, '\0');
    if (!ReadAt(fd, names.sh_offset, name_table.data(), names.sh_size))
        return {};

    static const char kSection[] = ".kvl_version";
    static const char kPrefix[] = "FileVersion=";
    for (const Elf64_Shdr& s : sections) {
        if (s.sh_name >= names.sh_size || std::strcmp(&name_table[s.sh_name], kSection) != 0)
            continue;
        if (s.sh_offset > file_size || s.sh_size > file_size - s.sh_offset || s.sh_size > 4096)
            return {};
        std::string text(s.sh_size, '\0');
        if (!ReadAt(fd, s.sh_offset, text.data(), text.size()))
            return {};
        text = text.c_str();
        if (text.rfind(kPrefix, 0) != 0)
            return {};
        return text.substr(sizeof kPrefix - 1);
    }
    return {};
}

} // namespace kvl
