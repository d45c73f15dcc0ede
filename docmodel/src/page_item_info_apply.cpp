// Applying page-item info records to frames, in a fixed order: the object style first (so the
// record's own values then override it), the graphic attributes by one command, the
// transformation, the text wrap; then a text frame's or picture frame's own options.

#include <climits>
#include <cmath>
#include <vector>

#include "docmodel/command_runner.h"
#include "docmodel/page_item.h"
#include "docmodel/page_item_info.h"
#include "docmodel/resource_bindings.h"
#include "docmodel/style_lookup.h"
#include "foundation/pm_string_helpers.h"
#include "host/arrowheads.h"
#include "host/cmd_utils.h"
#include "host/command_data.h"
#include "host/error_utils.h"
#include "host/graphic_attributes.h"
#include "host/layout.h"
#include "host/object_styles.h"
#include "host/persistence.h"
#include "host/picture_import.h"
#include "host/services.h"
#include "host/session.h"
#include "host/styles.h"
#include "host/text_frame_options.h"
#include "host/text_wrap.h"
#include "host/utils_boss.h"
#include "host/workspace.h"

namespace {

// Carries the values of an info record over to a frame, leaving out those that still hold their
// unset value. The base Apply finds or makes the object style, gathers graphic attributes in an
// AttributeList, sets the transformation and ends with the text wrap, whose status it returns. The
// text and image records call the base Apply first and go on to their own options only when it
// returns 0. Failures in the style and attribute steps are cleared and do not stop the steps after
// them. Contour wraps are split: the frame gets its mode and details, the picture its contour
// options.
const PMIID kObjectStyles = host::StyleListIID(host::StyleKind::kObject);

bool IsSet(double value) { return value != kUnsetInfoValue; }

UIDRef WorkspaceOf(const ZqPageItem& item) {
    InterfacePtr<IWorkspace> workspace(item.GetDocument() ? item.GetDocument()->QueryWorkspace() : nullptr);
    return host::GetUIDRef(workspace.get());
}

bool IsTextFrame(const ZqPageItem& frame) {
    InterfacePtr<IGraphicFrameData> data(frame.GetRef(), UseDefaultIID());
    return data && data->GetTextFrameUID() != kInvalidUID;
}

// The default style a new object style of the record's kind is based on.
UID BaseStyleFor(int32 infoKind, const IStyleGroupManager* list) {
    UID base = kInvalidUID;
    if (infoKind == ZqBasePageItemInfo::kTextItemInfo)
        base = list->GetDefaultTextFrameStyleUID();
    else if (infoKind == ZqBasePageItemInfo::kImageItemInfo)
        base = list->GetDefaultStyleUID();
    else
        base = list->GetDefaultPageItemStyleUID();
    // When the list has no default for the record's kind, its general default style serves as the
    // base.
    return base != kInvalidUID ? base : list->GetDefaultStyleUID();
}

// The object style the record names, made with its groups when missing; 0 when it can be neither
// found nor made.
UID FindOrCreateObjectStyle(const U16String& name, int32 infoKind, const ZqPageItem& frame) {
    const UIDRef workspace = WorkspaceOf(frame);
    PMString path = MakePMStringFromUTF16(name.data(), static_cast<int32>(name.size()));
    const UID found = FindStyleByNameOrPath(path, workspace, kObjectStyles, false);
    if (found != kInvalidUID)
        return found;
    InterfacePtr<IStyleGroupManager> list(workspace, kObjectStyles);
    InterfacePtr<IObjectStyleUtils> utils = UtilsBoss::QueryUtils<IObjectStyleUtils>();
    UID group = kInvalidUID;
    // This call also cuts `path` down to the last segment and sets `group` to the innermost group,
    // so the style made below gets its bare name inside that group.
    if (!list || !utils || !CreateStyleGroupPath(path, &group, workspace, kObjectStyles))
        return kInvalidUID;
    if (utils->CreateObjectStyle(workspace.GetDataBase(), path, BaseStyleFor(infoKind, list.get()), group) !=
        kSuccess) {
        // The global error is reset so that a style that could not be made does not hinder the
        // commands that follow.
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        return kInvalidUID;
    }
    // The creation call is not given a place for the new UID, so the style is looked up by name in
    // the group it was made in.
    InterfacePtr<IStyleTreeNode> node(workspace.GetDataBase(), group, UseDefaultIID());
    return node ? node->FindChildByName(path) : kInvalidUID;
}

void ApplyObjectStyle(const U16String& name, int32 infoKind, const ZqPageItem& frame) {
    const UID style = FindOrCreateObjectStyle(name, infoKind, frame);
    InterfacePtr<IObjectStyleUtils> utils = UtilsBoss::QueryUtils<IObjectStyleUtils>();
    InterfacePtr<IObjectStyleOptionsUtils> options = UtilsBoss::QueryUtils<IObjectStyleOptionsUtils>();
    if (style == kInvalidUID || !utils || !options)
        return;
    // The choice depends on what the frame is, not on the record's kind, so a plain record applied
    // to a text frame also uses the text frame options.
    const int32 applyOptions =
        IsTextFrame(frame) ? options->GetTextFrameApplyOptions() : options->GetApplyOptions();
    if (utils->ApplyObjectStyle(UIDList(frame.GetRef()), style, applyOptions) != kSuccess)
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

// The graphic attributes a record sets, gathered for one command.
class AttributeList {
public:
    AttributeList() : fUtils(UtilsBoss::QueryUtils<IGraphicAttributeUtils>()) {}

    // Creation calls may pass their result straight in: a null attribute is dropped, and any other
    // is held by an InterfacePtr until the list goes away.
    void Add(IGraphicAttribute* attribute) {
        if (attribute)
            fAttributes.emplace_back(attribute);
    }
    // Uses fUtils without a test, as do the helpers built on it; check Utils() before adding
    // attributes, as Apply does.
    void Real(ClassID cls, double value) { Add(fUtils->CreateRealAttribute(cls, value)); }
    void Integer(ClassID cls, int64 value) { Add(fUtils->CreateIntegerAttribute(cls, value)); }
    // A colour the record sets: its swatch, even when none resolves.
    void Color(ZqDocument* document, ClassID cls, const ColorSpec& spec) {
        if (spec.kind == ColorSpec::kUnset)
            return;
        // The binding turns the spec into a swatch of this document, and the attribute stores that
        // swatch's UID as an integer.
        K2ColorSpec bound(document, spec);
        Integer(cls, static_cast<int64>(*bound.GetSwatchUID()));
    }
    // Records hold tints as fractions, while the attribute is given a percentage: 0.25 becomes 25.
    // An unset tint adds nothing.
    void Tint(ClassID cls, double fraction) {
        if (IsSet(fraction))
            Real(cls, fraction * 100);
    }
    // An arrowhead set with an empty name is none; a name no arrowhead has adds nothing.
    void Arrowhead(ClassID cls, int32 set, const FixedName& name) {
        if (set == 0)
            return;
        ClassID arrowhead{};
        // The value 0 is written rather than skipped, so that an arrowhead coming from the object
        // style is overridden too.
        if (set == 1 && name.Length() == 0)
            Integer(cls, 0);
        else if (FindArrowheadByName(&arrowhead, name.units, name.Length()))
            Integer(cls, static_cast<int64>(arrowhead));
    }
    IGraphicAttributeUtils* Utils() const { return fUtils.get(); }

    // Sets the attributes on the frame by one command, whose code does not count.
    void ApplyTo(const ZqPageItem& frame) const {
        // A record without graphic values runs no command at all.
        if (fAttributes.empty())
            return;
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(host::kApplyGraphicAttributesCmdBoss));
        if (!cmd)
            return;
        InterfacePtr<IGraphicAttributeListData> list(cmd.get(), UseDefaultIID());
        for (const InterfacePtr<IGraphicAttribute>& attribute : fAttributes)
            list->Append(attribute.get());
        cmd->SetItemList(UIDList(frame.GetRef()));
        ZqRunCommand(cmd.get(), ZqOnFailure::kClearError);
    }

private:
    InterfacePtr<IGraphicAttributeUtils> fUtils;
    std::vector<InterfacePtr<IGraphicAttribute>> fAttributes;
};

// Shapes without a corner effect give an empty ClassID, which keeps the corner loop in Apply from
// starting.
ClassID CornerEffectOfShape(int32 shape) {
    switch (shape) {
    case ZqBasePageItemInfo::kRoundedCornerShape:
        return host::kRoundedCornerEffect;
    case ZqBasePageItemInfo::kInsetCornerShape:
        return host::kInsetCornerEffect;
    case ZqBasePageItemInfo::kBevelCornerShape:
        return host::kBevelCornerEffect;
    default:
        return ClassID{};
    }
}

// The host's wrap mode for a record's: contour wraps (4 to 10) follow the picture's contour
// options, which a picture frame's own options set.
int32 HostWrapMode(int32 mode) {
    switch (mode) {
    case 1:
        return 3;
    case 2:
        return 1;
    case 3:
        return 2;
    default:
        // Contour modes land here together with mode 0, so the frame itself gets host mode 0. Mode
        // 11 does not arrive, because ApplyTextWrap leaves the mode alone for it.
        return 0;
    }
}

constexpr PMReal kUnsetOffset = ITextWrapUtils::kUnsetOffset;

// SetOffsets takes four sides at once, so a side the record leaves open is passed as the host's
// own unset value.
PMReal HostOffset(double value) { return IsSet(value) ? value : kUnsetOffset; }

// The contour type, invert and offsets of a wrap on an item; the status of the last change.
int32 ApplyWrapDetails(const TextWrapSettings& wrap, const UIDRef& item, bool withInvert) {
    InterfacePtr<ITextWrapUtils> utils = UtilsBoss::QueryUtils<ITextWrapUtils>();
    if (!utils)
        return 0;
    int32 status = 0;
    // A contourType of 6 leaves the item's type alone. Here and below the current value is read
    // first, and a change is made only when that read succeeds and the value differs.
    if (wrap.contourType != 6) {
        int32 current = 0;
        if (utils->GetContourType(item, &current) && current != wrap.contourType)
            status = utils->SetContourType(item, wrap.contourType);
    }
    // An invert value other than 0 or 1 changes nothing. A failed contour type change skips this
    // step and the offsets.
    if (status == 0 && withInvert && (wrap.invert == 0 || wrap.invert == 1)) {
        bool16 current = kFalse;
        if (utils->GetInvert(item, &current) && (current ? 1 : 0) != wrap.invert)
            status = utils->SetInvert(item, wrap.invert == 1 ? kTrue : kFalse);
    }
    if (status != 0 || wrap.OffsetsUnset())
        return status;
    PMReal current[4] = {0, 0, 0, 0};
    bool16 uniform = kFalse;
    if (!utils->GetOffsets(item, current, &uniform))
        return status;
    // In the host's margin order: top, left, bottom, right.
    const double wanted[4] = {wrap.topOffset, wrap.leftOffset, wrap.bottomOffset, wrap.rightOffset};
    bool change = false;
    // With uniform offsets the top one alone decides whether there is a change; otherwise one
    // differing side that the record sets is enough.
    if (uniform) {
        change = IsSet(wanted[0]) && wanted[0] != current[0];
    } else {
        for (int32 i = 0; i < 4; ++i)
            change = change || (IsSet(wanted[i]) && wanted[i] != current[i]);
    }
    if (change)
        status = utils->SetOffsets(item, HostOffset(wanted[0]), HostOffset(wanted[1]), HostOffset(wanted[2]),
                                   HostOffset(wanted[3]));
    return status;
}

int32 ApplyTextWrap(const TextWrapSettings& wrap, const UIDRef& frame) {
    if (wrap.IsUnset())
        return 0;
    InterfacePtr<ITextWrapUtils> utils = UtilsBoss::QueryUtils<ITextWrapUtils>();
    if (!utils)
        return 0;
    int32 status = 0;
    // Mode 11 keeps the frame's mode but still lets the contour type, invert and offsets be
    // applied.
    if (wrap.mode != 11) {
        const int32 wanted = HostWrapMode(wrap.mode);
        int32 current = 0;
        if (utils->GetMode(frame, &current) && current != wanted)
            status = utils->SetMode(frame, wanted);
    }
    // The details come after the mode, and only if setting it did not fail.
    if (status == 0)
        status = ApplyWrapDetails(wrap, frame, true);
    // Only the global error is cleared. The status still goes back, and the text and image records
    // skip their own options when it is not 0.
    if (status != 0)
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    return status;
}

}  // namespace

