// Hyperlinks to files: file destinations, the links of a hyperlink and the utility that tells a
// hyperlink from other objects.

#include "host/hyperlink_files.h"

#include "host/hyperlinks.h"
#include "host/links.h"
#include "host/object_model.h"
#include "host/stream_xfer.h"
#include "host/uri.h"
#include "host/utils_boss.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"

namespace host {
namespace {

// Keeps the path a file hyperlink leads to on a boss of its own, so the hyperlink can name it by
// UID like another destination.
class FileDestination final : public CPMUnknown<IFileDestination> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetPath() const override { return fPath; }
    void SetPath(const PMString& path) override {
        PreDirty();
        fPath = path;
        // The flag is set on the stored copy after the assignment, because the assignment would
        // overwrite it. A path is literal text and must not be looked up as a translation key.
        fPath.SetTranslatable(kFalse);
    }
    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) != 0)
            XferPMString(stream, fPath);
    }

private:
    PMString fPath;
};

// Stores nothing itself. GetLinks asks the link manager anew on each call, so the result follows
// links that are added or removed later.
class LinkedObject final : public CPMUnknown<ILinkedObject> {
public:
    using CPMUnknown::CPMUnknown;
    UIDList GetLinks() const override {
        IDataBase* db = GetBoss()->GetDataBase();
        UIDList links(db);
        // Without a database the UID is invalid, and the loop's test of manager then leaves the
        // list empty.
        InterfacePtr<ILinkManager> manager(db, db ? db->GetRootUID() : kInvalidUID, UseDefaultIID());
        for (int32 n = 0; manager && n < manager->GetLinkCount(); ++n) {
            InterfacePtr<ILink> link(db, manager->GetNthLinkUID(n), UseDefaultIID());
            // A link belongs to this hyperlink when its item UID is the UID of the boss this
            // interface sits on.
            if (link && link->GetItemUID() == GetBoss()->GetUID())
                links.Append(manager->GetNthLinkUID(n));
        }
        return links;
    }
};

class HyperlinkObjectUtils final : public CPMUnknown<IHyperlinkObjectUtils> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 IsHyperlink(const UIDRef& object) const override {
        // The test is for the IHyperlink interface, not for a class ID. The database is checked
        // first, so a null reference gives kFalse.
        return object.GetDataBase() && InterfacePtr<IHyperlink>(object, UseDefaultIID()) ? kTrue : kFalse;
    }
};

// The document's link resource of the file, made when there is none.
UID ResourceOfFile(IDataBase* db, const IDFile& file) {
    URI uri;
    if (!QueryURIUtils()->IDFileToURI(file, uri))
        return kInvalidUID;
    InterfacePtr<ILinkUtils> links = UtilsBoss::QueryUtils<ILinkUtils>();
    // An existing resource for the same URI is reused, so two hyperlinks to one file share a
    // resource.
    UID resource = links->FindLinkResource(db, kDocumentLinkClient, uri, 0);
    if (resource == kInvalidUID) {
        InterfacePtr<ILinkResourceUtils> resources = UtilsBoss::QueryUtils<ILinkResourceUtils>();
        if (resources->CreateLinkResource(db, uri, kDocumentLinkClient, PMString(), &resource) != kSuccess)
            return kInvalidUID;
    }
    return resource;
}

}  // namespace

// Makes the destination first, since the hyperlink needs its UID, and then the hyperlink over
// length characters from start. The link to the file is an extra: with a null file, or when no
// resource can be had, the hyperlink is still returned, without a link.
UID NewFileHyperlink(IDataBase* db, UID story, int32 start, int32 length, const PMString& path,
                     const IDFile* file) {
    if (!db || !db->IsValidUID(story))
        return kInvalidUID;
    const UID destination = db->NewUID(kFileDestinationBoss);
    InterfacePtr<IFileDestination>(db, destination, UseDefaultIID())->SetPath(path);
    const UID hyperlink = NewHyperlinkFromText(db, story, start, length, destination);
    if (hyperlink == kInvalidUID) {
        // Nothing refers to the new destination when the hyperlink could not be made, so it is
        // taken out again.
        db->DeleteUID(destination);
        return kInvalidUID;
    }
    if (const UID resource = file ? ResourceOfFile(db, *file) : kInvalidUID; resource != kInvalidUID) {
        UID link = kInvalidUID;
        UtilsBoss::QueryUtils<ILinkResourceUtils>()->CreateLink(db, nullptr, kDocumentLinkClient, hyperlink,
                                                                resource, 0, &link);
    }
    return hyperlink;
}

// LinkedObject and HyperlinkObjectUtils have no ReadWrite entry because they hold no data to save.
// Both are added to bosses described elsewhere, while the file destination gets a class of its
// own.
void RegisterHyperlinkFileClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kFileDestinationImpl, &MakeImplementation<FileDestination>,
         &ReadWriteImplementation<FileDestination>},
        {kLinkedObjectImpl, &MakeImplementation<LinkedObject>},
        {kHyperlinkObjectUtilsImpl, &MakeImplementation<HyperlinkObjectUtils>},
    };
    static const ClassDescription kClasses[] = {
        {kFileDestinationBoss, ClassID{}, {{PMIID{IFileDestination::kDefaultIID}, kFileDestinationImpl}}},
    };
    static const AddIn kAddIns[] = {
        {kHyperlinkBoss, {{PMIID{ILinkedObject::kDefaultIID}, kLinkedObjectImpl}}},
        {kUtilsBoss, {{PMIID{IHyperlinkObjectUtils::kDefaultIID}, kHyperlinkObjectUtilsImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
}

}  // namespace host
