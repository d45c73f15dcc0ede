/*
 * Stands in for the style and language lookup that the attribute managers consult. Constructing
 * the object installs it and destroying it takes it out again, so it has to outlive the calls that
 * are meant to see it. A test fills it through AddStyle and the public fields, and the overrides
 * answer from that data alone, ignoring the database they are given.
 */
#pragma once
// A catalogue of styles and languages held by the test, installed for its lifetime.

#include <map>

#include "docmodel/catalogue_lookup.h"

class FakeCatalogue : public ZqCatalogueLookup {
public:
    struct Style {
        ZqStyleKind kind;
        PMString name;
        UID basedOn = kInvalidUID;
        AttributeBossList own;
    };
    FakeCatalogue() { ZqSetCatalogueLookup(this); }
    // Resets the lookup to null and not to an earlier one, so two of these should not be nested:
    // the inner one's end would take out the outer one as well.
    ~FakeCatalogue() override { ZqSetCatalogueLookup(nullptr); }

    UID AddStyle(ZqStyleKind kind, const char* name, AttributeBossList own = {}, UID basedOn = kInvalidUID) {
        // UIDs count up from 1000, so the map's order is the order of creation, and FindStyle
        // returns the oldest of several styles with the same kind and name.
        const UID uid = fNext++;
        fStyles[uid] = Style{kind, PMString(name), basedOn, std::move(own)};
        return uid;
    }
    UID defaultParagraph = kInvalidUID;
    UID defaultCharacter = kInvalidUID;
    std::map<UID, UTF32TextChar> quotes;  // language -> its closing double quote

    UID GetDefaultStyle(IDataBase*, ZqStyleKind kind) const override {
        return kind == ZqStyleKind::kParagraph ? defaultParagraph : defaultCharacter;
    }
    UID FindStyle(IDataBase*, ZqStyleKind kind, const PMString& name) const override {
        for (const auto& [uid, style] : fStyles) {
            if (style.kind == kind && style.name == name)
                return uid;
        }
        return kInvalidUID;
    }
    // Says only that the name exists for this kind; two styles with the same name still count as
    // unambiguous.
    bool IsStyleNameUnambiguous(IDataBase* db, ZqStyleKind kind, const PMString& name) const override {
        return FindStyle(db, kind, name) != kInvalidUID;
    }
    void AddResolvedAttributes(IDataBase* db, UID style, AttributeBossList* list) const override {
        auto found = fStyles.find(style);
        if (found == fStyles.end())
            return;
        // The base goes in first so that the style's own values replace it. A UID that was not
        // added, such as kInvalidUID, ends the recursion. Styles must not be based on each other
        // in a ring, because nothing here would stop the walk.
        AddResolvedAttributes(db, found->second.basedOn, list);
        list->ApplyAttributes(&found->second.own);
    }
    // Builds the full list for each query and hands the caller the reference obtained from it.
    IPMUnknown* QueryResolvedAttribute(IDataBase* db, UID style, ClassID cls, PMIID iid) const override {
        AttributeBossList resolved;
        AddResolvedAttributes(db, style, &resolved);
        return resolved.QueryByClassID(cls, iid);
    }
    bool DescribeStyle(IDataBase*, UID style, ZqStyleRecord* record) const override {
        auto found = fStyles.find(style);
        if (found == fStyles.end())
            return false;
        record->name = found->second.name;
        record->basedOn = found->second.basedOn;
        record->ownAttributes = found->second.own;
        return true;
    }
    UTF32TextChar GetLanguageQuote(IDataBase*, UID language, bool isDouble, bool closing) const override {
        auto found = quotes.find(language);
        // Only closing double quotes are held; other requests and unknown languages get 0.
        return found != quotes.end() && isDouble && closing ? found->second : 0;
    }

private:
    UID fNext = 1000;
    std::map<UID, Style> fStyles;
};