// Walks the providers from last to first, so of several with the same name the one with the
// highest index is taken. An empty name finds nothing, and `arrowhead` is written only when the
// result is true.
bool FindArrowheadByName(ClassID* arrowhead, const UTF16TextChar* name, int32 count) {
    const PMString wanted = MakePMStringFromUTF16(name, count);
    InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    if (wanted.IsEmpty() || !registry)
        return false;
    for (int32 n = registry->GetServiceProviderCount(host::kArrowheadService) - 1; n >= 0; --n) {
        InterfacePtr<IPMUnknown> provider(registry->QueryNthServiceProvider(host::kArrowheadService, n));
        InterfacePtr<IArrowheadName> named(provider.get(), UseDefaultIID());
        if (named && named->GetName().IsEqual(wanted, kFalse)) {
            *arrowhead = host::GetClass(provider.get());
            return true;
        }
    }
    return false;
}

// Splits `path` at its separators, finds or makes a group for each segment but the last, and
// leaves only the last in `path`. A path of groups A and B and style C ends with `group` at B and
// `path` as C; without separators `group` is the root. On failure `path` is unchanged, but `group`
// may already point to an outer group, and groups made so far remain.
bool CreateStyleGroupPath(PMString& path, UID* group, const UIDRef& workspace, PMIID listIID) {
    InterfacePtr<IStyleGroupManager> list(workspace, listIID);
    if (!list)
        return false;
    IDataBase* db = workspace.GetDataBase();
    *group = list->GetRootGroupUID();
    // `rest` is a view into `path`, so `path` must not be changed before the loop has ended.
    std::u16string_view rest = path.View();
    for (std::size_t separator = rest.find(kStylePathSeparator); separator != std::u16string_view::npos;
         separator = rest.find(kStylePathSeparator)) {
        const PMString segment = MakePMStringFromUTF16(rest.data(), static_cast<int32>(separator));
        InterfacePtr<IStyleTreeNode> current(db, *group, UseDefaultIID());
        if (!current)
            return false;
        // Looks only among the children of the current group, so an equally named group elsewhere
        // in the tree is not picked up.
        UID next = current->FindChildByName(segment);
        if (next == kInvalidUID) {
            InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(host::kNewStyleGroupCmdBoss));
            if (cmd) {
                InterfacePtr<IStyleGroupNameData>(cmd.get(), UseDefaultIID())->SetName(segment);
                InterfacePtr<IStyleGroupParentData>(cmd.get(), UseDefaultIID())
                    ->SetParent(UIDRef(db, *group));
                ZqRunCommand(cmd.get(), ZqOnFailure::kClearError);
            }
            // The second lookup gives the UID of the group just made. If the command was missing
            // or failed, it finds nothing and the check below ends the walk.
            next = current->FindChildByName(segment);
        }
        InterfacePtr<IStyleTreeNode> found(db, next, UseDefaultIID());
        // A segment may also name something that is not a group, such as a style; nothing can be
        // nested in that.
        if (!found || found->GetKind() != IStyleTreeNode::kGroup)
            return false;
        *group = next;
        // Drops the segment and its separator: with the separator at index 3, four characters go.
        rest.remove_prefix(separator + 1);
    }
    // The new string is built from the view before it is assigned, so the view is still good while
    // it is read.
    path = MakePMStringFromUTF16(rest.data(), static_cast<int32>(rest.size()));
    return true;
}

