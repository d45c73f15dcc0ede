#pragma once
// Colour and stroke-type records bound to a document: they translate between the values and
// the document's swatches, stroke styles and UI colours, resolving once and keeping the answer.

#include "docmodel/color_record.h"
#include "docmodel/document.h"
#include "docmodel/ref_counted.h"

class K2ColorSpec : public ColorSpec {
public:
    // A copy of the ColorSpec; resolved on first use.
    K2ColorSpec(ZqDocument* document, const ColorSpec& spec);
    // The description of an existing swatch (when a document is given), resolved to it.
    K2ColorSpec(ZqDocument* document, UID swatch);

    // The swatch the ColorSpec names, found once; 0 when nothing matches.
    const UID* GetSwatchUID();
    ZqDocument* GetDocument() const { return fDocument.get(); }

private:
    ZqCounted<ZqDocument> fDocument;
    UID fSwatch = kInvalidUID;
};

class K2StrokeTypeSpec : public StrokeTypeSpec {
public:
    K2StrokeTypeSpec(ZqDocument* document, const StrokeTypeSpec& spec);
    K2StrokeTypeSpec(ZqDocument* document, const StrokeStyleIdentity& style);

    // The stroke style the StrokeTypeSpec names, found once; (0, 0) when none.
    const StrokeStyleIdentity* GetStrokeStyleUID();
    ZqDocument* GetDocument() const { return fDocument.get(); }

private:
    ZqCounted<ZqDocument> fDocument;
    StrokeStyleIdentity fStyle;
};

// A UI colour by its index in the host's table, bound to a document.
class UIColorRef {
public:
    // The index of the UI colour with that UID; 8 without a document.
    UIColorRef(ZqDocument* document, UID color);
    UID GetUID() const;
    int32 GetIndex() const { return fIndex; }
    void SetIndex(int32 index) { fIndex = index; }

private:
    ZqCounted<ZqDocument> fDocument;
    int32 fIndex = 8;
};

// Fills `spec` with the swatch's description: a built-in colour for the special swatches and
// the six default CMYK swatches, else the swatch's name; UID 0 is built-in 11. False (and
// built-in Black) for a swatch without a name.
bool DescribeSwatch(ZqDocument* document, UID swatch, ColorSpec& spec);
// The swatch of a built-in colour index 0 to 9; 0 otherwise.
UID GetBuiltInSwatch(ZqDocument* document, int32 index);

// The stroke style of a built-in stroke type (its key translated, looked up by name).
StrokeStyleIdentity GetBuiltInStrokeStyle(ZqDocument* document, int32 index);
// Fills `spec` from the stroke style: a built-in type when its translated name is one's, else
// its name. False, with the record unchanged, when the document has no such style.
bool DescribeStrokeStyle(ZqDocument* document, const StrokeStyleIdentity& style, StrokeTypeSpec& spec);
// The stroke style of that name in the database's list: its UID in the low 32 bits, its stroke
// type in the high ones; 0 when none.
uint64 FindStrokeStyle(IDataBase* db, const PMString& name);
