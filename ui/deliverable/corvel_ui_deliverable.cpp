// The shared library `Corvel UI` has no code of its own: everything, GetPlugIn included, comes
// whole from the ui library and its own copy of the foundation. A shared library needs one
// source of its own to be declared, and this is it.
