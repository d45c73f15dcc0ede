// The shared library `Corvel` has no code of its own: everything, GetPlugIn included, comes
// whole from the engine library and the libraries below it. A shared library needs one source
// of its own to be declared, and this is it.
