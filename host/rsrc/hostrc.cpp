// hostrc: compiles a plug-in's resource file into a C++ table, at build time.
//   hostrc <resource file> <output .cpp> <symbol> [<version>]
// The version, the build's, takes the place of @VERSION@ in the PLUGIN line.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "resource_file.h"

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: hostrc <resource file> <output .cpp> <symbol> [<version>]\n");
        return 2;
    }
    std::ifstream input(argv[1], std::ios::binary);
    if (!input) {
        std::fprintf(stderr, "hostrc: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    text << input.rdbuf();
    host::rsrc::ResourceFile file;
    std::string error;
    const std::string path = argv[1];
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    if (!host::rsrc::ReadResourceFile(text.str(), file, error, folder, argc == 5 ? argv[4] : "")) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::ofstream output(argv[2], std::ios::binary | std::ios::trunc);
    output << host::rsrc::WriteResourceTable(file, argv[3]);
    if (!output.flush()) {
        std::fprintf(stderr, "hostrc: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
