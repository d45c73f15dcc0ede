/*
 * Checks how a subject hands changes to its observers: which ones hear, in what order, and what
 * happens when they attach, detach or throw during a broadcast. The observers made here append to
 * the shared list gHeard, which the fixture empties before and after each test. Typically a test
 * attaches observers to the document's root under a protocol, sends a change, and compares gHeard
 * with the expected sequence, in places the host's broadcast log too. The last test takes the same
 * path through a file import, where an observer alters the place before it happens.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/error_utils.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/pdf_place_prefs.h"
#include "host/picture_import.h"
#include "host/placing.h"
#include "host/session.h"
#include "host/subject.h"
#include "host/testing/broadcast_log.h"
#include "host/testing/document_builder.h"
#include "host/testing/picture_bytes.h"
#include "host/testing/temp_folder.h"
#include "host/uri.h"
#include "host/utils_boss.h"

namespace {

// Two protocols on one subject let a test show that a change sent on the first passes by an
// observer attached on the second.
constexpr PMIID kProtocol{0x7E1001};
constexpr PMIID kOtherProtocol{0x7E1002};
constexpr ClassID kChange{0x7E1101};

// What every test observer heard, in order: "<name>:<change>".
std::vector<std::string> gHeard;

// An observer that notes what it hears; a hook lets a test act inside an update.
class NotingObserver final : public CObserver {
public:
    explicit NotingObserver(Boss* boss) : CObserver(boss) {}
    // The entry is written before the hook runs, so a hook that throws still leaves its note. For
    // kChange an observer named a notes "a:8261889", the identifier in decimal.
    void Update(ClassID change, ISubject* subject, PMIID, IPMUnknown* changedBy) override {
        gHeard.push_back(fName + ":" + std::to_string(static_cast<uint32>(change)));
        if (fOnUpdate)
            fOnUpdate(change, subject, changedBy);
    }
    std::string fName;
    // May stay empty, and then Update only takes its note. A hook that captures a test's locals by
    // reference needs its observer detached before those locals go.
    std::function<void(ClassID, ISubject*, IPMUnknown*)> fOnUpdate;
};

constexpr ClassID kObserverBoss{0x7E1201};
constexpr ImplementationID kNotingObserverImpl{0x7E1301};
const ImplementationInfo kImplementations[] = {
    {kNotingObserverImpl, &host::MakeImplementation<NotingObserver>}};
// Binds the boss's IObserver interface to NotingObserver; the static casts in MakeObserver and
// Noting rest on this entry.
const ClassDescription kClasses[] = {
    {kObserverBoss, ClassID{}, {{PMIID{IObserver::kDefaultIID}, kNotingObserverImpl}}},
};

struct SubjectsTest : ::testing::Test {
    // Runs before every test, so when several tests share a process the same tables are registered
    // again, and that must succeed as well. A failed assertion here keeps the test body from
    // running.
    void SetUp() override {
        gHeard.clear();
        ASSERT_TRUE(host::RegisterImplementations(kImplementations));
        ASSERT_TRUE(host::RegisterClasses(kClasses));
    }
    void TearDown() override { gHeard.clear(); }

    InterfacePtr<IObserver> MakeObserver(const std::string& name) {
        InterfacePtr<IObserver> observer(CreateObject2<IObserver>(kObserverBoss));
        static_cast<NotingObserver*>(observer.get())->fName = name;
        return observer;
    }
    // Valid only for observers that come from MakeObserver, since the cast is unchecked.
    static NotingObserver* Noting(const InterfacePtr<IObserver>& observer) {
        return static_cast<NotingObserver*>(observer.get());
    }
    static void Attach(ISubject* subject, const InterfacePtr<IObserver>& observer,
                       PMIID protocol = kProtocol) {
        subject->AttachObserver(observer.get(), protocol, PMIID{IObserver::kDefaultIID});
    }
    // Protocol and interface ID must be the ones used in Attach; an observer attached under
    // kOtherProtocol has to be detached with it too.
    static void Detach(ISubject* subject, const InterfacePtr<IObserver>& observer,
                       PMIID protocol = kProtocol) {
        subject->DetachObserver(observer.get(), protocol, PMIID{IObserver::kDefaultIID});
    }

    // Must stay ahead of db: members are initialised in declaration order, and db's initialiser
    // calls the builder.
    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
};

TEST_F(SubjectsTest, EveryObjectIsASubject) {
    for (UID uid : {db->GetRootUID(), builder.GetPage(0), builder.AddStory(u"text")})
        EXPECT_TRUE(InterfacePtr<ISubject>(db, uid, UseDefaultIID())) << uid;
    // The class table gives this boss nothing but an observer interface, yet the query for
    // ISubject has to succeed.
    EXPECT_TRUE(InterfacePtr<ISubject>(MakeObserver("a").get(), UseDefaultIID()));
}

TEST_F(SubjectsTest, ChangesReachTheProtocolsObserversInAttachOrder) {
    InterfacePtr<ISubject> subject(db, db->GetRootUID(), UseDefaultIID());
    auto a = MakeObserver("a"), b = MakeObserver("b"), other = MakeObserver("other");
    Attach(subject.get(), b);
    Attach(subject.get(), a);
    Attach(subject.get(), b);  // again: still once, in its first place
    Attach(subject.get(), other, kOtherProtocol);
    EXPECT_TRUE(subject->IsAttached(a.get(), kProtocol, PMIID{IObserver::kDefaultIID}));
    EXPECT_FALSE(subject->IsAttached(other.get(), kProtocol, PMIID{IObserver::kDefaultIID}));

    // Passing a as the changer does not keep a from hearing the change; the log later reports the
    // class of its boss.
    subject->Change(kChange, kProtocol, a.get());
    const std::string change = std::to_string(static_cast<uint32>(kChange));
    EXPECT_EQ(gHeard, (std::vector<std::string>{"b:" + change, "a:" + change}));

    // Detached, or suspended, nobody hears.
    gHeard.clear();
    Detach(subject.get(), b);
    Detach(subject.get(), b);  // not attached any more: nothing
    subject->SuspendObservers(kTrue);
    subject->Change(kChange, kProtocol);
    EXPECT_TRUE(gHeard.empty());
    subject->SuspendObservers(kFalse);
    subject->Change(kChange, kProtocol);
    EXPECT_EQ(gHeard, (std::vector<std::string>{"a:" + change}));

    const auto& log = host::testing::BroadcastLog();
    // Three changes were sent after the observers were attached, and the suspended one is logged
    // like the others. The count needs a log that holds nothing from before this test.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].subject, UIDRef(db, db->GetRootUID()));
    EXPECT_EQ(log[0].change, kChange);
    EXPECT_EQ(log[0].protocol, kProtocol);
    EXPECT_EQ(log[0].changedByClass, kObserverBoss);
    // Two are b and a: b counts once in spite of its second Attach, and other listens on another
    // protocol.
    EXPECT_EQ(log[0].observersTold, 2);
    EXPECT_TRUE(log[1].suspended);
    EXPECT_EQ(log[1].observersTold, 0);
    // The third change named no changer, which the log shows as an empty class ID.
    EXPECT_EQ(log[2].changedByClass, ClassID{});
    EXPECT_EQ(log[2].observersTold, 1);
    Detach(subject.get(), a);
    Detach(subject.get(), other, kOtherProtocol);
}

TEST_F(SubjectsTest, ObserversChangingTheListDuringABroadcast) {
    InterfacePtr<ISubject> subject(db, db->GetRootUID(), UseDefaultIID());
    auto a = MakeObserver("a"), b = MakeObserver("b"), late = MakeObserver("late");
    // a detaches b and attaches a newcomer: b is not told, the newcomer from the next change on.
    Noting(a)->fOnUpdate = [&](ClassID, ISubject* s, IPMUnknown*) {
        Detach(s, b);
        Attach(s, late);
    };
    // The order matters: a must be told first. Were b attached before it, b would hear the change
    // before the hook could detach it, and two entries would be noted instead of one.
    Attach(subject.get(), a);
    Attach(subject.get(), b);
    subject->Change(kChange, kProtocol);
    EXPECT_EQ(gHeard.size(), 1u);
    // Without its hook a only listens, so the second change tests the list exactly as the first
    // one left it.
    Noting(a)->fOnUpdate = nullptr;
    subject->Change(kChange, kProtocol);
    // One entry from the first change and two from the second: a, then late, which was attached
    // after it.
    EXPECT_EQ(gHeard.size(), 3u);
    EXPECT_EQ(gHeard.back().substr(0, 5), "late:");
    Detach(subject.get(), a);
    Detach(subject.get(), late);
}

TEST_F(SubjectsTest, TheSubjectHoldsItsObservers) {
    UID root = db->GetRootUID();
    {
        // The inner block ends the test's own reference to the observer, so from then on only the
        // subject can keep it alive.
        auto a = MakeObserver("a");
        Attach(InterfacePtr<ISubject>(db, root, UseDefaultIID()).get(), a);
    }
    // The caller's reference is gone; the observer still hears.
    InterfacePtr<ISubject>(db, root, UseDefaultIID())->Change(kChange, kProtocol);
    EXPECT_EQ(gHeard.size(), 1u);
    // An observer that throws is cut off at the host's boundary.
    auto thrower = MakeObserver("thrower");
    Noting(thrower)->fOnUpdate = [](ClassID, ISubject*, IPMUnknown*) {
        throw std::runtime_error("observer failed");
    };
    InterfacePtr<ISubject> subject(db, root, UseDefaultIID());
    Attach(subject.get(), thrower);
    // The exception must not come out of Change; it shows up as the global error code checked
    // next.
    subject->Change(kChange, kProtocol);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kHostExceptionError);
    // The error code is global, so leaving it set would carry the failure into whatever runs next.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    Detach(subject.get(), thrower);
    // The first observer goes with the document's root.
}

TEST_F(SubjectsTest, TheObserverBaseNotesWhetherItIsAttached) {
    auto a = MakeObserver("a");
    EXPECT_FALSE(Noting(a)->IsAutoAttached());
    a->AutoAttach();
    EXPECT_TRUE(Noting(a)->IsAutoAttached());
    a->AutoDetach();
    EXPECT_FALSE(Noting(a)->IsAutoAttached());
    // NotingObserver hands its base only the boss, so the interface ID seen here is the base's
    // default.
    EXPECT_EQ(Noting(a)->GetObserverIID(), PMIID{IObserver::kDefaultIID});
}

TEST_F(SubjectsTest, APlaceIsAnnouncedOnTheDocumentRoot) {
    host::testing::TempFolder temp;
    // The two boxes differ in size, so the bounds of the imported image tell which one the place
    // used.
    const auto pdf = host::testing::PDFBytes({0, 0, 300, 200}, {10, 10, 110, 60}, 0, 2);
    const std::string path = temp.MakeFile("doc.pdf", std::string(pdf.begin(), pdf.end()));
    const URI uri(WideString(u"file://" + std::u16string(path.begin(), path.end())));
    InterfacePtr<IPDFPlacePrefs> session(GetExecutionContextSession()->GetWorkspace(), UseDefaultIID());
    InterfacePtr<ISubject> root(db, db->GetRootUID(), UseDefaultIID());
    auto observer = MakeObserver("o");
    // The observer asks for page 2 and the media box, and sees what the place carried.
    std::vector<std::pair<int32, int32>> seen;
    // The changer of both messages carries the place's own preferences. Only the first message
    // changes them; the second merely records, which shows whether the choice lasted through the
    // place.
    Noting(observer)->fOnUpdate = [&](ClassID change, ISubject*, IPMUnknown* changedBy) {
        InterfacePtr<IPDFPlacePrefs> place(changedBy, UseDefaultIID());
        ASSERT_TRUE(place);
        seen.emplace_back(place->GetPageNumber(), place->GetCrop());
        if (change == host::kBeforePlaceMessage) {
            place->SetPageNumber(2);
            place->SetCrop(IPDFPlacePrefs::kCropToMedia);
        }
    };
    Attach(root.get(), observer, host::kPlaceProtocol);
    InterfacePtr<IImportUtils> importer = UtilsBoss::QueryUtils<IImportUtils>();
    int16 kind = 0;
    ASSERT_EQ(importer->ImportFile(db, uri, 0, 0, 0, 0, &kind, nullptr), kSuccess);
    const UID image = InterfacePtr<ILastImport>(db, db->GetRootUID(), UseDefaultIID())->GetItemUID();
    EXPECT_EQ(InterfacePtr<IImageContent>(db, image, UseDefaultIID())->GetContentBounds(),
              (PMRect{0, 0, 300, 200}));
    const std::string before = std::to_string(static_cast<uint32>(host::kBeforePlaceMessage));
    const std::string after = std::to_string(static_cast<uint32>(host::kAfterPlaceMessage));
    EXPECT_EQ(gHeard, (std::vector<std::string>{"o:" + before, "o:" + after}));
    // The before message still sees the starting values, page 1 and crop 0; the after message sees
    // page 2 and kCropToMedia, whose value is 6.
    EXPECT_EQ(seen, (std::vector<std::pair<int32, int32>>{{1, 0}, {2, 6}}));
    EXPECT_EQ(host::testing::BroadcastLog().back().changedByClass, host::kPlaceFileBoss);
    // The session's preferences are the place's starting point only.
    EXPECT_EQ(session->GetPageNumber(), 1);
    EXPECT_EQ(session->GetCrop(), 0);

    // A place that fails is announced and closed too.
    gHeard.clear();
    const URI missing(WideString(u"file://" + std::u16string(path.begin(), path.end()) + u"-missing"));
    // The hook runs here too and asserts that the changer has preferences, so even a place whose
    // file is missing must carry them in both messages.
    EXPECT_EQ(importer->ImportFile(db, missing, 0, 0, 0, 0, &kind, nullptr), -43);
    EXPECT_EQ(gHeard, (std::vector<std::string>{"o:" + before, "o:" + after}));
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    Detach(root.get(), observer, host::kPlaceProtocol);
}

}  // namespace
