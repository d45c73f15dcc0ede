#pragma once
// The actions that objects of their own carry out for the plug-in's menu: the web-portal menu's
// and the About box's.

#include "host/actions.h"

// The component that carries out and updates `action`, referenced; null for the actions the
// plug-in's own component keeps.
InterfacePtr<IActionComponent> QueryOwnActionComponent(ActionID action);
