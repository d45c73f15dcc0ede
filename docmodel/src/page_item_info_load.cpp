// Loading page-item info records from frames: against the frame's object style, only what the
// frame holds as its own.

#include <cmath>

#include "docmodel/page_item.h"
#include "docmodel/page_item_info.h"
#include "docmodel/resource_bindings.h"
#include "host/arrowheads.h"
#include "host/graphic_attributes.h"
#include "host/layout.h"
#include "host/object_styles.h"
#include "host/page_items.h"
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

// Lengths, angles and percentages reach this code as floating-point values, so equality with the
// style is judged within this distance.
constexpr double kTolerance = 1e-8;

// A gap of exactly the tolerance already counts as a difference.
bool Differs(double a, double b) { return std::fabs(a - b) >= kTolerance; }

// A host percentage as a fraction: -1 stands for 100.
double TintFraction(PMReal percent) { return percent == -1 ? 1.0 : percent / 100; }

// The shape a corner effect gives a rectangle; the rectangle itself for no known effect.
int32 ShapeOfCornerEffect(ClassID effect) {
    if (effect == host::kRoundedCornerEffect)
        return ZqBasePageItemInfo::kRoundedCornerShape;
    if (effect == host::kInsetCornerEffect)
        return ZqBasePageItemInfo::kInsetCornerShape;
    if (effect == host::kBevelCornerEffect)
        return ZqBasePageItemInfo::kBevelCornerShape;
    // A zero effect ends here too, so callers cannot tell it from an unknown one by the shape
    // alone.
    return ZqBasePageItemInfo::kRectangleShape;
}

// Gives the zero class when the utilities or the attributes are missing or the lookup fails. The
// object style is not asked, so an effect that comes from the style is returned as well.
ClassID CornerEffectOf(const IGraphicAttributes* attributes) {
    InterfacePtr<IGraphicAttributeUtils> utils = UtilsBoss::QueryUtils<IGraphicAttributeUtils>();
    ClassID effect{};
    if (!utils || !attributes || !utils->GetCornerEffect(attributes, &effect))
        return ClassID{};
    return effect;
}

// The item's graphic attributes read against its object style: without a style every attribute
// counts; with one only its overrides.
class AttributeReader {
public:
    // Both pointers are borrowed. The caller's own interface pointers must outlive the reader, as
    // they do in ZqPageItemInfo::LoadFields, where all of them share one scope.
    AttributeReader(const IGraphicAttributes* attributes, const IPMUnknown* style)
        : fAttributes(attributes), fStyle(style), fUtils(UtilsBoss::QueryUtils<IGraphicAttributeUtils>()) {}

    // The null test has to come first, because IsAttributeOverride takes its reference values from
    // the style.
    bool Counts(ClassID cls) const { return !fStyle || IsAttributeOverride(fAttributes, fStyle, cls); }
    // The override test runs before the read, so for an attribute that merely follows the style
    // the caller's value is not touched and false comes back.
    bool Integer(ClassID cls, int64* value) const {
        return fUtils && fAttributes && Counts(cls) && fUtils->GetInteger(fAttributes, cls, value);
    }
    bool Real(ClassID cls, double* value) const {
        PMReal read = 0;
        // The number is read into a local first, so a failed read leaves the caller's field
        // exactly as it was. LoadFields depends on this, as it ignores most of the results.
        if (!fUtils || !fAttributes || !Counts(cls) || !fUtils->GetReal(fAttributes, cls, &read))
            return false;
        *value = read;
        return true;
    }
    bool Int32(ClassID cls, int32* value) const {
        int64 read = 0;
        // Goes through the 64-bit read and then narrows, so the attribute's value has to fit into
        // 32 bits.
        if (!Integer(cls, &read))
            return false;
        *value = static_cast<int32>(read);
        return true;
    }
    // A host tint of 40 is stored as 0.4, and the special -1 as 1.0. Without an override the
    // fraction is not written.
    bool Tint(ClassID cls, double* fraction) const {
        double percent = 0;
        if (!Real(cls, &percent))
            return false;
        *fraction = TintFraction(percent);
        return true;
    }
    void Color(ZqDocument* document, ClassID cls, ColorSpec* spec) const {
        int64 swatch = 0;
        // The attribute's integer is the swatch's UID, which is looked up in the given document.
        // The colour record is left alone when the attribute does not count.
        if (Integer(cls, &swatch))
            DescribeSwatch(document, static_cast<UID>(swatch), *spec);
    }
    void Arrowhead(ClassID cls, int32* set, FixedName* name) const {
        int64 arrowhead = 0;
        if (!Integer(cls, &arrowhead))
            return;
        // The set flag goes up even when the name is empty, as it is for the zero class. That
        // keeps an item that overrides its style with no arrowhead apart from one that has no
        // override.
        const U16String text = GetArrowheadName(ClassID{static_cast<uint32>(arrowhead)});
        name->Set(text.data(), static_cast<int32>(text.size()));
        *set = 1;
    }

private:
    const IGraphicAttributes* fAttributes;
    const IPMUnknown* fStyle;
    InterfacePtr<IGraphicAttributeUtils> fUtils;
};

