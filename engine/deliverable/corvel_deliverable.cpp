// The shared library `Corvel` has no code of its own: everything, GetPlugIn included, comes
// from the engine library and the libraries below it, taken by the linker from GetPlugIn on
// (engine/CMakeLists.txt). A shared library needs one source of its own to be declared, and this
// is it.
