#pragma once
// Libraries a program opens while it runs (the drawing module, the PDF module, libcurl, libzip),
// looked at before the dynamic loader maps them. The loader maps a library's segments as its
// program headers name them: a file cut short is mapped past its end, and the first touch of a
// page it no longer holds ends the process with a bus error; a FIFO in its place blocks the open
// for ever.

#include <string>

namespace host {

// What stops the library `name` from being opened safely, as "FILE: reason", where FILE is the
// file the loader would take: `name` itself when it holds a '/', else the first file of that name
// in the folders of LD_LIBRARY_PATH. Empty when nothing stops it: a sound file, or none there
// (the loader then looks further, or says itself that nothing is there), or a file that is no
// ELF library of this machine's kind, which the loader refuses with its own reason.
std::string LibraryFileProblem(const std::string& name);

// Opens the library `name` for the rest of the process (lazily bound, its symbols its own), once
// LibraryFileProblem finds nothing against it. Null, with the reason in `problem`, when that finds
// something or the loader refuses the file.
void* OpenLibrary(const std::string& name, std::string* problem);

}  // namespace host