// The wrap mode of a record for a host wrap mode and, for a contour wrap, its contour options'
// kind.
int32 RecordWrapMode(int32 hostMode, int32 contourKind) {
    // The numbers are permuted, not shifted: host modes 1, 2 and 3 become 2, 3 and 1. Host mode 6
    // is split by contour kind, so kinds 0 to 5 become 4, 7, 8, 9, 5 and 6. Anything else,
    // including a kind outside that range, becomes 0.
    switch (hostMode) {
    case 1:
        return 2;
    case 2:
        return 3;
    case 3:
        return 1;
    case 6: {
        static constexpr int32 kByKind[] = {4, 7, 8, 9, 5, 6};
        return contourKind >= 0 && contourKind <= 5 ? kByKind[contourKind] : 0;
    }
    default:
        return 0;
    }
}

// The item whose stand-off tells the item's wrap: the item, or for a graphic frame without a
// wrap of its own, its only child.
UIDRef WrapHolder(const UIDRef& item) {
    InterfacePtr<IStandOffData> standOff(item, UseDefaultIID());
    InterfacePtr<IGraphicFrameData> frame(item, UseDefaultIID());
    InterfacePtr<IHierarchy> hierarchy(item, UseDefaultIID());
    // The child count must be exactly 1 before child 0 is taken. A frame with a wrap mode other
    // than 0 keeps its own stand-off, whatever it contains.
    if (standOff && standOff->GetMode() == 0 && frame && frame->IsGraphicFrame() && hierarchy &&
        hierarchy->GetChildCount() == 1)
        return UIDRef(item.GetDataBase(), hierarchy->GetChildUID(0));
    return item;
}

