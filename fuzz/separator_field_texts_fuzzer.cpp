// Feeds a text, as a user may type it into a field of the preferences dialog, to the Data
// panel's character-field reader and to the dialog kit's number reader. Whatever the text, the
// reader answers a code point or one of its results, a code it accepts shows as a text that
// reads back as that code, and a number read shows as the same number.

#include <cstdlib>
#include <string>
#include <vector>

#include "host/application.h"
#include "host/object_model.h"
#include "host/resources.h"
#include "ui/dialog_kit.h"
#include "ui/separator_fields.h"
#include "utf16_units.h"

namespace {

constexpr PluginID kFuzzPlugIn{0x7F7F01};
constexpr ImplementationID kFuzzControllerImpl{0x7F7F02};
constexpr WidgetID kField{0x7F7F03};

const char kView[] = "VIEW 1 \"Fuzz\"\nCONTROLLER 0x7F7F02\nWIDGET 0x7F7F03 text-edit \"Field\" \"\"\n";
const CompiledResource kResources[] = {
    {kViewResourceType, 1, reinterpret_cast<const uint8*>(kView), sizeof kView - 1},
};
const ImplementationInfo kImplementations[] = {
    {kFuzzControllerImpl, &host::MakeImplementation<K2ZqDialogController>},
};
const std::vector<PMString> kEntries = {PMString(", comma"), PMString("09 Tab"), PMString("32 Space"),
                                        PMString(" none")};

// A dialog whose one field takes the text, made once.
K2ZqDialogController* Controller() {
    static IDialog* dialog = [] {
        host::RegisterResources(kFuzzPlugIn, kResources);
        host::RegisterImplementations(kImplementations);
        InterfacePtr<IDialogMgr> manager(GetExecutionContextApplication(), UseDefaultIID());
        return manager ? manager->CreateNewDialog({0, kFuzzPlugIn, kViewResourceType, 1, 1}, 1, 0) : nullptr;
    }();
    return dialog ? static_cast<K2ZqDialogController*>(static_cast<IDialogController*>(
                        dialog->QueryInterface(PMIID{IDialogController::kDefaultIID})))
                  : nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const PMString text = UTF16Units(data, size);
    const int32 code = ReadSeparatorField(text);
    if (code < kSeparatorFieldNotAllowed || code > 0x10FFFF)
        std::abort();
    if ((code < kSeparatorFieldEmpty) != (SeparatorFieldProblemKey(code) != nullptr))
        std::abort();
    if (code >= kSeparatorFieldEmpty) {
        for (const std::vector<PMString>& entries : {kEntries, std::vector<PMString>{}}) {
            if (ReadSeparatorField(SeparatorFieldText(code, entries)) != code)
                std::abort();
        }
    }

    K2ZqDialogController* controller = Controller();
    if (!controller)
        std::abort();
    InterfacePtr<ITextControlData> field(static_cast<ITextControlData*>(
        controller->QueryWidgetInterface(kField, PMIID{ITextControlData::kDefaultIID})));
    field->SetString(text, kTrue, kFalse);
    const int32 number = controller->GetNumberText(kField);
    if (number != -1) {
        controller->SetNumberText(kField, number);
        if (controller->GetNumberText(kField) != number)
            std::abort();
    }
    controller->Release();
    return 0;
}
