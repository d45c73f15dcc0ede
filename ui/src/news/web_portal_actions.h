#pragma once
// The actions that objects of their own carry out for the plug-in's menu: the web-portal menu's
// and the About box's.

#include <span>

#include "host/actions.h"
#include "host/object_model.h"

// The component that carries out and updates `action`, referenced; null for the actions the
// plug-in's own component keeps.
InterfacePtr<IActionComponent> QueryOwnActionComponent(ActionID action);

// The implementations of the version alert and the web-portal menu, and the About box's.
std::span<const ImplementationInfo> WebPortalActionImplementations();
std::span<const ImplementationInfo> AboutBoxImplementations();
