// The prototype badge as drawn into a recording port: where and how large it stands on the
// device at any zoom, which drawings and frames show it, which picture it shows, the area it
// paints, and the view drawing that area again when the badge is shown, hidden, locked or
// unlocked.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/corvel_utils.h"
#include "foundation/corvel_ids.h"
#include "host/adornment_shapes.h"
#include "host/layout.h"
#include "host/layout_commands.h"
#include "host/object_model.h"
#include "host/session.h"
#include "host/testing/recorders.h"
#include "host/testing/view_log.h"
#include "locked_prototype_fixture.h"

namespace {

using locked_prototype_testing::LockedPrototypeFixture;
using locked_prototype_testing::P;

constexpr int16 kBadgePicture = 2500;
constexpr int16 kLockedBadgePicture = 2501;
// The badge pictures' size, and how far the badge reaches above the frame: five eighths of its
// height, truncated.
constexpr PMReal kBadgeWidth = 22;
constexpr PMReal kBadgeHeight = 14;
constexpr PMReal kBadgeRise = 8;
constexpr PMReal kBadgeOffset = 22;

// A picture a port was asked to draw, and where it landed on the device.
struct DrawnPicture {
    int16 resource = 0;
    PMRect device;
};

// Plays the recorded calls: the pictures drawn, each placed by the transformation in force.
std::vector<DrawnPicture> PicturesDrawn(const std::vector<host::PortCall>& calls, const PMMatrix& toDevice) {
    std::vector<DrawnPicture> pictures;
    PMMatrix current;
    std::vector<PMMatrix> saved;
    for (const host::PortCall& call : calls) {
        const std::vector<PMReal>& a = call.args;
        if (call.op == host::PortCall::kGSave) {
            saved.push_back(current);
        } else if (call.op == host::PortCall::kGRestore && !saved.empty()) {
            current = saved.back();
            saved.pop_back();
        } else if (call.op == host::PortCall::kConcatMatrix) {
            current = current.After(PMMatrix(a[0], a[1], a[2], a[3], a[4], a[5]));
        } else if (call.op == host::PortCall::kDrawPicture) {
            EXPECT_EQ(a[0], static_cast<PMReal>(static_cast<uint32>(kCorvelPluginID)));
            pictures.push_back(
                {static_cast<int16>(a[1]), toDevice.After(current).TransformBounds({0, 0, a[2], a[3]})});
        }
    }
    EXPECT_TRUE(saved.empty()) << "the drawing left the port's state saved";
    return pictures;
}

void ExpectNear(const PMRect& actual, const PMRect& expected) {
    EXPECT_NEAR(actual.left, expected.left, 1e-9);
    EXPECT_NEAR(actual.top, expected.top, 1e-9);
    EXPECT_NEAR(actual.right, expected.right, 1e-9);
    EXPECT_NEAR(actual.bottom, expected.bottom, 1e-9);
}

class PrototypeBadgeDrawing : public LockedPrototypeFixture {
protected:
    PrototypeBadgeDrawing() {
        MakePrototype(P(u"put a"));
        host::testing::ResetViews();
    }
    ~PrototypeBadgeDrawing() override { SetAdornmentScale(0); }

