// The Data panel of the preferences dialog: the delimited format of the data, with its four
// characters typed as characters or codes (ui/separator_fields.h), and the observer that keeps
// the format pop-up and the characters in step while the user edits.

#include <array>
#include <vector>

#include "dialogs/ui_strings.h"
#include "engine/data_import_preferences.h"
#include "preferences/preferences_dialog.h"
#include "preferences/prefs_panel_controller.h"
#include "ui/corvel_ui_ids.h"
#include "ui/preference_conversions.h"
#include "ui/separator_fields.h"

namespace {

constexpr int16 kFormatNamesList = 20200;
constexpr int16 kSeparatorCharactersList = 20300;
constexpr int16 kReplacementCharactersList = 20400;
// The flags word holds two settings: the low 16 bits are the header flag, and the 8 bits above
// them the doubled-quote setting. With 0x00010001 both boxes show as on.
constexpr int32 kHeaderFlagMask = 0xFFFF;
constexpr int32 kDoubledQuoteShift = 16;

// The character fields and the block's words they show: field, sub-field and record separator,
// quote.
constexpr std::array<WidgetID, 4> kCharacterFields = {kFieldSeparatorWidgetID, kSubfieldSeparatorWidgetID,
                                                      kRecordSeparatorWidgetID, kQuoteWidgetID};
// Matched with kCharacterFields by position: entry n is the word that widget n shows. Both arrays
// must change together, or a character would be read into the wrong word.
constexpr std::array<int32 ZqDelimitedTextOptions::*, 4> kCharacterWords = {
    &ZqDelimitedTextOptions::fieldSeparator, &ZqDelimitedTextOptions::subfieldSeparator,
    &ZqDelimitedTextOptions::recordSeparator, &ZqDelimitedTextOptions::quote};

// A widget that the panel lacks reads as empty text, so callers need no check of their own.
PMString FieldText(IPanelControlData* panel, WidgetID widget) {
    InterfacePtr<ITextControlData> field = PanelWidget<ITextControlData>(panel, widget);
    PMString text = field ? field->GetString() : PMString();
    text.SetTranslatable(kFalse);
    return text;
}

// The four characters and the header flag as the panel shows them, over `options`; a field in
// error gives its (negative) result.
void ReadFormatFields(IPanelControlData* panel, ZqDelimitedTextOptions* options) {
    // Error results are stored like characters. A negative field separator, record separator or
    // quote equals none of the presets' characters, so DetectPreset then answers "Other" while the
    // user is still typing.
    for (std::size_t field = 0; field < kCharacterFields.size(); ++field)
        options->*kCharacterWords[field] = ReadSeparatorField(FieldText(panel, kCharacterFields[field]));
    InterfacePtr<ITriStateControlData> header = PanelWidget<ITriStateControlData>(panel, kFormatFlagWidgetID);
    // Replaces just the low half, leaving the doubled-quote bits above it alone: 0x00010000 with
    // the header box on becomes 0x00010001. A missing box counts as off.
    options->flags = (options->flags & ~kHeaderFlagMask) | (header && header->IsSelected() ? 1 : 0);
}

// Shows the four characters, each as its list has it, and the header flag.
void ShowFormatFields(IPanelControlData* panel, const ZqDelimitedTextOptions& options, bool16 notify) {
    for (std::size_t field = 0; field < kCharacterFields.size(); ++field) {
        InterfacePtr<ITextControlData> text = PanelWidget<ITextControlData>(panel, kCharacterFields[field]);
        if (!text)
            continue;
        std::vector<PMString> entries;
        // The same widget is asked for its list. One without a list leaves the entries empty, and
        // the text is then made from the character alone.
        if (InterfacePtr<IStringListControlData> list{text.get(), UseDefaultIID()}) {
            for (int32 n = 0; n < list->Length(); ++n)
                entries.push_back(list->GetString(n));
        }
        // The caller decides on notification: the observer passes kFalse, since a notified change
        // would come back to its own Update.
        text->SetString(SeparatorFieldText(options.*kCharacterWords[field], entries), kTrue, notify);
    }
    if (InterfacePtr<ITriStateControlData> header =
            PanelWidget<ITriStateControlData>(panel, kFormatFlagWidgetID))
        header->SetState((options.flags & kHeaderFlagMask) != 0 ? ITriStateControlData::kSelected
                                                                : ITriStateControlData::kUnselected,
                         kTrue, notify);
}

// Keeps a copy of the whole options block from filling the panel to applying it. The fields are
// written over that copy, so parts of the block that the panel doesn't show go back as they were
// read.
class CorvelUIDataPrefsPanelController final : public PrefsPanelController {
public:
    using PrefsPanelController::PrefsPanelController;