// Text wrap from the item's stand-off, against the style's when the style controls wrap.
void LoadTextWrap(const UIDRef& item, const IPMUnknown* style, bool hasStyleName, TextWrapSettings& wrap,
                  uint8* wrapByStyle) {
    // From here on the stand-off and the contour options are both read from the holder, so they
    // describe the same object even when that is the frame's child.
    const UIDRef holder = WrapHolder(item);
    InterfacePtr<IStandOffData> standOff(holder, UseDefaultIID());
    if (!standOff)
        return;
    InterfacePtr<IContourOptionsData> contourData(holder, UseDefaultIID());
    const ContourOptions contour = contourData ? contourData->Get() : ContourOptions{};

    InterfacePtr<IObjectStyleCategories> categories(style, UseDefaultIID());
    InterfacePtr<IStandOffData> reference;
    ContourOptions referenceContour;
    // The reference stays null unless the style controls the wrap category. A null reference makes
    // each comparison below count as a difference, so the item's values are then stored in full.
    if (categories && categories->IsCategoryControlled(host::kTextWrapCategory)) {
        reference = InterfacePtr<IStandOffData>(style, UseDefaultIID());
        InterfacePtr<IContourOptionsData> styleContour(style, UseDefaultIID());
        if (styleContour)
            referenceContour = styleContour->Get();
        // Only ever raised here, never lowered, so the caller has to set it to 0 beforehand.
        if (hasStyleName)
            *wrapByStyle = 1;
    }

    // The comparison with the style uses host modes, while the translated mode steers the rest of
    // the method. It is therefore worked out even when wrap.mode is not written.
    const int32 hostMode = standOff->GetMode();
    const int32 mode = RecordWrapMode(hostMode, contour.kind);
    if (!reference || reference->GetMode() != hostMode)
        wrap.mode = mode;
    if (hostMode == 6) {
        // Kinds 1 and 2, which are record modes 7 and 8, are the ones that carry the inside-edges,
        // threshold and tolerance settings.
        const bool detects = contour.kind == 1 || contour.kind == 2;
        if (detects && (!reference || contour.insideEdges != referenceContour.insideEdges))
            wrap.insideEdges = contour.insideEdges ? 1 : 0;
        // Compared in host units and stored as a fraction of 255, so 51 becomes 0.2. The divisor
        // is a double, which keeps the division from being cut to a whole number.
        if (detects && (!reference || contour.threshold != referenceContour.threshold))
            wrap.threshold = contour.threshold / 255.0;
        // Stored at ten times the host value: a tolerance of 2 becomes 20.
        if (detects && (!reference || contour.tolerance != referenceContour.tolerance))
            wrap.tolerance = contour.tolerance * 10;
        // An index has a meaning for kinds 2 and 3, record modes 8 and 9. It is narrowed to 16
        // bits for the record.
        if ((contour.kind == 2 || contour.kind == 3) &&
            (!reference || contour.index != referenceContour.index))
            wrap.channelOrPathIndex = static_cast<int16>(contour.index);
    }
    // Contour type and inversion are taken for record mode 1 and for the contour modes 4 to 9.
    // Modes 0, 2 and 3 leave both fields as they were.
    if (mode == 1 || (mode >= 4 && mode <= 9)) {
        if (!reference || standOff->GetContourType() != reference->GetContourType())
            wrap.contourType = standOff->GetContourType();
        if (!reference || standOff->GetInvert() != reference->GetInvert())
            wrap.invert = standOff->GetInvert() == 1 ? 1 : 0;
    }
    // Without a wrap the margins mean nothing, so the offsets stay unwritten even where they
    // differ from the style's.
    if (mode == 0)
        return;
    // The array order is the host's margin index: 0 top, 1 left, 2 bottom, 3 right. Reordering it
    // would swap the margins without any error.
    double* offsets[4] = {&wrap.topOffset, &wrap.leftOffset, &wrap.bottomOffset, &wrap.rightOffset};
    for (int32 margin = 0; margin < 4; ++margin) {
        const PMReal value = standOff->GetMargin(margin);
        if (!reference || Differs(value, reference->GetMargin(margin)))
            *offsets[margin] = value;
    }
}

// The record's rotation for a host angle: the angle negated into [-179, 181).
double RecordRotation(PMReal hostAngle) { return std::ceil((hostAngle - 179) / 360) * 360 - hostAngle; }

// Null for an item without a document. The caller in this file puts the result into an interface
// pointer.
IWorkspace* QueryDocumentWorkspace(const ZqPageItem& item) {
    return item.GetDocument() ? item.GetDocument()->QueryWorkspace() : nullptr;
}

}  // namespace

// The result is handed over with its reference, so the caller must hold it in an interface
// pointer, as the callers here do. It is null when the item has no style reference at all.
IObjectStyle* QueryAppliedObjectStyle(const ZqPageItem& item) {
    InterfacePtr<IObjectStyleRef> reference(item.GetRef(), UseDefaultIID());
    if (!reference)
        return nullptr;
    InterfacePtr<IObjectStyle> style(item.GetDataBase(), reference->GetObjectStyleUID(), UseDefaultIID());
    if (style)
        return style.forget();
    // The item names a style that could not be opened, so the default of the document's object
    // style list stands in. Without a workspace or a list the result is null.
    InterfacePtr<IWorkspace> workspace(QueryDocumentWorkspace(item));
    InterfacePtr<IStyleGroupManager> list(workspace.get(), host::StyleListIID(host::StyleKind::kObject));
    return list ? static_cast<IObjectStyle*>(item.GetDataBase()->Instantiate(
                      list->GetDefaultStyleUID(), PMIID{IObjectStyle::kDefaultIID}))
                : nullptr;
}