// Returns only the status of the text wrap; the style, the attributes and the transformation do
// not report through it.
int32 ZqPageItemInfo::Apply(const ZqPageItem& frame) {
    if (!objectStyle.empty())
        ApplyObjectStyle(objectStyle, infoKind, frame);

    AttributeList attributes;
    ZqDocument* document = frame.GetDocument();
    if (attributes.Utils()) {
        const ClassID effect = CornerEffectOfShape(shape);
        // Corners are numbered from 1 to 4 and all get the same effect. A shape without an effect
        // leaves the corners as the object style made them, and its cornerSize is not used.
        for (int32 corner = 1; effect != ClassID{} && corner <= 4; ++corner) {
            IGraphicAttribute* made = attributes.Utils()->CreateCornerEffect(corner, effect);
            attributes.Add(made);
            // The attribute takes half of the record's value: a cornerSize of 12 gives 6. A size
            // is added only when the effect itself could be made.
            if (made && IsSet(cornerSize))
                attributes.Add(attributes.Utils()->CreateCornerSize(corner, cornerSize / 2));
        }
        if (IsSet(strokeWeight))
            attributes.Real(host::kStrokeWeightAttr, strokeWeight);
        // A stroke of no weight takes no alignment, colour, tint or type; its fill still counts.
        const bool stroked = strokeWeight != 0;
        if (stroked && strokeAlignment != 3)
            attributes.Integer(host::kStrokeAlignmentAttr, strokeAlignment);
        if (stroked)
            attributes.Color(document, host::kStrokeColorAttr, strokeColor);
        if (stroked)
            attributes.Tint(host::kStrokeTintAttr, strokeTint);
        attributes.Color(document, host::kFillColorAttr, fillColor);
        attributes.Tint(host::kFillTintAttr, fillTint);
        if (stroked && strokeType.kind != StrokeTypeSpec::kNone) {
            K2StrokeTypeSpec bound(document, strokeType);
            const StrokeStyleIdentity* style = bound.GetStrokeStyleUID();
            // Packs two numbers into one: the style's UID in the low 32 bits and the stroke type
            // above them. UID 5 with type 2 gives 2 * 4294967296 + 5 = 8589934597. A type that
            // does not resolve to a style adds nothing.
            if (style->uid != kInvalidUID)
                attributes.Integer(host::kStrokeTypeAttr, static_cast<int64>(style->uid) |
                                                              (static_cast<int64>(style->strokeType) << 32));
        }
        if (endCap != -1)
            attributes.Integer(host::kEndCapAttr, endCap);
        // Arrowheads in a record of another shape are ignored.
        if (shape == kLineShape) {
            attributes.Arrowhead(host::kStartArrowheadAttr, startArrowheadSet, startArrowhead);
            attributes.Arrowhead(host::kEndArrowheadAttr, endArrowheadSet, endArrowhead);
        }
        attributes.Color(document, host::kGapColorAttr, gapColor);
        attributes.Tint(host::kGapTintAttr, gapTint);
        if (graphicFlagSet == 1 && graphicFlag != 0)
            attributes.Integer(host::kGraphicFlagAttr, 1);
    }
    // Must come after the object style, since applying the style later would replace these values.
    // Without the host's attribute utilities the list is empty and nothing runs.
    attributes.ApplyTo(frame);

    // The frame keeps its scale; the flips give the signs.
    if (InterfacePtr<ITransform> transform(frame.GetRef(), UseDefaultIID()); transform) {
        // The current sign is dropped first, so the record alone decides the mirroring: a frame at
        // -2 becomes 2 without flipHorizontal and stays at -2 with it.
        const PMReal xScale = std::fabs(transform->GetItemScaleX());
        const PMReal yScale = std::fabs(transform->GetItemScaleY());
        frame.SetTransform(flipHorizontal ? -xScale : xScale, flipVertical ? -yScale : yScale, skew,
                           rotation);
    }
    return ApplyTextWrap(textWrap, frame.GetRef());
}

