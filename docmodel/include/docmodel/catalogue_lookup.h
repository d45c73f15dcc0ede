#pragma once
// What the attribute managers ask of a document's styles and languages. The lookup in use by
// default reads the document's style lists; tests may install their own.

#include "host/attributes.h"
#include "host/pm_string.h"

class IDataBase;

enum class ZqStyleKind { kParagraph, kCharacter };

// One style as a description holds it.
struct ZqStyleRecord {
    PMString name;  // group path name when the style is in a group
    UID basedOn = kInvalidUID;
    UID nextStyle = kInvalidUID;
    AttributeBossList ownAttributes;
};

class ZqCatalogueLookup {
public:
    virtual ~ZqCatalogueLookup() = default;
    virtual UID GetDefaultStyle(IDataBase* db, ZqStyleKind kind) const;
    // The style of that name or group path; 0 when none.
    virtual UID FindStyle(IDataBase* db, ZqStyleKind kind, const PMString& name) const;
    // Whether the name or path names exactly one style.
    virtual bool IsStyleNameUnambiguous(IDataBase* db, ZqStyleKind kind, const PMString& name) const;
    // Adds the style's resolved attributes (along its based-on chain) to the list.
    virtual void AddResolvedAttributes(IDataBase* db, UID style, AttributeBossList* list) const;
    // The attribute of the class, as `iid`, that the style's resolved attributes hold: the one of
    // the nearest style along the based-on chain that holds the class. Null when none does. A
    // lookup that overrides AddResolvedAttributes overrides this too.
    virtual IPMUnknown* QueryResolvedAttribute(IDataBase* db, UID style, ClassID cls, PMIID iid) const;
    // False when the UID is not a style.
    virtual bool DescribeStyle(IDataBase* db, UID style, ZqStyleRecord* record) const;
    // The language's quote character for the double and closing flags; 0 when it has none.
    virtual UTF32TextChar GetLanguageQuote(IDataBase* db, UID language, bool isDouble, bool closing) const;
};

const ZqCatalogueLookup& ZqGetCatalogueLookup();
// Null puts the default back.
void ZqSetCatalogueLookup(const ZqCatalogueLookup* lookup);
