/*
 * Runs the controls of the two progress dialogs and wraps the import's status text into lines. The
 * observer turns a press of the cancel button into a call on its dialog's controller, which only
 * raises the dialog's IBoolData flag; nothing here stops the work or closes the dialog. The line
 * breaker works apart from them: BreakLines fills two parallel vectors, and the line getters read
 * those, so it has to run first. The table at the end ties the implementation IDs to the classes,
 * the ask dialog's included.
 */
#include "menu_imports/progress_dialogs.h"

#include <string>
#include <utility>

#include "foundation/unicode_codec.h"
#include "host/command_data.h"
#include "host/string_utils.h"
#include "host/text_reading.h"
#include "host/utils_boss.h"
#include "menu_imports/ask_dialog_parts.h"
#include "menu_imports/headers_progress.h"
#include "menu_imports/import_progress.h"

// ---- Controllers and observer ----

ProgressDlgController::ProgressDlgController(Boss* boss, WidgetID bar, std::vector<WidgetID> texts)
    : K2ZqDialogController(boss), fBar(bar), fTexts(std::move(texts)) {}

void ProgressDlgController::InitializeDialogFields(IActiveContext*) {
    // The observer ignores a disabled button, so a press can't raise the flag until the button is
    // enabled after this. Closing the dialog goes through CancelDialog, which doesn't look at the
    // button.
    EnableWidget(kProgressCancelWidgetID, kFalse);
    InterfacePtr<IProgressBarControlData> bar(static_cast<IProgressBarControlData*>(
        QueryWidgetInterface(fBar, PMIID{IProgressBarControlData::kDefaultIID})));
    if (bar) {
        bar->SetRange(0, 100);
        bar->SetValue(0);
    }
    for (const WidgetID widget : fTexts) {
        InterfacePtr<ITextControlData> text(static_cast<ITextControlData*>(
            QueryWidgetInterface(widget, PMIID{ITextControlData::kDefaultIID})));
        if (text)
            text->SetString(PMString(), kTrue, kFalse);
    }
    // The flag lives on the dialog's boss, not in a field of this class, so other code can read it
    // through IBoolData.
    if (InterfacePtr<IBoolData> cancelled{this, UseDefaultIID()})
        cancelled->Set(kFalse);
}

// Reached both from CancelDialog and from the observer. Calling it twice does no harm, since it
// can only set the flag.
void ProgressDlgController::UserCancelled() {
    if (InterfacePtr<IBoolData> cancelled{this, UseDefaultIID()})
        cancelled->Set(kTrue);
}

DataImportDlgController::DataImportDlgController(Boss* boss)
    : ProgressDlgController(boss, kImportProgressBarWidgetID,
                            {kImportStatusWidgetID, kImportRecordWidgetID, kImportPercentWidgetID}) {}

UpdateHeadersDlgController::UpdateHeadersDlgController(Boss* boss)
    : ProgressDlgController(boss, kHeadersProgressBarWidgetID, {kHeadersStepWidgetID}) {}

void ProgressDlgObserver::AutoAttach() {
    CDialogObserver::AutoAttach();
    AttachToWidget(kProgressCancelWidgetID, IID_IBOOLEANCONTROLDATA, GetPanel());
}

void ProgressDlgObserver::AutoDetach() {
    DetachFromWidget(kProgressCancelWidgetID, IID_IBOOLEANCONTROLDATA, GetPanel());
    CDialogObserver::AutoDetach();
}

// The base class sees each message first. After that only the true-state message of an enabled
// cancel button counts.
void ProgressDlgObserver::Update(ClassID change, ISubject* subject, PMIID protocol, IPMUnknown* changedBy) {
    CDialogObserver::Update(change, subject, protocol, changedBy);
    if (change != kTrueStateMessage || protocol != IID_IBOOLEANCONTROLDATA)
        return;
    InterfacePtr<IControlView> button(subject, UseDefaultIID());
    if (!button || button->GetWidgetID() != kProgressCancelWidgetID || !button->IsEnabled())
        return;
    InterfacePtr<IDialogController> controller(this, UseDefaultIID());
    // One observer class serves both dialogs, so the cast is to their common base and not to
    // either final class.
    if (auto* progress = dynamic_cast<ProgressDlgController*>(controller.get()))
        progress->UserCancelled();
}

// ---- Status lines ----

