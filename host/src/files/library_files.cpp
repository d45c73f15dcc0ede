// Libraries looked at before the dynamic loader opens them: a regular file that holds every
// byte its program headers name.

#include "host/library_files.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace host {
namespace {

// The file the loader would take for a bare name: the first of LD_LIBRARY_PATH's folders that
// holds it (an empty folder is the current one); empty when none does.
std::string FindOnLibraryPath(const std::string& name) {
    const char* path = std::getenv("LD_LIBRARY_PATH");
    if (!path)
        return {};
    std::string_view folders(path);
    for (;;) {
        const std::size_t end = folders.find_first_of(":;");
        const std::string_view folder = folders.substr(0, end);
        const std::string file = (folder.empty() ? std::string(".") : std::string(folder)) + "/" + name;
        struct stat info {};
        if (::stat(file.c_str(), &info) == 0)
            return file;
        if (end == std::string_view::npos)
            return {};
        folders.remove_prefix(end + 1);
    }
}

bool ReadAt(int descriptor, void* into, std::size_t size, std::size_t offset) {
    return ::pread(descriptor, into, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
}

// The end of the furthest byte the ELF file's headers name, when it is an ELF library of this
// machine's kind; 0 for anything the loader refuses by itself.
std::size_t NamedEnd(int descriptor, std::size_t size) {
    Elf64_Ehdr header{};
    if (size < sizeof header || !ReadAt(descriptor, &header, sizeof header, 0))
        return 0;
    const bool native =
        header.e_ident[EI_DATA] == (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB);
    if (std::string_view(reinterpret_cast<const char*>(header.e_ident), SELFMAG) != ELFMAG ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || !native || header.e_phentsize != sizeof(Elf64_Phdr))
        return 0;
    const std::size_t tableEnd = header.e_phoff + std::size_t{header.e_phnum} * sizeof(Elf64_Phdr);
    if (header.e_phoff > size || tableEnd > size)
        return tableEnd < header.e_phoff ? SIZE_MAX : tableEnd;
    std::vector<Elf64_Phdr> table(header.e_phnum);
    if (!table.empty() &&
        !ReadAt(descriptor, table.data(), table.size() * sizeof(Elf64_Phdr), header.e_phoff))
        return SIZE_MAX;
    std::size_t end = tableEnd;
    for (const Elf64_Phdr& segment : table) {
        const std::size_t segmentEnd = segment.p_offset + segment.p_filesz;
        end = std::max(end, segmentEnd < segment.p_offset ? SIZE_MAX : segmentEnd);
    }
    return end;
}

}  // namespace

std::string LibraryFileProblem(const std::string& name) {
    const std::string file = name.find('/') != std::string::npos ? name : FindOnLibraryPath(name);
    struct stat info {};
    if (file.empty() || ::stat(file.c_str(), &info) != 0)
        return {};
    if (!S_ISREG(info.st_mode))
        return file + ": it is not a regular file but a folder, a FIFO or a device";
    // Opened without waiting, and looked at again: what the name stands for may have changed.
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return {};
    std::string problem;
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        problem = file + ": it is not a regular file but a folder, a FIFO or a device";
    } else {
        const auto size = static_cast<std::size_t>(info.st_size);
        const std::size_t end = NamedEnd(descriptor, size);
        if (end > size)
            problem = file + ": the file is cut short: its headers name " +
                      (end == SIZE_MAX ? std::string("more bytes than a file holds")
                                       : std::to_string(end) + " bytes") +
                      ", it holds " + std::to_string(size);
    }
    ::close(descriptor);
    return problem;
}

void* OpenLibrary(const std::string& name, std::string* problem) {
    *problem = LibraryFileProblem(name);
    if (!problem->empty())
        return nullptr;
    void* library = dlopen(name.c_str(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
    if (!library) {
        const char* reason = dlerror();
        *problem = reason ? reason : name;
    }
    return library;
}

}  // namespace host