    void InitializeDialogFields(IActiveContext* context) override {
        // The lists are filled before anything is selected, as a selection needs its item to be
        // there, and ShowFormatFields reads the separator entries back from the fields.
        FillStringList(kFormatPresetWidgetID, kFormatNamesList);
        for (const WidgetID field : kCharacterFields)
            FillStringList(field, kSeparatorCharactersList);
        FillStringList(kCRReplacementWidgetID, kReplacementCharactersList);
        FillStringList(kVTReplacementWidgetID, kReplacementCharactersList);
        // Disabled for the user only; the code still selects it below when the stored characters
        // match no preset.
        SetListItemState(kFormatPresetWidgetID, kOtherPreset, kFalse);
        InterfacePtr<IDataImportPreferences> preferences = QueryPanelPreferences(context);
        if (!preferences)
            return;
        fOptions = *preferences->GetDelimitedOptions();
        SelectListItem(kFormatPresetWidgetID, DetectPreset(fOptions));
        ShowFormatFields(GetPanel(), fOptions, kTrue);
        SetTriState(kNoDoubledQuoteWidgetID, ((fOptions.flags >> kDoubledQuoteShift) & 0xFF) != 0);
        SelectListItem(kCRReplacementWidgetID, CharToIndex(fOptions.crReplacement));
        SelectListItem(kVTReplacementWidgetID, CharToIndex(fOptions.vtReplacement));
        // The low 16 bits are the pop-up's item; ClampCharset turns anything but 0 and 1 into item
        // 2.
        SelectListItem(kCharacterSetWidgetID, ClampCharset(fOptions.characterSet & 0xFFFF));
    }

    // The field in error with the lowest widget ID is named and focused.
    WidgetID ValidateDialogFields(IActiveContext*) override {
        WidgetID refused = kInvalidWidgetID;
        const char* key = nullptr;
        // Runs backwards through the array without stopping, so an earlier field replaces a later
        // one. If the sub-field separator and the quote are both wrong, the quote is noted first
        // and the sub-field separator then takes its place, and just one alert appears.
        for (auto field = kCharacterFields.rbegin(); field != kCharacterFields.rend(); ++field) {
            if (const char* problem = SeparatorFieldProblemKey(ReadSeparatorField(Text(*field)))) {
                refused = *field;
                key = problem;
            }
        }
        if (key)
            ShowErrorAlert(key);
        return refused;
    }