    // The document's workspace, as the user-interface plug-in hands it to the facade.
    InterfacePtr<IPMUnknown> Workspace() const {
        return InterfacePtr<IPMUnknown>(Document()->GetDocWorkSpace(), IID_ICORVELBADGESHOWING);
    }
    static void SetAdornmentScale(PMReal scale) {
        InterfacePtr<IAdornmentScalePrefs> prefs(GetExecutionContextSession()->GetWorkspace(),
                                                 UseDefaultIID());
        prefs->SetScale(scale);
    }
    // What the frame's adornments draw at `zoom` with `flags`, on a port that scales art or not.
    std::vector<host::PortCall> Draw(UID item, PMReal zoom, int32 flags = host::kDrawForScreen,
                                     bool scaledArt = false) const {
        InterfacePtr<IGraphicsPort> port = host::NewRecordingPort(scaledArt);
        host::DrawPageItemAdornments(UIDRef(db, item), {port.get(), PMMatrix::Scale(zoom, zoom)}, flags);
        return InterfacePtr<host::IPortRecording>(port.get(), UseDefaultIID())->GetCalls();
    }
    std::vector<DrawnPicture> Pictures(UID item, PMReal zoom, int32 flags = host::kDrawForScreen) const {
        return PicturesDrawn(Draw(item, zoom, flags), PMMatrix::Scale(zoom, zoom));
    }
    // The frame's inner bounds on the device at `zoom`.
    PMRect FrameOnDevice(UID item, PMReal zoom) const {
        InterfacePtr<IGeometry> geometry(db, item, UseDefaultIID());
        return PMMatrix::Scale(zoom, zoom)
            .After(InnerToPasteboardMatrix(UIDRef(db, item)))
            .TransformBounds(geometry->GetInnerBounds());
    }
    // Where the badge belongs on the device: at its own size times the adornment scale
    // `factor`, whatever the zoom.
    PMRect ExpectedBadge(UID item, PMReal zoom, PMReal factor = 1) const {
        const PMRect f = FrameOnDevice(item, zoom);
        const PMReal left = f.left + kBadgeOffset * factor, top = f.top - kBadgeRise * factor;
        return {left, top, left + kBadgeWidth * factor, top + kBadgeHeight * factor};
    }
    std::vector<std::string> ViewInvalidations() const {
        std::vector<std::string> rects;
        for (const std::string& entry : host::testing::ViewLog())
            if (entry.rfind("view invalidate rect", 0) == 0)
                rects.push_back(entry);
        return rects;
    }
    static std::string Rect(const PMRect& r) {
        auto n = [](PMReal v) {
            std::string s = std::to_string(v);
            s.erase(s.find_last_not_of('0') + 1);
            if (s.back() == '.')
                s.pop_back();
            return s;
        };
        return "view invalidate rect " + n(r.left) + " " + n(r.top) + " " + n(r.right) + " " + n(r.bottom);
    }
};

TEST_F(PrototypeBadgeDrawing, StandsOnTheTopEdgeAtTheSameSizeOnScreenAtAnyZoom) {
    struct Case {
        PMReal zoom;
        PMReal scale;  // the session's adornment scale; the badge grows by 0.5 scale + 1
    };
    for (const Case& c : {Case{1, 0}, Case{4, 0}, Case{0.5, 0}, Case{1, 2}, Case{4, 2}}) {
        SetAdornmentScale(c.scale);
        const std::vector<DrawnPicture> drawn = Pictures(frame, c.zoom);
        ASSERT_EQ(drawn.size(), 1u) << "zoom " << c.zoom << " scale " << c.scale;
        EXPECT_EQ(drawn[0].resource, kBadgePicture);
        ExpectNear(drawn[0].device, ExpectedBadge(frame, c.zoom, 0.5 * c.scale + 1));
    }
}

TEST_F(PrototypeBadgeDrawing, ShowsOnlyOnScreenWhileTheDocumentShowsBadges) {
    struct Case {
        int32 flags;
        bool drawn;
    };
    const Case cases[] = {
        {host::kDrawForScreen, true},
        {host::kDrawForScreen | 0x400, true},
        {host::kDrawForPrint, false},
        {host::kDrawForExport, false},
        {host::kDrawForScreen | host::kDrawForPrint, false},
        {host::kDrawForScreen | host::kDrawForExport, false},
        {0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pictures(frame, 1, c.flags).size(), c.drawn ? 1u : 0u) << "flags " << c.flags;

    ASSERT_EQ(Facade()->ShowBadge(Workspace().get(), kFalse), kSuccess);
    EXPECT_TRUE(Pictures(frame, 1).empty()) << "hidden badges draw nothing";
    // A frame that is not the prototype's wears no badge.
    const UID other = builder.AddTextFrame(builder.AddStory(u"other"), {0, 400, 300, 500});
    EXPECT_TRUE(Draw(other, 1).empty()) << "no adornment, not even a saved state";
}

TEST_F(PrototypeBadgeDrawing, ANarrowFrameShowsTheBadgeOnlyOnAPortThatScalesArt) {
    // 44 pt across is no wider than the badge and its offset; at 200 % it is.
    const UID narrow = builder.AddTextFrame(builder.AddStory(u"x"), {0, 400, 44, 500});
    ASSERT_EQ(SetFrameThreadBadge(db, builder.GetFirstColumn(narrow), true), kSuccess);
    EXPECT_TRUE(Pictures(narrow, 1).empty());
    EXPECT_EQ(Pictures(narrow, 2).size(), 1u);
    EXPECT_EQ(Pictures(narrow, 1.01).size(), 1u);

    // A port that scales art is told the frame's top-left corner and the badge's share of the
    // frame's width on the device, at least 0.2, and draws the badge between its two calls.
    struct Case {
        UID item;
        PMReal zoom;
        PMReal share;
    };
    for (const Case& c : {Case{narrow, 1, 44.0 / 44}, Case{narrow, 0.5, 44.0 / 22}, Case{frame, 1, 0.2},
                          Case{frame, 0.5, 44.0 / 150}}) {
        const std::vector<host::PortCall> calls = Draw(c.item, c.zoom, host::kDrawForScreen, true);
        InterfacePtr<IGeometry> geometry(db, c.item, UseDefaultIID());
        const PMRect bounds = geometry->GetInnerBounds();
        ASSERT_GE(calls.size(), 3u);
        const auto begin = std::find_if(calls.begin(), calls.end(), [](const host::PortCall& call) {
            return call.op == host::PortCall::kBeginScaledArt;
        });
        ASSERT_NE(begin, calls.end()) << "zoom " << c.zoom;
        EXPECT_EQ(begin->args[0], bounds.left);
        EXPECT_EQ(begin->args[1], bounds.top);
        EXPECT_NEAR(begin->args[2], c.share, 1e-12) << "zoom " << c.zoom;
        const auto picture = std::find_if(begin, calls.end(), [](const host::PortCall& call) {
            return call.op == host::PortCall::kDrawPicture;
        });
        const auto end = std::find_if(begin, calls.end(), [](const host::PortCall& call) {
            return call.op == host::PortCall::kEndScaledArt;
        });
        EXPECT_TRUE(picture < end && end != calls.end());
    }
}

TEST_F(PrototypeBadgeDrawing, ALockedPrototypeWearsTheLockedPicture) {
    ASSERT_EQ(Lock("secret"), kSuccess);
    std::vector<DrawnPicture> drawn = Pictures(frame, 1);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].resource, kLockedBadgePicture);
    ExpectNear(drawn[0].device, ExpectedBadge(frame, 1));
    ASSERT_EQ(Unlock("secret"), kSuccess);
    drawn = Pictures(frame, 1);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].resource, kBadgePicture);
}

