#pragma once
// The story dialogs: find a story by its name (and select it, or a sub-story of it), place a
// running header's mark reference at the selection, and name the selected story or sub-story.
// Each is a modal dialog of the plug-in's resources that a menu action opens; its controller
// reaches the core through the selection's suite, the core's utilities and its facade.

#include <span>

#include "host/object_model.h"

class IActiveContext;

// The dialogs' resource IDs.
constexpr int16 kMakeHeaderDialogID = 15020;
constexpr int16 kNameStoryDialogID = 15040;
constexpr int16 kNameSubStoryDialogID = 15050;
constexpr int16 kFindStoryDialogID = 15060;

// Find story.
constexpr WidgetID kFindStoryNameWidgetID{0x1579A2};
constexpr WidgetID kFindSubStoryNameWidgetID{0x1579A4};

// Make header: which mark (a cluster of first and last), its kind, page or spread, the line
// limit (its box, its field, and the range of widgets that only "first" uses), continued, name.
constexpr WidgetID kHeaderWhichClusterWidgetID{0x1579CA};
constexpr WidgetID kHeaderFirstWidgetID{0x1579CB};
constexpr WidgetID kHeaderLastWidgetID{0x1579CC};
constexpr WidgetID kHeaderMarkCharWidgetID{0x1579CE};
constexpr WidgetID kHeaderWhereClusterWidgetID{0x1579D0};
constexpr WidgetID kHeaderOnPageWidgetID{0x1579D1};
constexpr WidgetID kHeaderOnSpreadWidgetID{0x1579D2};
constexpr WidgetID kHeaderLineLimitBoxWidgetID{0x1579D3};
constexpr WidgetID kHeaderLineLimitWidgetID{0x1579D5};
constexpr WidgetID kHeaderFirstOnlyLastWidgetID{0x1579D6};
constexpr WidgetID kHeaderContinuedWidgetID{0x1579D7};
constexpr WidgetID kHeaderNameWidgetID{0x1579D9};

// Name story and name sub-story: their name fields and the remove button both share.
constexpr WidgetID kStoryNameWidgetID{0x15798E};
constexpr WidgetID kSubStoryNameWidgetID{0x157998};
constexpr WidgetID kRemoveNameWidgetID{0x15798F};

// Opens the dialog of the resource modal; false when it could not be opened.
bool RunStoryDialog(int16 resourceID);
// When the menu action is one of the four that open a story dialog (make header, name story,
// name sub-story, find story): runs its dialog and answers true.
bool RunStoryDialogOf(ActionID action);

// The controllers and observers of the story dialogs.
std::span<const ImplementationInfo> StoryDialogImplementations();
