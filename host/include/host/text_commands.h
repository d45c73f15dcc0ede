#pragma once
// Changing a story's text and attributes through commands: the text model's command factory
// (766), the utility that applies one attribute (653), the text scanner's queries (563) and the
// kerning methods service (514).

#include <boost/shared_ptr.hpp>

#include "host/attributes.h"
#include "host/command.h"
#include "host/geometry.h"
#include "host/pm_string.h"

class ITextModel;

// Each answers a new command (one reference) or null when the command cannot be made; the
// caller processes and releases it. Indexes are absolute text-model indexes.
class ITextModelCmds : public IPMUnknown {
public:
    enum { kDefaultIID = 766 };
    // 5: inserts the text at the index.
    virtual ICommand* InsertCmd(int32 index, const boost::shared_ptr<WideString>& text, int32 unused) = 0;
    // 7: deletes `length` units.
    virtual ICommand* DeleteCmd(int32 index, int32 length, int32 unused) = 0;
    // 9: replaces `length` units by the text.
    virtual ICommand* ReplaceCmd(int32 index, int32 length, const boost::shared_ptr<WideString>& text,
                                 int32 unused, bool16 unused2) = 0;
    // 12: applies the overrides to the range of the strand.
    virtual ICommand* ApplyCmd(int32 index, int32 length,
                               const boost::shared_ptr<AttributeBossList>& overrides, ClassID strand) = 0;
    // 14: gives the range of the strand the style.
    virtual ICommand* ApplyStyleCmd(int32 index, int32 length, UID style, ClassID strand, int32 unused) = 0;
    // 16: removes the overrides of the classes the list holds from the range of the strand.
    virtual ICommand* ClearOverridesCmd(int32 index, int32 length,
                                        const boost::shared_ptr<AttributeBossList>& classes,
                                        ClassID strand) = 0;
};

// The text-attribute utility.
class ITextAttributeUtils : public IPMUnknown {
public:
    enum { kDefaultIID = 653 };
    // 3: a command applying one attribute object (the command takes its own reference) to a
    // range of the strand; null when the model or the object is missing.
    virtual ICommand* BuildApplyTextAttrCmd(ITextModel* model, int32 start, int32 count,
                                            const IPMUnknown* attribute, ClassID strand) const = 0;
};

// The text scanner of a story.
class ITextScanner : public IPMUnknown {
public:
    enum { kDefaultIID = 563 };
    // 10: the start of the paragraph holding `index`; `length` receives its length, its CR
    // included. -1 outside the text.
    virtual int32 FindParagraph(int32 index, int32* length, bool16 unused = kTrue,
                                bool16 unused2 = kTrue) const = 0;
    // 12: the attribute of class `cls` as `iid` that holds at `index`: the character strand's
    // override, else the paragraph strand's, else the class's default; `length` receives the
    // characters from the index over which that answer holds. Null for an index outside the
    // text or a class that is not an attribute class.
    virtual IPMUnknown* QueryAttributeAt(int32 index, ClassID cls, PMIID iid, int32* length) const = 0;
    // 15 (the run at an index; its metrics by the run's 4 and their 33 and 34): the ascent and
    // descent of the point size at `index`; `length` receives the characters from the index over
    // which they hold. False outside the text.
    virtual bool16 GetRunMetrics(int32 index, int32* length, PMReal* ascent, PMReal* descent) const = 0;
};

// A provider of the kerning methods service (514).
class IKerningMethodProvider : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(230) };
    // 3: the method's translated name.
    virtual PMString GetName() const = 0;
    // The class ID that a kerning-method attribute holds for the method.
    virtual ClassID GetMethodClass() const = 0;
};

namespace host {
constexpr ServiceID kKerningMethodService{514};
// The host's kerning methods, "Metrics" and "Optical".
constexpr ClassID kMetricsKerningBoss = HostClass(230);
constexpr ClassID kOpticalKerningBoss = HostClass(231);
// The text commands.
constexpr ClassID kInsertTextCmdBoss = HostClass(232);
constexpr ClassID kDeleteTextCmdBoss = HostClass(233);
constexpr ClassID kReplaceTextCmdBoss = HostClass(234);
constexpr ClassID kApplyTextOverridesCmdBoss = HostClass(235);
constexpr ClassID kApplyTextStyleCmdBoss = HostClass(236);
constexpr ClassID kClearTextOverridesCmdBoss = HostClass(237);
// Deletes the story of its item list (the story's 11274 gives it).
constexpr ClassID kDeleteStoryCmdBoss = HostClass(238);
}  // namespace host
