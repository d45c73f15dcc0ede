// The shared library `Corvel UI` has no code of its own: everything, GetPlugIn included, comes
// from the ui library and its own copy of the foundation, taken by the linker from GetPlugIn on
// (ui/CMakeLists.txt). A shared library needs one source of its own to be declared, and this is
// it.
