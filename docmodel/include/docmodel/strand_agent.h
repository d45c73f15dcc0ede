#pragma once
// Reading and writing a story's attribute strands: the agent that holds the style and overrides
// found at one position, applying a style and overrides to a range, applying or clearing one
// attribute, and finding the run that carries an attribute. Indexes are absolute text-model
// indexes. A missing strand or command factory makes each operation answer false (or null)
// without building a command.

#include "docmodel/attribute_set.h"

class IPMFont;
class ITextModel;
class ITextModelCmds;
class IAttributeStrand;

class K2StrandAgent : public K2AttributeSet {
public:
    // Takes a reference on the model; the strand is 566 (paragraphs) or 565 (characters).
    K2StrandAgent(ITextModel* model, ClassID strand);
    K2StrandAgent(const K2StrandAgent&) = delete;
    K2StrandAgent& operator=(const K2StrandAgent&) = delete;
    ~K2StrandAgent() override;

    ClassID GetStrand() const { return fStrand; }
    ITextModel* GetTextModel() const { return fModel; }
    // Style and overrides of the strand at the index; false without a strand or outside the text.
    bool LoadAt(int32 index);
    // The style, then the overrides; the result is the style step's.
    bool ApplyToRange(int32 start, int32 count) const;
    // The same with the model's strand of the agent and command factory asked for by the caller.
    bool ApplyToRange(int32 start, int32 count, const IAttributeStrand* attributes,
                      ITextModelCmds* cmds) const;

private:
    ITextModel* fModel;
    ClassID fStrand;
};

// The model's strand 566 or 565, referenced; null without a model or strand.
IAttributeStrand* QueryAttributeStrand(const ITextModel* model, ClassID strand);
// No command when the style run at the start already has the style and covers the count.
bool ApplyTextStyle(int32 start, int32 count, UID style, ITextModel* model, ClassID strand);
// Makes the range carry exactly `list` on top of its style (no list: no overrides): clears what
// runs hold beyond it run by run, then applies the list once over the whole range when any run
// differs. False only when a needed command could not be built.
bool ApplyTextOverrides(int32 start, int32 count, const AttributeBossList* list, ITextModel* model,
                        ClassID strand);
// The same two with the model's strand and command factory asked for once by the caller, for
// several steps in a row.
bool ApplyTextStyle(int32 start, int32 count, UID style, const IAttributeStrand* attributes,
                    ITextModelCmds* cmds, ClassID strand);
bool ApplyTextOverrides(int32 start, int32 count, const AttributeBossList* list,
                        const IAttributeStrand* attributes, ITextModelCmds* cmds, ClassID strand);
// Through the text-attribute utility; true exactly when the command succeeded.
bool ApplyTextAttribute(ITextModel* model, ClassID strand, int32 start, int32 count,
                        const IPMUnknown* attribute);
bool ClearTextAttribute(ITextModel* model, ClassID strand, int32 start, int32 count, ClassID cls);
// The attribute of `cls` in the overrides of the run holding `index`, with the run's start and
// length; null when the run has none.
IPMUnknown* QueryAttributeAt(const IAttributeStrand* strand, ClassID cls, PMIID iid, int32 index,
                             int32* runStart, int32* runLength);
// The first run from `start` (before `end`, never past the thread's closing CR) carrying an
// attribute of `cls`, widened over neighbouring runs with an equal value.
IPMUnknown* FindTextAttributeRun(ITextModel* model, ClassID strand, ClassID cls, PMIID iid, int32 start,
                                 int32 end, int32* runStart, int32* runLength);
// The face that the font family and face name at `index` make up, referenced; null when the
// family has no such face. `length` gets the characters from the index over which both hold.
IPMFont* QueryFontAt(ITextModel* model, int32 index, int32* length);
