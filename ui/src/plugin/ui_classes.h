#pragma once
// The user-interface plug-in's classes, the interfaces it adds to the host's, its services, and
// the implementations it registers when it loads: each room's lists, joined.

#include <span>

#include "host/object_model.h"

struct ServiceDescription;

std::span<const ClassDescription> CorvelUIClasses();
std::span<const AddIn> CorvelUIAddIns();
std::span<const ServiceDescription> CorvelUIServices();
std::span<const ImplementationInfo> CorvelUIImplementations();
