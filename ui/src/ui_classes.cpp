#include "ui_classes.h"

std::span<const ClassDescription> CorvelUIClasses() { return {}; }

std::span<const AddIn> CorvelUIAddIns() { return {}; }