    void ApplyFieldsToPreferences(IDataImportPreferences* preferences) override {
        ReadFormatFields(GetPanel(), &fOptions);
        // The header half was set by ReadFormatFields a line earlier and is kept; the upper half
        // is rebuilt from the box alone. With the header on and this box on, the result is 1 +
        // 0x10000 = 0x00010001.
        fOptions.flags = (fOptions.flags & kHeaderFlagMask) |
                         (IsTriStateOn(kNoDoubledQuoteWidgetID) ? 1 << kDoubledQuoteShift : 0);
        // The items 0 to 2 give their character; anything else, a missing selection included,
        // gives -1.
        fOptions.crReplacement = IndexToChar(GetSelectedListItem(kCRReplacementWidgetID));
        fOptions.vtReplacement = IndexToChar(GetSelectedListItem(kVTReplacementWidgetID));
        // Changes the low half alone: 0x00050001 with item 2 chosen becomes 0x00050002.
        fOptions.characterSet =
            (fOptions.characterSet & ~0xFFFF) | ClampCharset(GetSelectedListItem(kCharacterSetWidgetID));
        preferences->SetDelimitedOptions(&fOptions);
    }

private:
    ZqDelimitedTextOptions fOptions;
};

// A character or the header flag edited: the pop-up shows the preset they make, quietly. A preset
// chosen: the characters and the flag show it, quietly. "Other" cannot be chosen.
class CorvelUIDataPrefsPanelObserver final : public AbstractDialogObserver {
public:
    using AbstractDialogObserver::AbstractDialogObserver;

    // The base class attaches first and AutoDetach undoes the two steps in reverse order.
    void AutoAttach() override {
        AbstractDialogObserver::AutoAttach();
        Attach(true);
    }
    void AutoDetach() override {
        Attach(false);
        AbstractDialogObserver::AutoDetach();
    }
    // The protocol tells which side changed. A message from the pop-up's list writes the preset
    // into the fields; one from a character field or the header box works the other way, from the
    // fields to the pop-up.
    void Update(ClassID change, ISubject*, PMIID protocol, IPMUnknown*) override {
        IPanelControlData* panel = GetPanel();
        InterfacePtr<IDropDownListController> preset =
            PanelWidget<IDropDownListController>(panel, kFormatPresetWidgetID);
        if (!preset)
            return;
        // A throwaway block is enough, because the characters and the header flag are all that
        // either direction reads from it. The stored options change only when the dialog is
        // applied.
        ZqDelimitedTextOptions scratch;
        if (protocol == PMIID{IStringListControlData::kDefaultIID}) {
            const int32 chosen = preset->GetSelected();
            // ApplyPreset leaves the block untouched for "Other" or a negative index, so going on
            // would overwrite the user's characters with those of an unfilled block.
            if (change != kPopupChangeStateMessage || chosen < 0 || chosen >= kOtherPreset)
                return;
            ApplyPreset(&scratch, chosen);
            ShowFormatFields(panel, scratch, kFalse);
            return;
        }
        ReadFormatFields(panel, &scratch);
        // The last argument suppresses notification; otherwise selecting the preset would run the
        // branch above and rewrite the field being edited.
        preset->Select(DetectPreset(scratch), kTrue, kFalse);
    }

private:
    void Attach(bool attach) {
        IPanelControlData* panel = GetPanel();
        // One routine serves both directions, so whatever was attached is detached with the same
        // widget and protocol.
        const auto apply = [&](WidgetID widget, PMIID protocol) {
            if (attach)
                AttachToWidget(widget, protocol, panel);
            else
                DetachFromWidget(widget, protocol, panel);
        };
        // Attached under the list protocol, which is the one Update tests to recognise the pop-up.
        apply(kFormatPresetWidgetID, PMIID{IStringListControlData::kDefaultIID});
        for (const WidgetID field : kCharacterFields)
            apply(field, PMIID{ITextControlData::kDefaultIID});
        apply(kFormatFlagWidgetID, PMIID{ITriStateControlData::kDefaultIID});
    }
};

}  // namespace

// Pairs the IDs with factory functions for the two classes, which stay private to this file; the
// static array keeps the span valid after the return.
std::span<const ImplementationInfo> DataPrefsPanelImplementations() {
    static const ImplementationInfo kImplementations[] = {
        {kCorvelUIDataPrefsPanelControllerImpl, &host::MakeImplementation<CorvelUIDataPrefsPanelController>},
        {kCorvelUIDataPrefsPanelObserverImpl, &host::MakeImplementation<CorvelUIDataPrefsPanelObserver>},
    };
    return kImplementations;
}
