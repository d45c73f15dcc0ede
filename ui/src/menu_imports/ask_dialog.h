#pragma once
// The question a prototype asks while a menu import runs: the modal dialog 15120 with the
// prompt, an answer field filled with the default answer, OK and a button that refuses to
// answer. The caller and the dialog exchange everything through data on the dialog's panel.

#include "host/command_data.h"
#include "host/dialogs.h"

constexpr int16 kAskDialogID = 15120;
constexpr WidgetID kAskPromptWidgetID{0x1579B5};
constexpr WidgetID kAskAnswerWidgetID{0x1579B6};
// The refuse button is the progress dialogs' cancel button: kProgressCancelWidgetID.
constexpr WidgetID kAskRefuseWidgetID{0x15797E};

// The prompt (not translatable), and the default answer on entry and the answer on exit; the
// panel's flag (IBoolData) says whether the answer counts.
constexpr uint32 IID_IASKPROMPTSTRINGDATA = 0x157900;
constexpr uint32 IID_IASKANSWERSTRINGDATA = 0x157901;
using IAskPromptStringData = IValueData<PMString, IID_IASKPROMPTSTRINGDATA>;
using IAskAnswerStringData = IValueData<PMString, IID_IASKANSWERSTRINGDATA>;

constexpr ImplementationID kAskDlgControllerImpl{0x157917};
constexpr ImplementationID kAskDlgObserverImpl{0x157918};
constexpr ImplementationID kAskPromptStringDataImpl{0x1579F6};
constexpr ImplementationID kAskAnswerStringDataImpl{0x1579F7};

// Asks with the dialog. Confirmed: true, and `answer` holds the field's text. Refused: false,
// `answer` unchanged. Closed another way: true with an empty answer. A dialog that cannot be
// made or opened answers true and leaves `answer` as it was.
bool16 AskWithDialog(const WideString& prompt, WideString* answer);
