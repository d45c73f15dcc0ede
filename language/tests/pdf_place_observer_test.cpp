/*
 * Checks the observer that overrides the page and crop of a PDF place while that place is being
 * made. PlaceOptionsDriver fills the observer's object and attaches it to the document root; a
 * before-message then makes it put the asked-for values into the place, and the matching
 * after-message puts the user's own back. The tests send those messages by broadcast from the
 * root, by direct Update calls, and through a real import, where a second observer records what
 * the place carries at each message.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/place_options.h"
#include "host/command_data.h"
#include "host/error_utils.h"
#include "host/object_model.h"
#include "host/pdf_place_prefs.h"
#include "host/picture_import.h"
#include "host/placing.h"
#include "host/plug_in.h"
#include "host/session.h"
#include "host/subject.h"
#include "host/testing/broadcast_log.h"
#include "host/testing/document_builder.h"
#include "host/testing/picture_bytes.h"
#include "host/testing/temp_folder.h"
#include "host/uri.h"
#include "host/utils_boss.h"
#include "place_options_driver.h"

namespace {

using PageAndCrop = std::pair<int32, int32>;

// Notes the page and crop each place carries when it hears of it.
class PlaceRecorder final : public CObserver {
public:
    explicit PlaceRecorder(Boss* boss) : CObserver(boss) {}
    // Objects without IPDFPlacePrefs are skipped. The values are copied at the moment of the
    // message, because the place is changed again by the after-message.
    void Update(ClassID change, ISubject*, PMIID, IPMUnknown* changedBy) override {
        InterfacePtr<IPDFPlacePrefs> place(changedBy, UseDefaultIID());
        if (place)
            seen.push_back({static_cast<uint32>(change), {place->GetPageNumber(), place->GetCrop()}});
    }
    std::vector<std::pair<uint32, PageAndCrop>> seen;
};

constexpr ClassID kRecorderBoss{0x7E2201};
constexpr ImplementationID kRecorderImpl{0x7E2301};
const ImplementationInfo kRecorderImplementations[] = {
    {kRecorderImpl, &host::MakeImplementation<PlaceRecorder>}};
// The boss lists IObserver as its single interface, so it serves as a recorder and also as a
// changed object without place preferences.
const ClassDescription kRecorderClasses[] = {
    {kRecorderBoss, ClassID{}, {{PMIID{IObserver::kDefaultIID}, kRecorderImpl}}}};

struct PDFPlaceObserverTest : ::testing::Test {
    // Runs before each test, so loading and both registrations have to answer true when repeated
    // in one process.
    void SetUp() override {
        ASSERT_TRUE(GetPlugIn()->Load(nullptr));
        ASSERT_TRUE(host::RegisterImplementations(kRecorderImplementations));
        ASSERT_TRUE(host::RegisterClasses(kRecorderClasses));
    }

    // A place as the host's place path makes it, carrying the user's page 5 and the trim box.
    static InterfacePtr<IPDFPlacePrefs> MakePlace() {
        // No test asks for page 5, and HostCrop never yields the trim box, so a value that is
        // still 5 or trim was not forced.
        InterfacePtr<IPDFPlacePrefs> place = CreateObject2<IPDFPlacePrefs>(host::kPlaceFileBoss);
        place->SetPageNumber(5);
        place->SetCrop(IPDFPlacePrefs::kCropToTrim);
        return place;
    }
    static PageAndCrop Of(const IPDFPlacePrefs* place) { return {place->GetPageNumber(), place->GetCrop()}; }

    // builder must stay ahead of db, whose initializer calls it; members are initialized in the
    // order of declaration.
    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
};

TEST_F(PDFPlaceObserverTest, ForcesOnlyWhatItsFlagsSayAndGivesItBack) {
    struct Case {
        int32 page, crop;       // as the prototype gives them
        PageAndCrop forced;     // what the place carries between the messages
        ClassID before, after;  // the message pair
    };
    // Page 0 and crop 0 mean that the value is not forced: {2, 0} gives page 2 and keeps trim, {0,
    // 1} keeps page 5 and gives the media box. Both message pairs are covered, two cases each.
    const Case cases[] = {
        {2, 0, {2, IPDFPlacePrefs::kCropToTrim}, host::kBeforePlaceMessage, host::kAfterPlaceMessage},
        {0, 1, {5, IPDFPlacePrefs::kCropToMedia}, host::kBeforePlaceMessage, host::kAfterPlaceMessage},
        {3, 2, {3, IPDFPlacePrefs::kCropToPDF}, host::kBeforePlaceMessage2, host::kAfterPlaceMessage2},
        {7, 3, {7, IPDFPlacePrefs::kCropToArt}, host::kBeforePlaceMessage2, host::kAfterPlaceMessage2},
    };
    for (const Case& c : cases) {
        PlaceOptionsDriver driver(db);
        driver.BeginPlacePicture(c.page, c.crop);
        ASSERT_TRUE(driver.IsAttached());
        InterfacePtr<ISubject> root(db, db->GetRootUID(), UseDefaultIID());
        auto place = MakePlace();
        // The driver set the root as the observer's target, so a broadcast from the root on the
        // place protocol reaches it.
        root->Change(c.before, host::kPlaceProtocol, place.get());
        EXPECT_EQ(Of(place.get()), c.forced) << c.page << " " << c.crop;
        root->Change(c.after, host::kPlaceProtocol, place.get());
        EXPECT_EQ(Of(place.get()), (PageAndCrop{5, IPDFPlacePrefs::kCropToTrim})) << c.page << " " << c.crop;
        // Detached, it changes nothing.
        driver.EndPlacePicture();
        root->Change(c.before, host::kPlaceProtocol, place.get());
        EXPECT_EQ(Of(place.get()), (PageAndCrop{5, IPDFPlacePrefs::kCropToTrim}));
    }
}

TEST_F(PDFPlaceObserverTest, NothingToForceAttachesNothing) {
    PlaceOptionsDriver driver(db);
    driver.BeginPlacePicture(0, 0);
    EXPECT_FALSE(driver.IsAttached());
    auto place = MakePlace();
    InterfacePtr<ISubject>(db, db->GetRootUID(), UseDefaultIID())
        ->Change(host::kBeforePlaceMessage, host::kPlaceProtocol, place.get());
    EXPECT_EQ(Of(place.get()), (PageAndCrop{5, IPDFPlacePrefs::kCropToTrim}));
    // Zero observers told shows that nothing was attached, which unchanged values alone would not:
    // an attached observer with both flags false could leave them too.
    EXPECT_EQ(host::testing::BroadcastLog().back().observersTold, 0);
}

TEST_F(PDFPlaceObserverTest, UnmatchedAndRepeatedMessages) {
    PlaceOptionsDriver driver(db);
    driver.BeginPlacePicture(4, 1);
    InterfacePtr<IObserver> observer(driver.GetObserver(), UseDefaultIID());
    InterfacePtr<ISubject> root(db, db->GetRootUID(), UseDefaultIID());
    auto place = MakePlace();
    const PageAndCrop user{5, IPDFPlacePrefs::kCropToTrim};

    // An after-message without a before-message changes nothing.
    observer->Update(host::kAfterPlaceMessage, root.get(), host::kPlaceProtocol, place.get());
    EXPECT_EQ(Of(place.get()), user);
    // Two before-messages: the user's settings are what comes back.
    observer->Update(host::kBeforePlaceMessage, root.get(), host::kPlaceProtocol, place.get());
    // Had the second message saved the place again, it would have saved the forced page 4 and
    // media box, and the after-message below would bring those back in place of 5 and trim.
    observer->Update(host::kBeforePlaceMessage, root.get(), host::kPlaceProtocol, place.get());
    EXPECT_EQ(Of(place.get()), (PageAndCrop{4, IPDFPlacePrefs::kCropToMedia}));
    // Other changes, and changes by objects without PDF place preferences, are passed over.
    observer->Update(ClassID{4103}, root.get(), host::kPlaceProtocol, place.get());
    InterfacePtr<IObserver> plain = CreateObject2<IObserver>(kRecorderBoss);
    observer->Update(host::kAfterPlaceMessage, root.get(), host::kPlaceProtocol, nullptr);
    observer->Update(host::kAfterPlaceMessage, root.get(), host::kPlaceProtocol, plain.get());
    EXPECT_EQ(Of(place.get()), (PageAndCrop{4, IPDFPlacePrefs::kCropToMedia}));
    observer->Update(host::kAfterPlaceMessage, root.get(), host::kPlaceProtocol, place.get());
    EXPECT_EQ(Of(place.get()), user);
    // The flags were cleared: a second after-message leaves a changed place alone.
    place->SetPageNumber(9);
    // A flag still set would write page 5 over the 9.
    observer->Update(host::kAfterPlaceMessage, root.get(), host::kPlaceProtocol, place.get());
    EXPECT_EQ(place->GetPageNumber(), 9);
}

TEST_F(PDFPlaceObserverTest, APlacedPDFTakesThePrototypesPageAndCropAndTheUsersStay) {
    host::testing::TempFolder temp;
    // The second box runs from 10,10 to 110,60, so a place cropped to it is 100 wide and 50 high;
    // the first box would give 300 by 200.
    const auto bytes = host::testing::PDFBytes({0, 0, 300, 200}, {10, 10, 110, 60}, 0, 3);
    const std::string path = temp.MakeFile("doc.pdf", std::string(bytes.begin(), bytes.end()));
    const URI uri(WideString(u"file://" + std::u16string(path.begin(), path.end())));
    InterfacePtr<IPDFPlacePrefs> user(GetExecutionContextSession()->GetWorkspace(), UseDefaultIID());
    user->SetPageNumber(2);
    user->SetCrop(IPDFPlacePrefs::kCropToTrim);

    // The exec agent's observer attaches first; a recorder after it sees what the place carries.
    PlaceOptionsDriver driver(db);
    driver.BeginPlacePicture(3, 2);
    InterfacePtr<IObserver> recorder = CreateObject2<IObserver>(kRecorderBoss);
    InterfacePtr<ISubject> root(db, db->GetRootUID(), UseDefaultIID());
    // Attachment order matters: told before the driver's observer, the recorder would see page 2
    // at the before-message and page 3 at the after-message.
    root->AttachObserver(recorder.get(), host::kPlaceProtocol, PMIID{IObserver::kDefaultIID});
    int16 kind = 0;
    ASSERT_EQ(UtilsBoss::QueryUtils<IImportUtils>()->ImportFile(db, uri, 0, 0, 0, 0, &kind, nullptr),
              kSuccess);
    driver.EndPlacePicture();
    root->DetachObserver(recorder.get(), host::kPlaceProtocol, PMIID{IObserver::kDefaultIID});

    // The cast holds because kRecorderBoss is registered with PlaceRecorder as its IObserver.
    const auto& seen = static_cast<PlaceRecorder*>(recorder.get())->seen;
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].second, (PageAndCrop{3, IPDFPlacePrefs::kCropToPDF}));
    EXPECT_EQ(seen[1].second, (PageAndCrop{2, IPDFPlacePrefs::kCropToTrim}));
    // The crop box was placed, and the user's preferences are as they were.
    const UID image = InterfacePtr<ILastImport>(db, db->GetRootUID(), UseDefaultIID())->GetItemUID();
    EXPECT_EQ(InterfacePtr<IImageContent>(db, image, UseDefaultIID())->GetContentBounds(),
              (PMRect{0, 0, 100, 50}));
    EXPECT_EQ(Of(user.get()), (PageAndCrop{2, IPDFPlacePrefs::kCropToTrim}));
}

}  // namespace
