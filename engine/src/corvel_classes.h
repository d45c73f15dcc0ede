#pragma once
// The classes, add-ins and service providers the core plug-in registers when it loads.

#include <span>

#include "host/object_model.h"
#include "host/plug_in.h"

std::span<const ClassDescription> CorvelClasses();
std::span<const AddIn> CorvelAddIns();
std::span<const ServiceDescription> CorvelServices();