namespace {

// The units of the character that ends at `last`: 2 for a surrogate pair, else 1.
std::size_t CharacterLength(const std::u16string& text, std::size_t last) {
    // `last` must be an index inside the text. A lone surrogate counts as one unit, so malformed
    // text still moves the loops in BreakLines forward.
    return last > 0 && IsLowSurrogate(text[last]) && IsHighSurrogate(text[last - 1]) ? 2 : 1;
}

UTF32TextChar CharacterEndingAt(const std::u16string& text, std::size_t last) {
    if (CharacterLength(text, last) == 2)
        return CombineSurrogates(text[last - 1], text[last]);
    return text[last];
}

PMString Units(const std::u16string& text) {
    PMString string(text.data(), static_cast<int32>(text.size()));
    // The pieces are cut from text that is already translated, so they must not be taken for
    // string keys and translated again.
    string.SetTranslatable(kFalse);
    return string;
}

}  // namespace

// Takes the whole remaining text as a line and shortens it from its end until it fits. If a space
// is a break character and three characters fit, "ab cd" first gives "ab " and then "cd". Empty
// text gives no lines.
void ImportStatusTextLineBreaker::BreakLines(const PMString& text, const IPMFont* font, PMReal width) {
    fLines.clear();
    fSizes.clear();
    // Translate changes the string in place, and the caller's text is const.
    PMString copy = text;
    if (copy.GetTranslatable())
        copy.Translate();
    const PMString breaks("1579wLB", kTranslateDuringCall);
    const std::u16string_view breakUnits = breaks.View();
    InterfacePtr<IFontUtils> fontUtils = UtilsBoss::QueryUtils<IFontUtils>();
    // The small allowance keeps rounding in the measured width from breaking a line that just
    // fits.
    const PMReal usable = width + 0.00000001;
    // Whether the line may end after the character that ends at `last`.
    const auto breaksAfter = [&](const std::u16string& line, std::size_t last) {
        // Characters below U+0100 are looked up in the plug-in's own list and the others are left
        // to the host. Without the font utilities, no break is allowed after the latter.
        const UTF32TextChar c = CharacterEndingAt(line, last);
        if (c < 0x100)
            return breakUnits.find(static_cast<char16_t>(c)) != std::u16string_view::npos;
        return fontUtils && fontUtils->CanBreakAfter(c);
    };
    std::u16string rest(copy.View());
    while (!rest.empty()) {
        std::u16string line = rest;
        PMPoint size = StringUtils::PMMeasureString(Units(line), font);
        // The units before the line's last character; 0 once one character is left.
        std::size_t lastStart = line.size() - CharacterLength(line, line.size() - 1);
        while (size.x > usable && lastStart > 0) {
            // The last break from the next-to-last character back; else the last character goes.
            std::size_t cut = lastStart;
            // The search starts before the last character, because a break after that one would
            // not shorten the line.
            for (std::size_t end = lastStart; end-- > 0;) {
                if (breaksAfter(line, end)) {
                    cut = end + 1;
                    break;
                }
            }
            line.resize(cut);
            lastStart = line.size() - CharacterLength(line, line.size() - 1);
            size = StringUtils::PMMeasureString(Units(line), font);
        }
        fLines.push_back(Units(line));
        fSizes.push_back(size);
        // The cut is at least one unit long, so the line is never empty and the outer loop ends.
        // Break characters stay at the end of their line, so the lines joined together give the
        // text again.
        rest.erase(0, line.size());
    }
}

PMString ImportStatusTextLineBreaker::GetLine(int32 index) const {
    // An index out of range gives an empty string here and a default point in GetLineSize.
    return index >= 0 && index < CountLines() ? fLines[static_cast<std::size_t>(index)] : PMString();
}

PMPoint ImportStatusTextLineBreaker::GetLineSize(int32 index) const {
    return index >= 0 && index < CountLines() ? fSizes[static_cast<std::size_t>(index)] : PMPoint{};
}

// ---- Registration ----

std::span<const ImplementationInfo> RunDialogImplementations() {
    // The returned span points into this table, so it has to be static.
    static const ImplementationInfo kImplementations[] = {
        {kDataImportDlgControllerImpl, &host::MakeImplementation<DataImportDlgController>},
        {kDataImportDlgObserverImpl, &host::MakeImplementation<ProgressDlgObserver>},
        {kImportStatusTextLineBreakerImpl, &host::MakeImplementation<ImportStatusTextLineBreaker>},
        {kUpdateHeadersDlgControllerImpl, &host::MakeImplementation<UpdateHeadersDlgController>},
        {kUpdateHeadersDlgObserverImpl, &host::MakeImplementation<ProgressDlgObserver>},
        {kAskDlgControllerImpl, &host::MakeImplementation<AskDlgController>},
        {kAskDlgObserverImpl, &host::MakeImplementation<AskDlgObserver>},
        {kAskPromptStringDataImpl, &host::MakeImplementation<AskStringData<IAskPromptStringData>>},
        {kAskAnswerStringDataImpl, &host::MakeImplementation<AskStringData<IAskAnswerStringData>>},
    };
    return kImplementations;
}
