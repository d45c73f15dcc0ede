#pragma once
// The user-interface plug-in's classes and the interfaces it adds to the host's, in place of
// the class descriptions of resources.

#include <span>

#include "host/object_model.h"

struct ServiceDescription;

std::span<const ClassDescription> CorvelUIClasses();
std::span<const AddIn> CorvelUIAddIns();
std::span<const ServiceDescription> CorvelUIServices();
// The implementations the plug-in registers when it loads.
std::span<const ImplementationInfo> CorvelUIImplementations();
// The news notifier's, among them.
std::span<const ImplementationInfo> WebPortalImplementations();
// The Excel options dialog's controller.
std::span<const ImplementationInfo> ExcelOptionsDialogImplementations();
// The progress dialogs' and the ask dialog's.
std::span<const ImplementationInfo> RunDialogImplementations();
// The import's open-file dialogs.
std::span<const ImplementationInfo> OpenFileDialogImplementations();
// The version alert's, the web-portal menu's and the About box's.
std::span<const ImplementationInfo> WebPortalActionImplementations();
std::span<const ImplementationInfo> AboutBoxImplementations();
// The story dialogs' (ui/story_dialogs.h gathers them).
std::span<const ImplementationInfo> FindStoryDialogImplementations();
std::span<const ImplementationInfo> MakeHeaderDialogImplementations();
std::span<const ImplementationInfo> NameStoryDialogImplementations();
// The preferences dialog's creators, panel controllers and observers.
std::span<const ImplementationInfo> PreferencesDialogImplementations();