// Three questions in order: is the attribute set on the item itself, does the style control it,
// and do the two values differ. A local value equal to the style's is no override.
bool IsAttributeOverride(const IGraphicAttributes* item, const IPMUnknown* style, ClassID cls) {
    if (!item || !item->IsLocal(cls))
        return false;
    InterfacePtr<IObjectStyleCategories> categories(style, UseDefaultIID());
    // A style that does not control this attribute has no say over it, so the local value counts
    // without being compared.
    if (!categories || !categories->IsCategoryControlled(cls))
        return true;
    InterfacePtr<IGraphicAttribute> own(item->QueryAttribute(cls));
    InterfacePtr<IGraphicAttributes> styleAttributes(style, UseDefaultIID());
    InterfacePtr<IGraphicAttribute> styleValue(styleAttributes ? styleAttributes->QueryAttribute(cls)
                                                               : nullptr);
    // An attribute reported as local but not obtainable is treated as an override.
    return !own || !own->IsEqual(styleValue.get());
}

// Fills points as x1, y1, x2, y2 from the first two anchor points. When it returns false nothing
// has been written, so the caller's old values survive.
bool GetLineEndPoints(const ZqPageItem& item, double points[4]) {
    InterfacePtr<IPathGeometry> path(item.GetRef(), UseDefaultIID());
    InterfacePtr<ITransform> transform(item.GetRef(), UseDefaultIID());
    InterfacePtr<IHierarchy> hierarchy(item.GetRef(), UseDefaultIID());
    if (!path || !transform || !hierarchy || path->GetPointCount() < 2)
        return false;
    const PMMatrix m = transform->GetInnerToParentMatrix();
    // The matrix is split into its parts so that it can be rebuilt with a positive x scale: a line
    // with x scale -1 is placed as if it were 1.
    PMReal rotation = 0, skew = 0, xScale = 1, yScale = 1;
    m.GetMatrixInfo(&rotation, &skew, &xScale, &yScale);
    // The same matrix without its flip.
    const PMMatrix unflipped = PMMatrix::Translation(m.Tx(), m.Ty())
                                   .After(PMMatrix::Rotation(rotation).After(PMMatrix::Skew(skew).After(
                                       PMMatrix::Scale(std::fabs(xScale), yScale))));
    // From the item's parent on up to its spread.
    const PMMatrix parentToSpread =
        host::InnerToSpreadMatrix(UIDRef(item.GetDataBase(), hierarchy->GetParentUID()));
    // Subtracting the origin makes the points relative to the spread's own origin. The item must
    // have a document by this point.
    const PMPoint origin = item.GetDocument()->GetSpreadOrigin(hierarchy->GetSpreadUID());
    for (int32 i = 0; i < 2; ++i) {
        const PMPoint p = parentToSpread.Transform(unflipped.Transform(path->GetAnchorPoint(i)));
        points[2 * i] = p.x - origin.x;
        points[2 * i + 1] = p.y - origin.y;
    }
    return true;
}

// Arrowheads are looked up as service providers by class ID. An empty string is the answer for the
// zero class, for an unregistered one and for a provider without a name interface.
U16String GetArrowheadName(ClassID arrowhead) {
    if (arrowhead == ClassID{})
        return {};
    InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    InterfacePtr<IPMUnknown> service(
        registry ? registry->QueryServiceProviderByClassID(host::kArrowheadService, arrowhead) : nullptr);
    InterfacePtr<IArrowheadName> provider(service.get(), UseDefaultIID());
    if (!provider)
        return {};
    // Held in a local so that both ends of the range come from one and the same string.
    const PMString name = provider->GetName();
    return U16String(name.View().begin(), name.View().end());
}

// The shape is settled in steps, later ones replacing earlier ones: rectangle, then oval or line
// from the path, then a known corner effect.
void ZqBasePageItemInfo::Load(const ZqPageItem& item) {
    shape = kRectangleShape;
    PMReal frameBounds[4] = {0, 0, 0, 0};
    // When the frame gives no bounds, the record keeps the ones it already had.
    if (GetFrameBounds(item, frameBounds)) {
        for (int32 i = 0; i < 4; ++i)
            bounds[i] = frameBounds[i];
    }
    InterfacePtr<IPathUtils> paths = UtilsBoss::QueryUtils<IPathUtils>();
    InterfacePtr<IPathGeometry> path(item.GetRef(), UseDefaultIID());
    const int32 kind = paths && path ? paths->GetPathKind(path.get()) : 0;
    if (kind == 4 || kind == 5)
        shape = kOvalShape;
    if (kind == 1) {
        shape = kLineShape;
        // For a line the four bounds are replaced by its two end points. The result can be ignored
        // because on failure the frame bounds set above stay in place.
        GetLineEndPoints(item, bounds);
    }
    InterfacePtr<IGraphicAttributes> attributes(item.GetRef(), UseDefaultIID());
    const ClassID effect = CornerEffectOf(attributes.get());
    // An effect without a shape of its own must not turn an oval or a line back into a rectangle,
    // hence the second test.
    if (effect != ClassID{} && ShapeOfCornerEffect(effect) != kRectangleShape)
        shape = ShapeOfCornerEffect(effect);
}

