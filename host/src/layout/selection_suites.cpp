// The concrete side of a selection: the selection manager's suite list (414), which makes the
// concrete selection objects of the current selection's kind, and the host's suites on them:
// the layout target (383), text editing (654) and text attributes (631).

#include "host/selection_suites.h"

#include <algorithm>
#include <map>
#include <vector>

#include "host/cmd_utils.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/story_edit_locks.h"
#include "host/strands.h"
#include "host/testing/selection.h"
#include "host/text_commands.h"
#include "host/text_model.h"
#include "host/utils_boss.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"

namespace host {
namespace {

// Classes tests added to a kind, after the host's own.
std::map<SelectionState::Kind, std::vector<ClassID>>& AddedClasses() {
    // The map is built on the first call, so no order of static initialization matters. It is
    // returned by reference: AddConcreteSelectionClass and ResetConcreteSelectionClasses change
    // the same map that ConcreteSelectionClasses reads.
    static std::map<SelectionState::Kind, std::vector<ClassID>> added;
    return added;
}

// The position in this list is the index QueryNthSuite takes. The host's own class goes first, so
// for a layout or text selection index 0 stays the host's object whatever tests add. A kind with
// neither a host class nor an added one gives an empty list.
std::vector<ClassID> ConcreteSelectionClasses(SelectionState::Kind kind) {
    std::vector<ClassID> classes;
    if (kind == SelectionState::kLayout)
        classes.push_back(kLayoutSelectionBoss);
    if (kind == SelectionState::kText)
        classes.push_back(kTextSelectionBoss);
    // Looked up with find, since operator[] would insert an empty entry for each kind merely asked
    // about.
    const auto added = AddedClasses().find(kind);
    if (added != AddedClasses().end())
        classes.insert(classes.end(), added->second.begin(), added->second.end());
    return classes;
}

// Returns a copy, which stays usable after the manager reference taken here is released. An object
// that serves no manager gets a default-constructed state, so callers must check the kind and the
// database or story before using it.
SelectionState CurrentSelection(const IPMUnknown* object) {
    InterfacePtr<ISelectionManager> manager(QueryServingSelectionManager(object));
    return manager ? manager->GetSelection() : SelectionState{};
}

// Lives on the same object as the selection manager and keeps no list of its own. Each call works
// out the classes from the selection of that moment and makes new concrete objects, so nothing has
// to be refreshed when the selection changes.
class SuiteList final : public CPMUnknown<ISuiteList> {
public:
    using CPMUnknown::CPMUnknown;
    // Holds only as long as the selection keeps its kind; a loop from 0 to this count must not
    // change the selection on the way.
    int32 GetSuiteCount() const override { return static_cast<int32>(Classes().size()); }
    // Each call makes another object, so asking twice for the same n does not give the same
    // pointer. The caller owns the returned reference. An index out of range, or a class that
    // cannot be made, gives null.
    IPMUnknown* QueryNthSuite(int32 n) const override {
        // One copy serves both the range check and the access, so the two cannot disagree.
        const std::vector<ClassID> classes = Classes();
        if (n < 0 || n >= static_cast<int32>(classes.size()))
            return nullptr;
        return MakeConcreteSelection(classes[static_cast<std::size_t>(n)]).forget();
    }
    // Keeps the order of the classes and leaves out objects without the interface. For a layout
    // selection with no added classes, asking for ITextEditSuite gives an empty vector, because
    // kLayoutSelectionBoss binds only IConcreteSelection and ILayoutTarget.
    std::vector<InterfacePtr<IPMUnknown>> QueryConcreteSuites(PMIID iid) const override {
        std::vector<InterfacePtr<IPMUnknown>> suites;
        for (ClassID cls : Classes()) {
            InterfacePtr<IPMUnknown> object = MakeConcreteSelection(cls);
            // QueryInterface returns a reference already counted, which the pointer takes over; an
            // extra AddRef here would leak the object.
            InterfacePtr<IPMUnknown> suite(object ? object->QueryInterface(iid) : nullptr);
            if (suite)
                suites.push_back(std::move(suite));
        }
        return suites;
    }

private:
    // The manager is queried from this very object; without one the list is empty, and so are the
    // results of the public methods.
    std::vector<ClassID> Classes() const {
        InterfacePtr<ISelectionManager> manager(this, UseDefaultIID());
        return manager ? ConcreteSelectionClasses(manager->GetSelection().kind) : std::vector<ClassID>{};
    }
    // A new object of the class serving this manager; a class whose objects do not say whom they
    // serve (a test's) is made all the same.
    InterfacePtr<IPMUnknown> MakeConcreteSelection(ClassID cls) const {
        // Creation needs an interface to ask for, and the first binding is one the class surely
        // has. A class without bindings gives null, which QueryConcreteSuites tests before it
        // queries.
        const std::vector<InterfaceBinding>& bindings = ClassBindings(cls);
        if (bindings.empty())
            return InterfacePtr<IPMUnknown>(nullptr);
        InterfacePtr<IPMUnknown> object(CreateObject(cls, bindings.front().iid));
        InterfacePtr<IConcreteSelection> concrete(object.get(), UseDefaultIID());
        InterfacePtr<ISelectionManager> manager(this, UseDefaultIID());
        // Has to happen before the object is handed out: its suites reach the selection only
        // through this link. Without it QueryServingSelectionManager finds no manager, and the
        // suites see a default state instead of the current selection.
        if (concrete)
            concrete->SetSelectionManager(manager.get());
        return object;
    }
};

// The link from a concrete object back to its manager. Suites bound to the same object query this
// interface through QueryServingSelectionManager.
class ConcreteSelection final : public CPMUnknown<IConcreteSelection> {
public:
    using CPMUnknown::CPMUnknown;
    // The temporary copy adds a reference and forget passes it to the caller, who must release it;
    // the reference in fManager stays.
    ISelectionManager* QuerySelectionManager() const override {
        return InterfacePtr<ISelectionManager>(fManager).forget();
    }
    void SetSelectionManager(ISelectionManager* manager) override {
        // The pointer's constructor takes over a reference without adding one, so it is added here
        // first. Adding it before the assignment also keeps the manager alive when the same one is
        // set again and the old reference is dropped. Null clears the link.
        if (manager)
            manager->AddRef();
        fManager = InterfacePtr<ISelectionManager>(manager);
    }

private:
    // The manager outlives no object made for it: the object holds a reference.
    InterfacePtr<ISelectionManager> fManager{nullptr};
};

class LayoutTarget final : public CPMUnknown<ILayoutTarget> {
public:
    using CPMUnknown::CPMUnknown;
    // Items come in selection order, with a group's children in the group's place. If A and a
    // group G holding B and C are selected, the result is A, G when groupsAsMembers is 0 and A, B,
    // C otherwise. Any selection other than layout, or one without a database, gives an empty
    // list.
    UIDList GetItemList(int32 validOnly, int32 groupsAsMembers) const override {
        const SelectionState selection = CurrentSelection(this);
        IDataBase* db = selection.items.GetDataBase();
        UIDList items(db);
        if (selection.kind != SelectionState::kLayout || !db)
            return items;
        for (UID uid : selection.items.UIDs())
            Add(db, uid, validOnly != 0, groupsAsMembers != 0, items);
        return items;
    }

private:
    // Calls itself for children, so nested groups are opened down to their plain items. Duplicates
    // are not removed.
    static void Add(IDataBase* db, UID uid, bool validOnly, bool groupsAsMembers, UIDList& items) {
        // Validity is tested first because the class and hierarchy lookups below need an existing
        // object. A UID that no longer exists is kept as it is, unless only valid ones are wanted.
        if (!db->IsValidUID(uid)) {
            if (!validOnly)
                items.Append(uid);
            return;
        }
        if (!groupsAsMembers || db->GetClass(uid) != kGroupItemBoss) {
            items.Append(uid);
            return;
        }
        // An opened group is not listed itself, so one with no children, or without a hierarchy
        // interface, adds nothing.
        InterfacePtr<IHierarchy> group(db, uid, UseDefaultIID());
        for (int32 i = 0; group && i < group->GetChildCount(); ++i)
            Add(db, group->GetChildUID(i), validOnly, groupsAsMembers, items);
    }
};

// The selected text and its model, when the selection is text that lies inside its story (the
// story's last CR excluded) and the user may edit the story.
struct SelectedText {
    // Filled in even when the text is refused; only the model tells whether the range may be used.
    SelectionState selection;
    // Stays null unless every check in ReadSelectedText passed, and so doubles as the success
    // flag.
    InterfacePtr<ITextModel> model{nullptr};
    explicit operator bool() const { return model.get() != nullptr; }
};

// The shared gate of the text suites. They call it anew in each method, so a changed selection or
// a new lock on the story takes effect at the next call.
SelectedText ReadSelectedText(const IPMUnknown* object) {
    SelectedText text{CurrentSelection(object)};
    const SelectionState& s = text.selection;
    if (s.kind != SelectionState::kText)
        return text;
    InterfacePtr<ITextModel> model(s.story, UseDefaultIID());
    // A bare insertion point passes, since start may equal end. With a total length of 10 the last
    // CR is at 9: the range 3 to 9 is accepted because its end is exclusive, while an end of 10
    // would take in that CR and is refused.
    if (model && s.start >= 0 && s.start <= s.end && s.end < model->TotalLength() &&
        !IsUserEditLocked(s.story))
        text.model = model;
    return text;
}

class TextEditSuite final : public CPMUnknown<ITextEditSuite> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 CanEditText() const override { return ReadSelectedText(this) ? kTrue : kFalse; }
    // Inserts at a caret, replaces a range, and then puts the caret behind the new text. With 5 to
    // 8 selected and two units given, three characters are replaced at 5 and the caret lands at 7.
    // Empty units over a range delete it and leave the caret at its start.
    ErrorCode InsertText(const WideString& units) override {
        const SelectedText text = ReadSelectedText(this);
        InterfacePtr<ITextModelCmds> commands(text.model.get(), UseDefaultIID());
        // Covers both a refused selection and a model without the command interface.
        if (!text || !commands)
            return kFailure;
        const SelectionState& s = text.selection;
        // The commands take a shared string, so a copy is made that does not depend on the
        // caller's reference.
        const auto shared = boost::shared_ptr<WideString>(new WideString(units));
        InterfacePtr<ICommand> cmd(s.start == s.end
                                       ? commands->InsertCmd(s.start, shared, 0)
                                       : commands->ReplaceCmd(s.start, s.end - s.start, shared, 0, kFalse));
        const ErrorCode result = cmd ? CmdUtils::ProcessCommand(cmd.get()) : kFailure;
        InterfacePtr<ISelectionManager> manager(QueryServingSelectionManager(this));
        // Only a successful edit moves the caret. After a failure the old selection is left alone,
        // as the new offset might not exist in the unchanged text.
        if (result == kSuccess && manager) {
            // Copied so that the kind and the story carry over and only the offsets change.
            SelectionState caret = s;
            caret.start = caret.end = s.start + units.Length();
            manager->SelectInView(caret);
        }
        return result;
    }
};

// Reads and applies attributes of the selected text. Reading goes through Values, which is worked
// out afresh by each call; applying goes through a command.
class TextAttributeSuite final : public CPMUnknown<ITextAttributeSuite> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 CanApplyAttributes() const override { return ReadSelectedText(this) ? kTrue : kFalse; }
    // Counts distinct values, not runs: 1 means the whole range agrees, more means it is mixed,
    // and 0 means nothing could be read. At an insertion point the count is at most 1.
    int32 GetValueCount(ClassID cls) const override { return static_cast<int32>(Values(cls).size()); }
    // Values are numbered by first appearance in the text. The list is rebuilt here, so an index
    // from GetValueCount fits only while selection and attributes are unchanged. The caller owns
    // the returned reference.
    IPMUnknown* QueryNthValue(ClassID cls, int32 n, PMIID iid) const override {
        const std::vector<InterfacePtr<IPMUnknown>> values = Values(cls);
        if (n < 0 || n >= static_cast<int32>(values.size()))
            return nullptr;
        return values[static_cast<std::size_t>(n)]->QueryInterface(iid);
    }
    // The value itself names its attribute class, and that class must be known to
    // FindAttributeClass or the call fails without a command.
    ErrorCode ApplyAttribute(const IPMUnknown* value) override {
        const SelectedText text = ReadSelectedText(this);
        InterfacePtr<IAttributeIdentity> identity(value, UseDefaultIID());
        const AttributeClassInfo* info =
            identity ? FindAttributeClass(identity->GetAttributeClass()) : nullptr;
        InterfacePtr<ITextAttributeUtils> utils = UtilsBoss::QueryUtils<ITextAttributeUtils>();
        if (!text || !info || !utils)
            return kFailure;
        const SelectionState& s = text.selection;
        // The class decides which strand is written, paragraph or character. At an insertion point
        // the length passed is 0.
        InterfacePtr<ICommand> cmd(
            utils->BuildApplyTextAttrCmd(text.model.get(), s.start, s.end - s.start, value,
                                         info->paragraph ? kParaAttrStrandBoss : kCharAttrStrandBoss));
        return cmd ? CmdUtils::ProcessCommand(cmd.get()) : kFailure;
    }

private:
    // Each value as its class's value interface.
    std::vector<InterfacePtr<IPMUnknown>> Values(ClassID cls) const {
        std::vector<InterfacePtr<IPMUnknown>> values;
        const SelectedText text = ReadSelectedText(this);
        const AttributeClassInfo* info = FindAttributeClass(cls);
        InterfacePtr<ITextScanner> scanner(text.selection.story, UseDefaultIID());
        if (!text || !info || !scanner)
            return values;
        const SelectionState& s = text.selection;
        // At an insertion point there is no text to scan. An override waiting there wins;
        // otherwise the result is what typed text would take from its neighbour.
        if (s.start == s.end) {
            if (InterfacePtr<IPMUnknown> pending = PendingValue(text, *info))
                values.push_back(std::move(pending));
            else if (InterfacePtr<IPMUnknown> typed =
                         ValueAt(*scanner.get(), TypedTextSource(text, *info), *info, nullptr))
                values.push_back(std::move(typed));
            return values;
        }
        // Goes run by run instead of character by character. ValueAt reports how far the value
        // holds: with 2 to 9 selected and a run of 4 at index 2, the next read is at 6. The last
        // run may reach beyond the end, which just ends the loop.
        for (int32 index = s.start; index < s.end;) {
            int32 length = 0;
            InterfacePtr<IPMUnknown> value = ValueAt(*scanner.get(), index, *info, &length);
            // A length of 0 would keep the loop at the same index forever. The values found up to
            // here are still returned.
            if (!value || length <= 0)
                break;
            // Compares contents, not pointers, and against all values kept so far, not just the
            // last. Runs with values X, Y, X therefore give two entries.
            const bool seen = std::ranges::any_of(values, [&value](const InterfacePtr<IPMUnknown>& v) {
                return AttributesEqual(v.get(), value.get());
            });
            if (!seen)
                values.push_back(std::move(value));
            index += length;
        }
        return values;
    }

