// The recording port: every drawing call kept in order, and played on to an attached player.

#include "host/graphics_port.h"

#include <charconv>

#include "host/object_model.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"

namespace host {
namespace {

// Keeps a journal of drawing calls and hands each one to an attached player as it happens. The
// port's drawing methods turn their arguments into a PortCall, an operation with a flat list of
// reals, and pass it to Record. The recording and scaled-art interfaces hold no state of their
// own: they sit on the same object as the port and work on its journal, player and keep flag.
// DescribeCalls prints a journal as text, one call to a line, with the names below, which are
// indexed by operation.
constexpr const char* kOpNames[] = {
    "gsave",      "grestore",    "concat",         "setrgbcolor",  "setopacity", "setlinewidth",
    "setlinecap", "setlinejoin", "newpath",        "moveto",       "lineto",     "closepath",
    "stroke",     "picture",     "beginscaledart", "endscaledart",
};
// An operation added before kEndScaledArt without a name here stops the build. Only the count is
// checked: the names must be kept in the order of PortCall::Op by hand, or calls print under the
// wrong name.
static_assert(std::size(kOpNames) == PortCall::kEndScaledArt + 1);

class RecordingPort final : public CPMUnknown<IGraphicsPort> {
public:
    using CPMUnknown::CPMUnknown;

    void GSave() override { Record(PortCall::kGSave, {}); }
    void GRestore() override { Record(PortCall::kGRestore, {}); }
    void ConcatMatrix(const PMMatrix& m) override {
        Record(PortCall::kConcatMatrix, {m.A(), m.B(), m.C(), m.D(), m.Tx(), m.Ty()});
    }
    void SetRGBColor(PMReal red, PMReal green, PMReal blue) override {
        Record(PortCall::kSetRGBColor, {red, green, blue});
    }
    void SetOpacity(PMReal opacity, bool16 knockout) override {
        // Arguments are kept as reals only, so the flag becomes 1 or 0.
        Record(PortCall::kSetOpacity, {opacity, knockout ? 1.0 : 0.0});
    }
    void SetLineWidth(PMReal width) override { Record(PortCall::kSetLineWidth, {width}); }
    void SetLineCap(int32 cap) override { Record(PortCall::kSetLineCap, {static_cast<PMReal>(cap)}); }
    void SetLineJoin(int32 join) override { Record(PortCall::kSetLineJoin, {static_cast<PMReal>(join)}); }
    void NewPath() override { Record(PortCall::kNewPath, {}); }
    void MoveTo(PMReal x, PMReal y) override { Record(PortCall::kMoveTo, {x, y}); }
    void LineTo(PMReal x, PMReal y) override { Record(PortCall::kLineTo, {x, y}); }
    void ClosePath() override { Record(PortCall::kClosePath, {}); }
    void Stroke() override { Record(PortCall::kStroke, {}); }
    void DrawPicture(PluginID plugin, int16 resource, PMReal width, PMReal height) override {
        Record(PortCall::kDrawPicture, {static_cast<PMReal>(static_cast<uint32>(plugin)),
                                        static_cast<PMReal>(resource), width, height});
    }

    // What IScaledArtPort records, on the same journal.
    void BeginScaledArt(const PMPoint& origin, PMReal factor) {
        Record(PortCall::kBeginScaledArt, {origin.x, origin.y, factor});
    }
    void EndScaledArt() { Record(PortCall::kEndScaledArt, {}); }

    // The journal, which the port's IPortRecording reads and sets.
    std::vector<PortCall> calls;
    // The port only calls the player and does not delete it, so the player must outlive its use
    // here or be taken off with SetPlayer(nullptr).
    PortPlayer* player = nullptr;
    // When false, calls still reach the player but the journal stops growing; calls kept earlier
    // stay until ClearCalls.
    bool keep = true;

private:
    void Record(PortCall::Op op, std::vector<PMReal> args) {
        PortCall call{op, std::move(args)};
        // The player comes first because the call is then moved into the journal, which takes its
        // arguments away.
        if (player)
            player->Play(call);
        if (keep)
            calls.push_back(std::move(call));
    }
};

class ScaledArtPort final : public CPMUnknown<IScaledArtPort> {
public:
    using CPMUnknown::CPMUnknown;
    void BeginScaledArt(const PMPoint& origin, PMReal factor) override {
        Port()->BeginScaledArt(origin, factor);
    }
    void EndScaledArt() override { Port()->EndScaledArt(); }

private:
    RecordingPort* Port() const {
        InterfacePtr<IGraphicsPort> port(this, UseDefaultIID());
        // The cast holds only because the class that carries this interface registers
        // RecordingPort as its IGraphicsPort; with another port there it would be undefined
        // behaviour.
        return static_cast<RecordingPort*>(port.get());
    }
};

class PortRecording final : public CPMUnknown<IPortRecording> {
public:
    using CPMUnknown::CPMUnknown;
    // This is the live journal, not a copy: drawing more or calling ClearCalls changes it and can
    // invalidate iterators into it.
    const std::vector<PortCall>& GetCalls() const override { return Port()->calls; }
    void ClearCalls() override { Port()->calls.clear(); }
    void SetKeepCalls(bool keep) override { Port()->keep = keep; }
    void SetPlayer(PortPlayer* player) override { Port()->player = player; }

private:
    // The port of the same object, which lives as long as this interface.
    RecordingPort* Port() const {
        InterfacePtr<IGraphicsPort> port(this, UseDefaultIID());
        return static_cast<RecordingPort*>(port.get());
    }
};

}  // namespace

std::string PortCall::Describe() const {
    std::string line = kOpNames[op];
    for (PMReal arg : args) {
        char digits[32];
        const auto [end, error] = std::to_chars(digits, digits + sizeof digits, arg);
        line += ' ';
        // to_chars writes no terminating zero, so the length comes from `end`. It gives the
        // shortest digits that read back to the same value: MoveTo(10, 2.5) prints as "moveto 10
        // 2.5".
        line.append(digits, error == std::errc() ? end : digits);
    }
    return line;
}

std::string DescribeCalls(const std::vector<PortCall>& calls) {
    std::string text;
    for (const PortCall& call : calls)
        text += call.Describe() + '\n';
    return text;
}

// Both kinds record the same way; they differ in whether the object answers IScaledArtPort,
// without which the scaled-art calls cannot be made.
InterfacePtr<IGraphicsPort> NewRecordingPort(bool scaledArt) {
    return CreateObject2<IGraphicsPort>(scaledArt ? kScaledArtRecordingPortBoss : kRecordingPortBoss);
}

void RegisterGraphicsPortClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kRecordingPortImpl, &MakeImplementation<RecordingPort>},
        {kPortRecordingImpl, &MakeImplementation<PortRecording>},
        {kScaledArtPortImpl, &MakeImplementation<ScaledArtPort>},
    };
    static const ClassDescription kClasses[] = {
        {kRecordingPortBoss,
         ClassID{},
         {{PMIID{IGraphicsPort::kDefaultIID}, kRecordingPortImpl},
          {PMIID{IPortRecording::kDefaultIID}, kPortRecordingImpl}}},
        {kScaledArtRecordingPortBoss,
         ClassID{},
         {{PMIID{IGraphicsPort::kDefaultIID}, kRecordingPortImpl},
          {PMIID{IPortRecording::kDefaultIID}, kPortRecordingImpl},
          {PMIID{IScaledArtPort::kDefaultIID}, kScaledArtPortImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
}

}  // namespace host