// The text options come last, after the style and the frame's own attributes, and are skipped when
// the text wrap failed.
int32 ZqTextItemInfo::Apply(const ZqPageItem& frame) {
    const int32 status = ZqPageItemInfo::Apply(frame);
    return status == 0 ? ApplyText(frame) : status;
}

int32 ZqTextItemInfo::ApplyText(const ZqPageItem& frame) const {
    InterfacePtr<IGraphicFrameData> data(frame.GetRef(), UseDefaultIID());
    if (!data)
        return 0;
    // Most options below belong to the text frame inside the graphic frame; the column command is
    // the one that takes the graphic frame itself.
    const UIDRef textFrame(frame.GetDataBase(), data->GetTextFrameUID());
    int32 status = 0;
    // Makes a command, lets `setData` fill it and then runs it on `item`. `status` is captured by
    // reference and holds the outcome of the latest command.
    auto process = [&](ClassID cls, const UIDRef& item, auto setData) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
        if (!cmd) {
            status = kFailure;
            return;
        }
        setData(cmd.get());
        cmd->SetItemList(UIDList(item));
        status = ZqRunCommand(cmd.get(), ZqOnFailure::kClearError);
    };
    // Both helpers return a function that holds its own copy of the value, so it can be called
    // after the helper has returned.
    auto integer = [](int32 value) {
        return [value](ICommand* cmd) { InterfacePtr<IIntData>(cmd, UseDefaultIID())->Set(value); };
    };
    auto real = [](double value) {
        return [value](ICommand* cmd) { InterfacePtr<IRealNumberData>(cmd, UseDefaultIID())->Set(value); };
    };

    // One command carries both values; whichever is unset is not written to it.
    if (columnCount != INT_MIN || IsSet(gutter)) {
        process(host::kSetColumnsCmdBoss, frame.GetRef(), [this](ICommand* cmd) {
            InterfacePtr<IColumnsCmdData> columns(cmd, UseDefaultIID());
            if (columnCount != INT_MIN)
                columns->SetColumnCount(columnCount);
            if (IsSet(gutter))
                columns->SetGutter(gutter);
            columns->SetFixedColumnWidth(kFalse);
        });
    }
    // The integer options use the unset values that ClearFields gives them, here 4 and below 6 and
    // 5, and the real ones kUnsetInfoValue.
    if (textOptionD != 4)
        process(host::kSetTextOptionDCmdBoss, textFrame, integer(textOptionD));
    if (IsSet(textOptionA))
        process(host::kSetTextOptionACmdBoss, textFrame, real(textOptionA));
    if (textOptionC != 6)
        process(host::kSetTextOptionCCmdBoss, textFrame, integer(textOptionC));
    if (IsSet(textOptionB))
        process(host::kSetTextOptionBCmdBoss, textFrame, real(textOptionB));
    if (textOptionE != 5)
        process(host::kSetTextOptionECmdBoss, textFrame, integer(textOptionE));
    if (!HasInsets())
        return status;

    InterfacePtr<ITextInset> current(textFrame, UseDefaultIID());
    // Starts from the frame's present insets, so that sides the record leaves open keep their
    // value. With 4 all round and only a left inset of 10 set, a rectangle ends with 10 on the
    // left and 4 elsewhere.
    PMRect insets = current ? current->GetInset() : PMRect{};
    // Separate sides are possible only for a rectangle. For another shape the left inset stands
    // for all four, even when the others differ.
    if (shape == kRectangleShape && InsetsDiffer()) {
        if (IsSet(leftInset))
            insets.left = leftInset;
        if (IsSet(topInset))
            insets.top = topInset;
        if (IsSet(rightInset))
            insets.right = rightInset;
        if (IsSet(bottomInset))
            insets.bottom = bottomInset;
    } else if (IsSet(leftInset)) {
        // Equal insets, or a shape without sides of its own: one inset all round. Without a left
        // inset a non-rectangle keeps its insets.
        insets = {leftInset, leftInset, leftInset, leftInset};
    }
    process(host::kSetTextInsetCmdBoss, textFrame,
            [insets](ICommand* cmd) { InterfacePtr<ITextInset>(cmd, UseDefaultIID())->SetInset(insets); });
    return status;
}