    // The length may be null when the caller does not need the run, as in the insertion point case
    // of Values.
    static InterfacePtr<IPMUnknown> ValueAt(const ITextScanner& scanner, int32 index,
                                            const AttributeClassInfo& info, int32* length) {
        return InterfacePtr<IPMUnknown>(scanner.QueryAttributeAt(index, info.cls, info.valueIID, length));
    }

    // What was applied at the insertion point and waits for the text typed there.
    static InterfacePtr<IPMUnknown> PendingValue(const SelectedText& text, const AttributeClassInfo& info) {
        // The cast is sound only because the IID asked for is that of IAttributeStrand; change
        // both together.
        InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(
            text.model->QueryStrand(info.paragraph ? kParaAttrStrandBoss : kCharAttrStrandBoss,
                                    PMIID{IAttributeStrand::kDefaultIID})));
        // This list is borrowed from the strand and not released here, so the strand pointer must
        // stay in scope until the query below is done.
        const AttributeBossList* pending =
            strand ? strand->GetInsertionPointOverrides(text.selection.start) : nullptr;
        return InterfacePtr<IPMUnknown>(pending ? pending->QueryByClassID(info.cls, info.valueIID) : nullptr);
    }

    // The character whose attributes text typed at the insertion point takes: the one before,
    // at a paragraph start the one after; a paragraph's own attributes hold for the whole of it.
    static int32 TypedTextSource(const SelectedText& text, const AttributeClassInfo& info) {
        // For the text "ab", CR, "cd", a caret at 2 reads index 1, the "b". A caret at 3 has the
        // CR before it and reads index 3, the "c". A caret at 0 has nothing before it and reads 0.
        const int32 index = text.selection.start;
        if (info.paragraph || index == 0)
            return index;
        const std::u16string before = text.model->GetText(index - 1, 1);
        return before == std::u16string(1, kTextChar_CR) ? index : index - 1;
    }
};

}  // namespace