TEST_F(PrototypeBadgeDrawing, PaintedBoundsAreWhereItDraws) {
    InterfacePtr<IAdornmentShape> shape = CreateObject2<IAdornmentShape>(kCorvelPrototypeFrameAdornmentBoss);
    ASSERT_TRUE(shape);
    const UIDRef ref(db, frame);
    for (PMReal zoom : {1.0, 3.0}) {
        const PMMatrix innerToView = PMMatrix::Scale(zoom, zoom).After(InnerToPasteboardMatrix(ref));
        ExpectNear(shape->GetPaintedBounds(ref, innerToView), ExpectedBadge(frame, zoom));
        // Hidden badges keep their place, so hiding them can have it drawn again.
    }
    // A matrix that flattens the frame leaves the badge no place.
    EXPECT_EQ(shape->GetPaintedBounds(ref, PMMatrix::Scale(0, 1)), PMRect());
    EXPECT_EQ(shape->GetPaintedBounds(UIDRef(), PMMatrix()), PMRect());
    const PMRect given{1, 2, 3, 4};
    EXPECT_EQ(shape->GetPrintedBounds(ref, given), given);
    EXPECT_EQ(shape->GetDrawOrderBits(), 0x1000);
    EXPECT_EQ(shape->GetPriority(), -1100.0);
}

TEST_F(PrototypeBadgeDrawing, TheViewDrawsTheBadgeAgainWhenItIsShownHiddenLockedOrUnlocked) {
    const std::string badge = Rect(ExpectedBadge(frame, 1));
    const InterfacePtr<IPMUnknown> workspace = Workspace();
    ASSERT_EQ(Facade()->ShowBadge(workspace.get(), kFalse), kSuccess);
    EXPECT_EQ(ViewInvalidations(), std::vector<std::string>{badge});
    ASSERT_EQ(Facade()->ShowBadge(workspace.get(), kTrue), kSuccess);
    ASSERT_EQ(Lock("secret"), kSuccess);
    ASSERT_EQ(Unlock("secret"), kSuccess);
    EXPECT_EQ(ViewInvalidations(), std::vector<std::string>(4, badge));

    // The session's setting draws no document again; a frame without the badge is not drawn
    // again.
    host::testing::ResetViews();
    InterfacePtr<IPMUnknown> session(GetExecutionContextSession()->GetWorkspace(), IID_ICORVELBADGESHOWING);
    ASSERT_EQ(Facade()->ShowBadge(session.get(), kFalse), kSuccess);
    ASSERT_EQ(Facade()->ShowBadge(session.get(), kTrue), kSuccess);
    ASSERT_EQ(SetStoryBadge(UIDRef(db, prototype), false), kSuccess);
    ASSERT_EQ(Facade()->ShowBadge(workspace.get(), kFalse), kSuccess);
    EXPECT_TRUE(ViewInvalidations().empty());
}

}  // namespace