// The picture options run only after a base Apply without error, and the status returned is that
// of the base.
int32 ZqImageItemInfo::Apply(const ZqPageItem& frame) {
    const int32 status = ZqPageItemInfo::Apply(frame);
    if (status == 0)
        ApplyImage(frame);
    return status;
}

namespace {

// The contour options the wrap mode of a record asks of a picture, with its details.
void ApplyContour(const TextWrapSettings& wrap, const UIDRef& picture) {
    InterfacePtr<ITextWrapUtils> utils = UtilsBoss::QueryUtils<ITextWrapUtils>();
    if (!utils)
        return;
    // Record modes 4 to 10 and the contour kinds they stand for (10 is read as 7).
    static constexpr int32 kKinds[] = {0, 4, 5, 1, 2, 3, 1};
    // `mode` must lie from 4 to 10, or the index leaves the table; ApplyImage checks this before
    // it calls. Mode 4 gives kind 0, mode 7 gives kind 1 and mode 9 gives kind 3.
    const int32 kind = kKinds[wrap.mode - 4];
    const double threshold = wrap.threshold != kUnsetInfoValue ? wrap.threshold : 0;
    const double tolerance = wrap.tolerance != kUnsetInfoValue ? wrap.tolerance : 0;
    // Threshold, tolerance and inside edges count only for kinds 1 and 2, which come from modes 7,
    // 8 and 10; the other kinds get zeros. The index is passed on for kinds 2 and 3, from modes 8
    // and 9.
    const bool detects = kind == 1 || kind == 2;
    const int32 index = kind == 2 || kind == 3 ? wrap.channelOrPathIndex : 0;
    // The threshold is a fraction of 255 and goes in twice, as a whole byte and as a real: 0.5
    // gives 127 and 127.5. The tolerance is divided by 10, so 5 becomes 0.5. An insideEdges of
    // 0xFF is unset and counts as false.
    int32 status =
        utils->SetContourOptions(picture, kind, index, detects ? static_cast<uint8>(threshold * 255) : 0,
                                 detects ? threshold * 255 : 0, detects ? tolerance / 10 : 0,
                                 detects && wrap.insideEdges != 0xFF && wrap.insideEdges > 0);
    if (status != kSuccess)
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    // Runs even when the contour options could not be set, which is why their error is cleared
    // first.
    status = ApplyWrapDetails(wrap, picture, wrap.mode != 0);
    if (status != kSuccess)
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

}  // namespace

int32 ZqImageItemInfo::ApplyImage(const ZqPageItem& frame) const {
    InterfacePtr<IFrameFittingUtils> fitting = UtilsBoss::QueryUtils<IFrameFittingUtils>();
    // A record without fitting options leaves the frame's own untouched.
    if (HasFittingOptions() && fitting) {
        int32 point = 0, kind = 0;
        PMReal cropValues[4] = {0, 0, 0, 0};
        bool16 autoFitValue = kFalse;
        const UIDList items(frame.GetRef());
        // SetFittingOptions takes the full set, so the present options are read first and only the
        // values the record gives are replaced. If they cannot be read, nothing is written.
        if (fitting->GetFittingOptions(items, &point, cropValues, &kind, &autoFitValue, 0)) {
            if (fittingKind != 4)
                kind = fittingKind;
            if (referencePoint != 9)
                point = referencePoint;
            for (int32 i = 0; i < 4; ++i) {
                if (IsSet(crops[i]))
                    cropValues[i] = crops[i];
            }
            // -1 keeps the present setting, 1 turns it on and other values turn it off.
            if (autoFit != -1)
                autoFitValue = autoFit == 1 ? kTrue : kFalse;
            fitting->SetFittingOptions(items, point, cropValues, kind, autoFitValue, 1);
        }
    }

    const ZqImageItem picture(frame);
    // A frame without a picture ends here, but the fitting options above have already been set on
    // it.
    if (picture.GetUID() == kInvalidUID)
        return 0;
    // The offsets place the picture; it moves by what separates it from there now.
    PMPoint current;
    // An offset of 10 with the picture now at 4 moves it by 6. An axis the record leaves unset is
    // passed as kUnsetDimension.
    if ((IsSet(horizontalOffset) || IsSet(verticalOffset)) && frame.GetContentOffset(&current))
        frame.OffsetContent(IsSet(horizontalOffset) ? horizontalOffset - current.x : kUnsetDimension,
                            IsSet(verticalOffset) ? verticalOffset - current.y : kUnsetDimension);
    const bool scaled = IsSet(horizontalScale) || IsSet(verticalScale);
    // The picture is wrapped as a page item of its own, so the scale, skew and rotation go to it
    // and not to the frame. Values still unset are passed along with the set ones.
    if (scaled || IsSet(pictureRotation) || IsSet(pictureSkew))
        ZqPageItem(frame.GetDocument(), picture.GetUID())
            .SetTransform(horizontalScale, verticalScale, pictureSkew, pictureRotation);
    // Completes a contour wrap on the picture; the base Apply has by then handled the frame, for
    // which these modes map to host mode 0.
    if (textWrap.mode >= 4 && textWrap.mode <= 10)
        ApplyContour(textWrap, picture.GetRef());
    return 0;
}
