#pragma once
// The classes the core plug-in registers when it loads.

#include <span>

#include "host/object_model.h"

std::span<const ClassDescription> CorvelClasses();