void ZqPageItemInfo::Load(const ZqPageItem& item) {
    // The base part has to come first, since LoadFields reads the shape to decide about
    // arrowheads.
    ZqBasePageItemInfo::Load(item);
    LoadFields(item);
}

void ZqPageItemInfo::LoadFields(const ZqPageItem& item) {
    // Clearing comes first because the reads below skip whatever agrees with the style. A skipped
    // field keeps its cleared value and not one from an earlier load.
    ClearFields();
    ZqDocument* document = item.GetDocument();
    InterfacePtr<IObjectStyle> style(QueryAppliedObjectStyle(item));
    InterfacePtr<IStyleTreeNode> styleNode(style.get(), UseDefaultIID());
    const PMString styleName = styleNode ? styleNode->GetName() : PMString();
    objectStyle.assign(styleName.View().begin(), styleName.View().end());

    InterfacePtr<IGraphicAttributes> attributes(item.GetRef(), UseDefaultIID());
    // A style with an empty name is treated like no style, so all the item's attributes then
    // count.
    const AttributeReader read(attributes.get(), objectStyle.empty() ? nullptr : style.get());
    // The size is read only when there is a corner effect, and it is stored doubled: a host size
    // of 6 becomes 12.
    if (CornerEffectOf(attributes.get()) != ClassID{} && read.Real(host::kCornerSizeAttr, &cornerSize))
        cornerSize *= 2;
    // One 64-bit value carries two numbers, the UID in the low half and a second number in the
    // high half. For example, 0x0000000200000105 gives UID 0x105 and 2.
    if (int64 identity = 0; read.Integer(host::kStrokeTypeAttr, &identity))
        DescribeStrokeStyle(document,
                            {static_cast<UID>(identity & 0xFFFFFFFF), static_cast<uint32>(identity >> 32)},
                            strokeType);
    read.Real(host::kStrokeWeightAttr, &strokeWeight);
    read.Int32(host::kStrokeAlignmentAttr, &strokeAlignment);
    read.Color(document, host::kStrokeColorAttr, &strokeColor);
    read.Tint(host::kStrokeTintAttr, &strokeTint);
    read.Color(document, host::kFillColorAttr, &fillColor);
    read.Tint(host::kFillTintAttr, &fillTint);
    read.Int32(host::kEndCapAttr, &endCap);
    // Arrowheads are looked at for lines alone. Other shapes keep the cleared fields, even if they
    // carry arrowhead attributes.
    if (shape == kLineShape) {
        read.Arrowhead(host::kStartArrowheadAttr, &startArrowheadSet, &startArrowhead);
        read.Arrowhead(host::kEndArrowheadAttr, &endArrowheadSet, &endArrowhead);
    }
    read.Color(document, host::kGapColorAttr, &gapColor);
    read.Tint(host::kGapTintAttr, &gapTint);

    // The transformation counts whatever the style says.
    if (InterfacePtr<ITransform> transform(item.GetRef(), UseDefaultIID()); transform) {
        PMReal angle = 0, skewAngle = 0, xScale = 1, yScale = 1;
        transform->GetInnerToParentMatrix().GetMatrixInfo(&angle, &skewAngle, &xScale, &yScale);
        // A host angle of 90 gives -90, 270 gives 90 and 180 gives 180.
        rotation = RecordRotation(angle);
        skew = -skewAngle;
        // A flip appears in the matrix as a negative scale, so the sign alone is recorded here.
        flipHorizontal = xScale < 0 ? 1 : 0;
        flipVertical = yScale < 0 ? 1 : 0;
    }
    // LoadTextWrap writes this flag only to raise it. The style is passed on even if its name is
    // empty, in which case the wrap is still compared but the flag stays 0.
    wrapByStyle = 0;
    LoadTextWrap(item.GetRef(), style.get(), !objectStyle.empty(), textWrap, &wrapByStyle);

    InterfacePtr<IGraphicAttributeUtils> utils = UtilsBoss::QueryUtils<IGraphicAttributeUtils>();
    // Read straight from the attributes and not through the reader, so the value is stored even if
    // it equals the style's. The second field tells a stored 0 from a flag that could not be read.
    if (int64 flag = 0;
        utils && attributes && utils->GetInteger(attributes.get(), host::kGraphicFlagAttr, &flag)) {
        graphicFlag = flag != 0 ? 1 : 0;
        graphicFlagSet = 1;
    }
    InterfacePtr<IItemState> state(item.GetRef(), UseDefaultIID());
    // An item without the state interface is recorded as 0.
    itemState = state && state->GetState() ? 1 : 0;
}

