/*
 * Lets a test prepare and inspect host objects directly by UID, apart from the docmodel records it
 * exercises. Writers such as Set and SetWrap put values on frames and styles, and readers such as
 * ReadReal and WrapOf fetch them back for comparison. A style is made first, then given its values
 * and controlled categories, and attached to a frame with UseStyle. The UID handed to a helper
 * must name an object that carries the interface the helper queries.
 */
#pragma once
// A document with what page-item records read and write: frames' graphic attributes, object
// styles and wrap, set up through the stand-in's utilities.

#include <initializer_list>
#include <utility>

#include "docmodel/page_item_info.h"
#include "host/attributes.h"
#include "host/document.h"
#include "host/graphic_attributes.h"
#include "host/object_model.h"
#include "host/object_styles.h"
#include "host/strands.h"
#include "host/styles.h"
#include "host/swatches.h"
#include "host/text_model.h"
#include "host/text_wrap.h"
#include "host/utils_boss.h"
#include "page_item_fixture.h"

class SettingsFixture : public PageItemFixture {
protected:
    // A value of an integer or a real graphic attribute class.
    struct Value {
        ClassID cls;
        double value;
        // Chooses which create call Set uses. Both kinds travel as a double: Int(cls, 3) holds 3.0
        // with false here, and Set turns it back into 3.
        bool real = true;
    };
    static Value Int(ClassID cls, int64 value) { return {cls, static_cast<double>(value), false}; }

    // Sets values on a frame or a style: locally, as the apply command does, or taken from a
    // style.
    void Set(UID target, std::initializer_list<Value> values, bool local = true) {
        InterfacePtr<IGraphicAttributes> attributes(Db(), target, UseDefaultIID());
        for (const Value& v : values) {
            InterfacePtr<IGraphicAttribute> made(
                v.real ? utils->CreateRealAttribute(v.cls, v.value)
                       : utils->CreateIntegerAttribute(v.cls, static_cast<int64>(v.value)));
            // A failed assertion leaves Set but not the calling test; values earlier in the list
            // are already applied.
            ASSERT_TRUE(made) << static_cast<uint32>(v.cls);
            attributes->SetAttribute(made.get(), local ? kTrue : kFalse);
        }
    }
    bool ReadReal(UID item, ClassID cls, PMReal* value) const {
        InterfacePtr<IGraphicAttributes> attributes(Db(), item, UseDefaultIID());
        return utils->GetReal(attributes.get(), cls, value);
    }
    bool ReadInteger(UID item, ClassID cls, int64* value) const {
        InterfacePtr<IGraphicAttributes> attributes(Db(), item, UseDefaultIID());
        return utils->GetInteger(attributes.get(), cls, value);
    }
    UID ObjectStyle(std::u16string_view name, UID group = kInvalidUID) {
        return host::NewStyle(Db(), host::StyleKind::kObject, name, group);
    }
    UID ObjectStyleGroup(std::u16string_view name, UID parent = kInvalidUID) {
        return host::NewStyleGroup(Db(), host::StyleKind::kObject, name, parent);
    }
    void Control(UID style, ClassID category) {
        InterfacePtr<IObjectStyleCategories>(Db(), style, UseDefaultIID())
            ->SetCategoryControlled(category, kTrue);
    }
    // This call writes the reference alone; values that should count as taken from the style go on
    // the frame with Set(..., false).
    void UseStyle(UID frame, UID style) {
        InterfacePtr<IObjectStyleRef>(Db(), frame, UseDefaultIID())->SetObjectStyleUID(style);
    }
    // Leaving out `contour` does not keep the present options: the default ones are written over
    // them.
    void SetWrap(UID item, const StandOff& standOff, const ContourOptions& contour = {}) {
        InterfacePtr<IStandOffData>(Db(), item, UseDefaultIID())->Set(standOff);
        InterfacePtr<IContourOptionsData>(Db(), item, UseDefaultIID())->Set(contour);
    }
    StandOff WrapOf(UID item) const {
        return InterfacePtr<IStandOffData>(Db(), item, UseDefaultIID())->Get();
    }
    UID Swatch(const char* name) const {
        InterfacePtr<ISwatchUtils> swatches = UtilsBoss::QueryUtils<ISwatchUtils>();
        return swatches->FindSwatch(PMString(name), Db());
    }
    // Sets the point size of a stretch of a story's text directly on its character strand.
    void SetPointSize(UID story, int32 start, int32 length, PMReal size) {
        // The cast relies on the IID asked for in the same call, since CreateObject does not
        // return the typed interface.
        InterfacePtr<ITextAttrRealNumber> attribute(static_cast<ITextAttrRealNumber*>(
            CreateObject(host::kTextAttrPointSizeBoss, PMIID{ITextAttrRealNumber::kDefaultIID})));
        attribute->Set(size);
        AttributeBossList list;
        list.ApplyAttribute(attribute.get());
        InterfacePtr<ITextModel> model(Db(), story, UseDefaultIID());
        // The range begins at `start` and runs for `length` characters: 2 and 3 change characters
        // 2, 3 and 4.
        InterfacePtr<IAttributeStrand>(static_cast<IAttributeStrand*>(model->QueryStrand(
                                           host::kCharAttrStrandBoss, PMIID{IAttributeStrand::kDefaultIID})))
            ->ApplyOverrides(start, length, list);
    }
    UID TextFrameOf(UID frame) const {
        return InterfacePtr<IGraphicFrameData>(Db(), frame, UseDefaultIID())->GetTextFrameUID();
    }
    // forget() gives up the InterfacePtr's hold without releasing it, so the caller owns the
    // returned reference and has to release it.
    IStyleGroupManager* QueryObjectStyles() const {
        InterfacePtr<IDocument> root(Db(), Db()->GetRootUID(), UseDefaultIID());
        return InterfacePtr<IStyleGroupManager>(root->GetDocWorkSpace(),
                                                host::StyleListIID(host::StyleKind::kObject))
            .forget();
    }

    InterfacePtr<IGraphicAttributeUtils> utils = UtilsBoss::QueryUtils<IGraphicAttributeUtils>();
};