// Works from the manager's own object as well as from a concrete selection made for it. The
// object's own manager is tried first. The result is a reference the caller must release, or null
// if neither way leads to a manager.
ISelectionManager* QueryServingSelectionManager(const IPMUnknown* object) {
    if (!object)
        return nullptr;
    if (InterfacePtr<ISelectionManager> own(object, UseDefaultIID()); own)
        return own.forget();
    InterfacePtr<IConcreteSelection> concrete(object, UseDefaultIID());
    return concrete ? concrete->QuerySelectionManager() : nullptr;
}

// Drops the added classes of all kinds; the host's own are not in the map and remain.
void ResetConcreteSelectionClasses() { AddedClasses().clear(); }

void RegisterSelectionSuiteClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kSuiteListImpl, &MakeImplementation<SuiteList>},
        {kConcreteSelectionImpl, &MakeImplementation<ConcreteSelection>},
        {kLayoutTargetImpl, &MakeImplementation<LayoutTarget>},
        {kTextEditSuiteImpl, &MakeImplementation<TextEditSuite>},
        {kTextAttributeSuiteImpl, &MakeImplementation<TextAttributeSuite>},
    };
    // Each suite is bound next to IConcreteSelection on one object. The suites depend on that:
    // they pass themselves to QueryServingSelectionManager, which finds the manager through this
    // neighbour.
    static const ClassDescription kClasses[] = {
        {kLayoutSelectionBoss,
         ClassID{},
         {{PMIID{IConcreteSelection::kDefaultIID}, kConcreteSelectionImpl},
          {PMIID{ILayoutTarget::kDefaultIID}, kLayoutTargetImpl}}},
        {kTextSelectionBoss,
         ClassID{},
         {{PMIID{IConcreteSelection::kDefaultIID}, kConcreteSelectionImpl},
          {PMIID{ITextTarget::kDefaultIID}, kTextTargetImpl},
          {PMIID{ITextEditSuite::kDefaultIID}, kTextEditSuiteImpl},
          {PMIID{ITextAttributeSuite::kDefaultIID}, kTextAttributeSuiteImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
}

}  // namespace host

namespace host::testing {

// Duplicates are not filtered: a class added twice for a kind yields two concrete objects per
// query. Additions last until ResetConcreteSelectionClasses.
void AddConcreteSelectionClass(SelectionState::Kind kind, ClassID cls) {
    AddedClasses()[kind].push_back(cls);
}

}  // namespace host::testing
