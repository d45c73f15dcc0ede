#pragma once
// The implementations, classes, add-ins and service providers the core plug-in registers when it
// loads. Each source file that defines implementations lists them in a function of its own,
// declared here and joined by CorvelImplementations(); a new implementation joins its file's
// list, and a new file's list joins CorvelImplementations().

#include <span>

#include "host/object_model.h"
#include "host/plug_in.h"

std::span<const ImplementationInfo> CorvelImplementations();
std::span<const ClassDescription> CorvelClasses();
std::span<const AddIn> CorvelAddIns();
std::span<const ServiceDescription> CorvelServices();

// The lists of the core's source files.
std::span<const ImplementationInfo> ErrorStringServiceImplementations();
std::span<const ImplementationInfo> FacadeImplementations();
std::span<const ImplementationInfo> UtilitiesImplementations();
std::span<const ImplementationInfo> DataImportPreferencesImplementations();
std::span<const ImplementationInfo> SetPrefsCmdImplementations();
std::span<const ImplementationInfo> PrototypeReferenceImplementations();
std::span<const ImplementationInfo> StoryNameImplementations();
std::span<const ImplementationInfo> SelectionSuiteImplementations();
std::span<const ImplementationInfo> LayoutSuiteImplementations();
std::span<const ImplementationInfo> TextSuiteImplementations();
std::span<const ImplementationInfo> MarkAttributeImplementations();
std::span<const ImplementationInfo> MarkRefAttributeImplementations();
std::span<const ImplementationInfo> MarkRefTextAdornmentImplementations();
std::span<const ImplementationInfo> SubStoryAttributeImplementations();
std::span<const ImplementationInfo> BadgeFlagImplementations();
std::span<const ImplementationInfo> DocumentResponderImplementations();
std::span<const ImplementationInfo> LockPrototypeCmdImplementations();
std::span<const ImplementationInfo> PrototypeFrameAdornmentImplementations();

// Lets the prototype badge's pictures go; the next drawing loads them again.
void FreeBadgePictures();