void ZqTextItemInfo::Load(const ZqPageItem& item) {
    ZqPageItemInfo::Load(item);
    LoadFields(item);
}

void ZqTextItemInfo::LoadFields(const ZqPageItem& item) {
    ClearFields();
    InterfacePtr<IGraphicFrameData> frame(item.GetRef(), UseDefaultIID());
    // An item that is no frame yields an invalid UID, and the test below then ends the load with
    // the fields cleared.
    const UID textFrameUID = frame ? frame->GetTextFrameUID() : kInvalidUID;
    InterfacePtr<ITextFrameColumn> text(item.GetDataBase(), textFrameUID, UseDefaultIID());
    InterfacePtr<IMultiColumnTextFrame> columns(item.GetDataBase(), textFrameUID, UseDefaultIID());
    InterfacePtr<ITextInset> inset(item.GetDataBase(), textFrameUID, UseDefaultIID());
    // The inset is not required here. Its absence costs just the four inset fields at the end.
    if (!text || !columns)
        return;

    // Against the style's text-frame options when the style controls them.
    InterfacePtr<IObjectStyle> style(QueryAppliedObjectStyle(item));
    InterfacePtr<IObjectStyleCategories> categories(style.get(), UseDefaultIID());
    InterfacePtr<ITextFrameOptionsData> styleOptions(style.get(), UseDefaultIID());
    // All three conditions are needed. If one fails, the default options in reference are mere
    // filler and counts never looks at them.
    const bool hasReference =
        categories && styleOptions && categories->IsCategoryControlled(host::kTextFrameOptionsCategory);
    const TextFrameOptions reference = hasReference ? styleOptions->GetOptions() : TextFrameOptions{};
    // An option is stored if there is no reference, if the style leaves it undefined, or if it
    // differs. With a style defining 2 columns, a frame with 2 leaves columnCount cleared, while
    // one with 3 stores 3.
    auto counts = [&](uint32 flag, bool differs) {
        return !hasReference || !(reference.defined & flag) || differs;
    };

    if (const int32 d = text->GetOptionD(); counts(TextFrameOptions::kOptionD, d != reference.optionD))
        textOptionD = d;
    if (const PMReal a = text->GetOptionA();
        counts(TextFrameOptions::kOptionA, Differs(a, reference.optionA)))
        textOptionA = a;
    // The raw host value is compared, and the folding happens on storing: 5 stays 5, while 6 and
    // above become 1.
    if (const int32 c = text->GetOptionC(); counts(TextFrameOptions::kOptionC, c != reference.optionC))
        textOptionC = c >= 6 ? 1 : c;
    if (const PMReal b = text->GetOptionB();
        counts(TextFrameOptions::kOptionB, Differs(b, reference.optionB)))
        textOptionB = b;
    if (const int32 e = text->GetOptionE(); counts(TextFrameOptions::kOptionE, e != reference.optionE))
        textOptionE = e;
    if (const int32 count = columns->GetColumnCount();
        counts(TextFrameOptions::kColumnCount, count != reference.columnCount))
        columnCount = count;
    if (const PMReal g = columns->GetGutter();
        counts(TextFrameOptions::kGutter, Differs(g, reference.gutter)))
        gutter = g;
    if (!inset)
        return;
    // Each side is judged by itself, so a frame that changes one inset stores that one and leaves
    // the other three cleared.
    const PMRect insets = inset->GetInset();
    if (counts(TextFrameOptions::kLeftInset, Differs(insets.left, reference.insets.left)))
        leftInset = insets.left;
    if (counts(TextFrameOptions::kTopInset, Differs(insets.top, reference.insets.top)))
        topInset = insets.top;
    if (counts(TextFrameOptions::kRightInset, Differs(insets.right, reference.insets.right)))
        rightInset = insets.right;
    if (counts(TextFrameOptions::kBottomInset, Differs(insets.bottom, reference.insets.bottom)))
        bottomInset = insets.bottom;
}

