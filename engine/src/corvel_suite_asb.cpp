// The selection suite on the active selection: it holds nothing and hands every call to the
// concrete suites of the current selection, which the selection's suite list gives in the
// host's order. Queries about one story need exactly one concrete suite; queries that any part
// of the selection may answer ask them from the last to the first; changes run over all of them
// from the last to the first inside a command sequence and stop at the first failure, leaving
// each result in the host's global error code.

#include <functional>
#include <vector>

#include "corvel_classes.h"
#include "engine/corvel_suite.h"
#include "engine_impl_ids.h"
#include "host/cmd_utils.h"
#include "host/error_utils.h"
#include "host/selection.h"

namespace {

using ConcreteSuites = std::vector<InterfacePtr<ICorvelSuite>>;

class CorvelSuiteASB final : public CPMUnknown<ICorvelSuite> {
public:
    using CPMUnknown::CPMUnknown;

    bool16 CanImport() const override {
        return Single([](const ICorvelSuite& s) { return s.CanImport(); });
    }
    int32 Import(IPMStream* data, const ImportOptions* options, int32 flags, IDataImportAgent* agent,
                 IDataImportProgress* progress) override {
        return First([&](ICorvelSuite& s) { return s.Import(data, options, flags, agent, progress); });
    }
    bool16 CanUpdate() const override {
        return Any([](const ICorvelSuite& s) { return s.CanUpdate(); });
    }
    int32 Update(IHeadersUpdateProgress* progress) override {
        const ConcreteSuites suites = Concrete();
        if (suites.empty())
            return kSuccess;
        CmdUtils::SequenceContext sequence("A671cUpdate");
        return EachSettingErrorCode(suites, [progress](ICorvelSuite& s) { return s.Update(progress); });
    }
    bool16 CanFindPrototype() const override {
        return Single([](const ICorvelSuite& s) { return s.CanFindPrototype(); });
    }
    // Other than one concrete suite finds nothing: -1, and the null reference when asked.
    int32 FindPrototype(UIDRef* out) override {
        const ConcreteSuites suites = Concrete();
        if (suites.size() == 1)
            return suites.front()->FindPrototype(out);
        if (out)
            *out = UIDRef();
        return -1;
    }
    bool16 IsPrototype() const override {
        return Single([](const ICorvelSuite& s) { return s.IsPrototype(); });
    }
    bool16 CanMakePrototype() const override {
        return Single([](const ICorvelSuite& s) { return s.CanMakePrototype(); });
    }
    ErrorCode SetPrototype(bool16 set) override {
        return First([set](ICorvelSuite& s) { return s.SetPrototype(set); });
    }
    bool16 GetStoryName(WideString* name) const override {
        return Single([name](const ICorvelSuite& s) { return s.GetStoryName(name); });
    }
    bool16 CanNameStory() const override {
        return Single([](const ICorvelSuite& s) { return s.CanNameStory(); });
    }
    ErrorCode SetStoryName(const WideString& name) override {
        return First([&name](ICorvelSuite& s) { return s.SetStoryName(name); });
    }
    bool16 FindSubStory(const WideString& name, ModelRange* out) const override {
        return Any([&name, out](const ICorvelSuite& s) { return s.FindSubStory(name, out); });
    }
    bool16 GetSubStoryName(WideString* name, ModelRange* out) const override {
        return Any([name, out](const ICorvelSuite& s) { return s.GetSubStoryName(name, out); });
    }
    bool16 CanNameSubStory() const override {
        return Any([](const ICorvelSuite& s) { return s.CanNameSubStory(); });
    }
    ErrorCode SetSubStoryName(const WideString& name) override {
        return AllInSequence(Concrete(), [&name](ICorvelSuite& s) { return s.SetSubStoryName(name); });
    }
    bool16 GetMarkRef(MarkRefData* data, ModelRange* out) const override {
        return Any([data, out](const ICorvelSuite& s) { return s.GetMarkRef(data, out); });
    }
    bool16 CanSetMarkRef() const override {
        return Any([](const ICorvelSuite& s) { return s.CanSetMarkRef(); });
    }
    ErrorCode SetMarkRef(const MarkRefData& data) override {
        return AllInSequence(Concrete(), [&data](ICorvelSuite& s) { return s.SetMarkRef(data); });
    }
    bool16 HasMarkRefs() const override {
        return Any([](const ICorvelSuite& s) { return s.HasMarkRefs(); });
    }
    // The named sequence stands even for an empty selection.
    ErrorCode ClearMark() override {
        CmdUtils::SequenceContext sequence("A671cClrMark");
        return AllInSequence(Concrete(), [](ICorvelSuite& s) { return s.ClearMark(); });
    }

private:
    ConcreteSuites Concrete() const {
        ConcreteSuites suites;
        InterfacePtr<ISuiteList> list(this, UseDefaultIID());
        if (!list)
            return suites;
        for (InterfacePtr<IPMUnknown>& suite : list->QueryConcreteSuites(IID_ICORVELSUITE))
            suites.emplace_back(static_cast<ICorvelSuite*>(suite.forget()));
        return suites;
    }

    // The answer of the only concrete suite; false for none or several.
    bool16 Single(const std::function<bool16(const ICorvelSuite&)>& ask) const {
        const ConcreteSuites suites = Concrete();
        return suites.size() == 1 && ask(*suites.front().get()) ? kTrue : kFalse;
    }

    // The first concrete suite's result; 1, and nothing done, for none.
    ErrorCode First(const std::function<ErrorCode(ICorvelSuite&)>& act) const {
        const ConcreteSuites suites = Concrete();
        return suites.empty() ? kFailure : act(*suites.front().get());
    }

    // True at the first concrete suite, from the last, that answers true.
    bool16 Any(const std::function<bool16(const ICorvelSuite&)>& ask) const {
        const ConcreteSuites suites = Concrete();
        for (auto suite = suites.rbegin(); suite != suites.rend(); ++suite) {
            if (ask(*suite->get()))
                return kTrue;
        }
        return kFalse;
    }

    // From the last to the first, each result becoming the global error code, until one fails.
    static ErrorCode EachSettingErrorCode(const ConcreteSuites& suites,
                                          const std::function<ErrorCode(ICorvelSuite&)>& act) {
        ErrorCode result = kSuccess;
        for (auto suite = suites.rbegin(); suite != suites.rend() && result == kSuccess; ++suite) {
            result = act(*suite->get());
            ErrorUtils::PMSetGlobalErrorCode(result);
        }
        return result;
    }

    // EachSettingErrorCode inside an unnamed sequence; 0 without one for no concrete suite.
    static ErrorCode AllInSequence(const ConcreteSuites& suites,
                                   const std::function<ErrorCode(ICorvelSuite&)>& act) {
        if (suites.empty())
            return kSuccess;
        CmdUtils::SequenceContext sequence;
        return EachSettingErrorCode(suites, act);
    }
};

}  // namespace

std::span<const ImplementationInfo> SelectionSuiteImplementations() {
    static const ImplementationInfo kImplementations[] = {
        {kCorvelSuiteASBImpl, &host::MakeImplementation<CorvelSuiteASB>},
    };
    return kImplementations;
}