void ZqImageItemInfo::Load(const ZqPageItem& item) {
    // This must run before LoadFields, which uses the object style name it stores.
    ZqPageItemInfo::Load(item);
    LoadFields(item);
}

void ZqImageItemInfo::LoadFields(const ZqPageItem& item) {
    ClearFields();
    InterfacePtr<IGraphicFrameData> frame(item.GetRef(), UseDefaultIID());
    // Continues just for graphic frames that hold no text frame. Other items end with cleared
    // fields.
    if (!frame || !frame->IsGraphicFrame() || frame->GetTextFrameUID() != kInvalidUID)
        return;

    InterfacePtr<IGraphicAttributes> attributes(item.GetRef(), UseDefaultIID());
    InterfacePtr<IFrameFittingUtils> fitting = UtilsBoss::QueryUtils<IFrameFittingUtils>();
    int32 point = 0, kind = 0;
    PMReal cropValues[4] = {0, 0, 0, 0};
    bool16 autoFitValue = kFalse;
    // The host gives the fitting options as one set, so each value is checked against the style
    // afterwards through its own attribute.
    if (attributes && fitting &&
        fitting->GetFittingOptions(UIDList(item.GetRef()), &point, cropValues, &kind, &autoFitValue, 0)) {
        InterfacePtr<IObjectStyle> style(QueryAppliedObjectStyle(item));
        // The same rule as for the graphic attributes: a nameless style is no reference.
        const IPMUnknown* against = objectStyle.empty() ? nullptr : style.get();
        auto counts = [&](ClassID cls) {
            return !against || IsAttributeOverride(attributes.get(), against, cls);
        };
        if (counts(host::kFittingKindAttr))
            fittingKind = kind;
        if (counts(host::kFittingReferencePointAttr))
            referencePoint = point;
        for (int32 i = 0; i < 4; ++i) {
            // The crop values and the crop attributes share one index order, so a single
            // overridden side is stored alone.
            if (counts(host::kFittingCropAttrs[i]))
                crops[i] = cropValues[i];
        }
        if (counts(host::kAutoFitAttr))
            autoFit = autoFitValue ? 1 : 0;
    }

    // Fitting options are stored for empty frames too. What follows describes the placed picture
    // and needs content.
    if (!frame->HasContent())
        return;
    InterfacePtr<IHierarchy> hierarchy(item.GetRef(), UseDefaultIID());
    // The picture is the frame's first child, and its matrix is relative to the frame.
    const UIDRef content(item.GetDataBase(), hierarchy ? hierarchy->GetChildUID(0) : kInvalidUID);
    InterfacePtr<ITransform> transform(content, UseDefaultIID());
    if (!transform)
        return;
    PMReal angle = 0, skewAngle = 0, xScale = 1, yScale = 1;
    transform->GetInnerToParentMatrix().GetMatrixInfo(&angle, &skewAngle, &xScale, &yScale);
    // The scales keep their signs, so a flipped picture shows up as a negative scale and not as a
    // separate flag.
    horizontalScale = xScale;
    verticalScale = yScale;
    // Angles above 180 are brought down by one turn before the sign changes: 270 becomes -90 and
    // is stored as 90. Exactly 180 is stored as -180, unlike the frame's own rotation.
    if (angle > 180)
        angle -= 360;
    pictureRotation = -angle;
    pictureSkew = -skewAngle;
    PMPoint offset;
    if (item.GetContentOffset(&offset)) {
        horizontalOffset = offset.x;
        verticalOffset = offset.y;
    }
}
