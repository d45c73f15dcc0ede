// Frame content: pictures and text imported from bytes, the placeholder for a missing picture,
// and the accessors of a frame's content, text, label and the document's file.

#include <string>
#include <string_view>

#include "docmodel/story.h"
#include "foundation/zq_file.h"
#include "host/application.h"
#include "host/document.h"
#include "host/document_file_record.h"
#include "host/error_utils.h"
#include "host/import_providers.h"
#include "host/item_labels.h"
#include "host/layout.h"
#include "host/links.h"
#include "host/object_model.h"
#include "host/pdf_place_prefs.h"
#include "host/picture_import.h"
#include "host/plug_in.h"
#include "host/pm_stream.h"
#include "host/services.h"
#include "host/session.h"
#include "host/tables.h"
#include "host/testing/command_journal.h"
#include "host/testing/object_model.h"
#include "host/testing/picture_bytes.h"
#include "host/testing/temp_folder.h"
#include "host/text_container.h"
#include "host/text_model.h"
#include "host/text_utils.h"
#include "page_item_fixture.h"

namespace {

using host::testing::CommandJournal;
using host::testing::JournalEntry;

// The view borrows the string's buffer, so with a temporary such as a returned label it may be
// used only within the same expression.
std::u16string_view View(const U16String& text) { return {text.data(), text.size()}; }

int32 Length(const std::vector<uint8>& bytes) { return static_cast<int32>(bytes.size()); }

IDFile FileAt(const std::string& path) { return host::testing::FileAtPath(path); }

// Messages are compared with the host's own text for the code, so the tests do not depend on its
// wording.
std::u16string HostText(ErrorCode code) { return std::u16string(ErrorUtils::PMGetErrorString(code).View()); }

// Adds an empty frame and lookups that read the database through its interfaces, so that the tests
// check what is stored and not just what the page item answers.
struct FrameContentFixture : PageItemFixture {
    // 200 wide and 100 high with the inner origin at the centre, which puts the inner top-left at
    // (-100, -50).
    UID frame = doc.AddGraphicFrame({100, 100, 300, 200});

    InterfacePtr<IHierarchy> Hierarchy(UID uid) const {
        return InterfacePtr<IHierarchy>(Db(), uid, UseDefaultIID());
    }
    // Answers kInvalidUID for no child and for several alike, so a valid result also proves that
    // an import left exactly one item in the frame.
    UID OnlyChild(UID uid) const {
        InterfacePtr<IHierarchy> hierarchy = Hierarchy(uid);
        return hierarchy->GetChildCount() == 1 ? hierarchy->GetChildUID(0) : kInvalidUID;
    }
    // These bounds are in the picture's own space. Where it lies in the frame, and at what scale,
    // is in its matrix alone.
    PMRect ContentBounds(UID image) const {
        return InterfacePtr<IImageContent>(Db(), image, UseDefaultIID())->GetContentBounds();
    }
    PMMatrix Matrix(UID item) const {
        return InterfacePtr<ITransform>(Db(), item, UseDefaultIID())->GetInnerToParentMatrix();
    }
    // Text imports pass through a story of their own; comparing this count before and after shows
    // whether that story was removed.
    int32 StoryCount() const {
        return InterfacePtr<IStoryList>(Db(), Db()->GetRootUID(), UseDefaultIID())->GetStoryCount();
    }
    // The total length includes the closing carriage return, which is why the expected texts end
    // in \r.
    std::u16string StoryText(UID story) const {
        InterfacePtr<ITextModel> model(Db(), story, UseDefaultIID());
        return model->GetText(0, model->TotalLength());
    }
};

// Pictures.

TEST_F(FrameContentFixture, APictureGoesIntoAnEmptyFrameAtItsTopLeftWithItsSizeInPoints) {
    struct Case {
        const char* name;
        std::vector<uint8> bytes;
        PMRect bounds;
    };
    // The second PDF box runs from (10, 10) to (110, 60), which gives 100 x 50. The bounds start
    // at zero, so the box's offset on the page drops out.
    const Case cases[] = {
        {"PNG", host::testing::PNGBytes(40, 30), {0, 0, 40, 30}},
        {"JPEG", host::testing::JPEGBytes(640, 480), {0, 0, 640, 480}},
        // The PDF place preferences crop to the art box at first, which is the crop box here.
        {"PDF", host::testing::PDFBytes({0, 0, 200, 100}, {10, 10, 110, 60}), {0, 0, 100, 50}},
    };
    for (const Case& c : cases) {
        // Each case gets a frame of its own, so every import starts from an empty one.
        ZqPageItem item = Item(doc.AddGraphicFrame({100, 100, 300, 200}));
        // Cleared after the frame is made, so that the entries read below come from the import
        // alone.
        CommandJournal().Clear();
        U16String message;
        ASSERT_EQ(item.ImportPicture(c.bytes.data(), Length(c.bytes), &message), 0) << c.name;
        EXPECT_TRUE(message.empty());
        const UID image = OnlyChild(item.GetUID());
        ASSERT_NE(image, kInvalidUID) << c.name;
        EXPECT_EQ(ContentBounds(image), c.bounds) << c.name;
        // The same offset holds for the 640 x 480 JPEG, which is larger than the frame: an import
        // neither scales nor centres.
        EXPECT_EQ(Matrix(image), PMMatrix::Translation(-100, -50)) << c.name;  // the frame's inner top-left
        EXPECT_EQ(item.GetContentUID(), image);
        EXPECT_EQ(item.GetKind(), kGraphicFrameKind);
        std::vector<ClassID> commands;
        // The journal records more than commands, hence the filter. Each command has to run inside
        // the one sequence named here, with no other around it.
        for (const JournalEntry& entry : CommandJournal().Entries()) {
            if (entry.kind == JournalEntry::kCommand) {
                commands.push_back(entry.cls);
                EXPECT_EQ(entry.sequences, std::vector<std::string>{"Import Picture"});
            }
        }
        EXPECT_EQ(commands, (std::vector<ClassID>{host::kImportItemCmdBoss, host::kImportStreamCmdBoss}));
        // The fill is given the application's context stamp.
        EXPECT_NE(CommandJournal().Entries()[2].description.find("stamp=1"), std::string::npos);
    }
}

TEST_F(FrameContentFixture, APictureReplacesWhatAFrameHeld) {
    const UID filled = doc.AddGraphicFrame({0, 0, 50, 50}, true);
    // The frame was made with a picture in it; its UID is kept to check below that the item itself
    // is deleted and not merely detached.
    const UID old = OnlyChild(filled);
    const auto png = host::testing::PNGBytes(10, 20);
    ASSERT_EQ(Item(filled).ImportPicture(png.data(), Length(png), nullptr), 0);
    EXPECT_FALSE(Db()->IsValidUID(old));
    const UID image = OnlyChild(filled);
    ASSERT_NE(image, kInvalidUID);
    EXPECT_EQ(ContentBounds(image), (PMRect{0, 0, 10, 20}));

    // A text frame's text frame goes; its story stays, without frames.
    const UID story = doc.AddStory(u"text");
    const UID textFrame = doc.AddTextFrame(story, {0, 100, 100, 200});
    ASSERT_EQ(Item(textFrame).ImportPicture(png.data(), Length(png), nullptr), 0);
    // The item is made anew here, so the kind comes from the frame as it stands after the import.
    EXPECT_EQ(Item(textFrame).GetKind(), kGraphicFrameKind);
    EXPECT_TRUE(Db()->IsValidUID(story));
    EXPECT_EQ(InterfacePtr<IFrameList>(Db(), story, UseDefaultIID())->GetFrameCount(), 0);
}

TEST_F(FrameContentFixture, ThePDFPlacePreferencesChooseThePageAndItsBox) {
    // Two pages, each turned by 90. The 200 x 100 media box therefore comes out as 100 x 200; the
    // inner box would have given 50 x 100.
    const auto pdf = host::testing::PDFBytes({0, 0, 200, 100}, {10, 10, 110, 60}, 90, 2);
    // The preferences belong to the session's workspace and not to the document, so the import is
    // not handed them and reads them from there.
    InterfacePtr<IPDFPlacePrefs> prefs(GetExecutionContextSession()->GetWorkspace(), UseDefaultIID());
    prefs->SetCrop(IPDFPlacePrefs::kCropToMedia);
    prefs->SetPageNumber(2);
    ASSERT_EQ(Item(frame).ImportPicture(pdf.data(), Length(pdf), nullptr), 0);
    EXPECT_EQ(ContentBounds(OnlyChild(frame)), (PMRect{0, 0, 100, 200}));  // turned a quarter
    // The file has two pages. Asking for a third fails with the same code as bytes that are no
    // picture.
    prefs->SetPageNumber(3);
    U16String message;
    EXPECT_EQ(Item(frame).ImportPicture(pdf.data(), Length(pdf), &message), kUnknownFileKindError);
}

TEST_F(FrameContentFixture, FailedPictureImportsReportTheHostsTextAndLeaveNoItem) {
    const std::vector<uint8> text{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'};
    const auto png = host::testing::PNGBytes(4, 4);
    struct Case {
        const char* name;
        const uint8* bytes;
        int32 length;
        int32 status;
    };
    // A null pointer with a length and a good pointer with length zero share one code, distinct
    // from that for bytes which are there but cannot be read.
    const Case cases[] = {
        {"no bytes", nullptr, 10, 29442},
        {"zero bytes", png.data(), 0, 29442},
        {"unreadable bytes", text.data(), Length(text), kUnknownFileKindError},
        {"a cut header", png.data(), 20, kUnknownFileKindError},
    };
    for (const Case& c : cases) {
        // A new message for each case, because one that already holds text would keep it and hide
        // the text of the next failure.
        U16String message;
        EXPECT_EQ(Item(frame).ImportPicture(c.bytes, c.length, &message), c.status) << c.name;
        EXPECT_EQ(View(message), HostText(c.status)) << c.name;
        EXPECT_EQ(Hierarchy(frame)->GetChildCount(), 0) << c.name;
        // The host's error code is global and stops later commands while it is set, so a failed
        // import has to clear it after taking its text.
        EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess) << c.name;
    }
    // A message that holds text already keeps it; none at all is fine.
    U16String message(u"earlier");
    EXPECT_EQ(Item(frame).ImportPicture(text.data(), Length(text), &message), kUnknownFileKindError);
    EXPECT_EQ(View(message), u"earlier");
    EXPECT_EQ(Item(frame).ImportPicture(text.data(), Length(text), nullptr), kUnknownFileKindError);
    // The text that came with the host's error is taken first.
    host::testing::FailCommand(host::kImportItemCmdBoss, 1234);
    // Emptied first, or the text from above would be kept and the new one never seen.
    message.clear();
    EXPECT_EQ(Item(frame).ImportPicture(png.data(), Length(png), &message), 1234);
    EXPECT_EQ(View(message), u"Error 1234");
}

TEST_F(FrameContentFixture, WithoutCommandsAPictureImportAnswers259) {
    const auto png = host::testing::PNGBytes(4, 4);
    // Only the stream command cannot be made. The import needs the item command too, so the frame
    // must come out empty even though that one is available.
    host::testing::FailCommandCreation(host::kImportStreamCmdBoss);
    U16String message;
    EXPECT_EQ(Item(frame).ImportPicture(png.data(), Length(png), &message), 259);
    EXPECT_EQ(View(message), HostText(259));
    EXPECT_EQ(Hierarchy(frame)->GetChildCount(), 0);
}

// Text.

struct TextImportFixture : FrameContentFixture {
    // Has to stand before textFrame, whose initialiser uses it.
    UID story = doc.AddStory(u"old text");
    UID textFrame = doc.AddTextFrame(story, {0, 0, 300, 300});

    // Without a target the text goes into the fixture's text frame. For a cell, target is the
    // table's UID and cell picks the cell in it. Pointer and length are passed on, so a NUL inside
    // the text reaches the import.
    int32 Import(std::string_view text, U16String* message = nullptr, UID target = kInvalidUID,
                 GridID cell = kInvalidGridID) {
        return Item(target == kInvalidUID ? textFrame : target, cell)
            .ImportText(reinterpret_cast<const uint8*>(text.data()), static_cast<int32>(text.size()),
                        message);
    }
};

TEST_F(TextImportFixture, TextReplacesTheFramesTextAndTheImportedStoryGoes) {
    const int32 stories = StoryCount();
    CommandJournal().Clear();
    // The byte order mark is dropped, and both \r\n and a lone \n become a single \r.
    ASSERT_EQ(Import("\xEF\xBB\xBFnew\r\nlines\nhere"), 0);
    EXPECT_EQ(StoryText(story), u"new\rlines\rhere\r");
    EXPECT_EQ(StoryCount(), stories);
    // The text is read into a new story and moved over from there in one command; the unchanged
    // story count above shows that the new story is gone again.
    EXPECT_EQ(CommandJournal().Count(host::kMoveStoryTextCmdBoss), 1);
    EXPECT_EQ(CommandJournal().Entries().front().nameKey, "Import Text");

    // An empty frame text is the range (start, start).
    const UID empty = doc.AddStory(u"");
    const UID emptyFrame = doc.AddTextFrame(empty, {0, 400, 100, 500});
    ASSERT_EQ(Import("x", nullptr, emptyFrame), 0);
    EXPECT_EQ(StoryText(empty), u"x\r");
}

TEST_F(TextImportFixture, TextGoesIntoATextCell) {
    // The table sits at position 3 of "old text", with two rows and two columns.
    const UID table = doc.AddTable(story, 3, 2, 2);
    doc.SetCellText(table, 1, 0, u"cell");
    InterfacePtr<ITableModel> model(Db(), table, UseDefaultIID());
    const GridID cell = model->GetGridID({1, 0});
    // The page item names the table, and only the grid ID makes it a cell.
    ASSERT_EQ(Import("new", nullptr, table, cell), 0);
    InterfacePtr<ITextContainer> text(Item(table, cell).QueryTextModel());
    int32 start = 0;
    // Answers the length and writes the start. Both count within the whole story, so the cell's
    // text can be read from the story's own model.
    const int32 length = text->GetTextRange(&start);
    EXPECT_EQ(InterfacePtr<ITextModel>(Db(), story, UseDefaultIID())->GetText(start, length), u"new\r");
    // These ten characters are the story's main text, with the table's anchor character after
    // "old"; importing into the cell must leave them alone. The space after \x16 also ends the
    // escape.
    EXPECT_EQ(StoryText(story).substr(0, 10), u"old\x16 text\r");

    // A graphic cell holds no text.
    doc.SetCellContent(table, 0, 1, host::kGraphicCellContentBoss);
    U16String message;
    EXPECT_EQ(Import("new", &message, table, model->GetGridID({0, 1})), 29448);
    EXPECT_EQ(View(message), HostText(29448));
}

// A provider of text whose confidence and outcome a test sets, and that marks its story.
struct ProviderSetting {
    // Zero means the provider cannot import the stream, so with the defaults a test provider stays
    // out of the choice.
    int32 confidence = 0;
    bool makeStoryThenFail = false;
};
// Globals, because the host makes the providers itself and a test has no object to set; each
// provider type reaches its own through a template argument.
ProviderSetting gFirst;
ProviderSetting gSecond;

// Each pair of arguments makes a separate type, so two providers can be registered whose stories
// tell which one ran.
template <ProviderSetting* kSetting, char16_t kMark>
class TestTextProvider final : public CPMUnknown<IImportProvider> {
public:
    using CPMUnknown::CPMUnknown;
    int32 CountFileTypes() const override { return 0; }
    uint32 GetFileType(int32) const override { return 0; }
    PMFlavor GetFormat() const override { return kPMTextFlavor; }
    int32 SelectFormat(const IFormatType*) const override { return -1; }
    // Answers the set confidence without reading the stream, so the choice does not depend on the
    // bytes imported.
    int32 CanImportThisStream(IPMStream*) const override { return kSetting->confidence; }
    // The story is made before any failure is set, which leaves the caller with a story to clean
    // up in both cases.
    ErrorCode ImportThis(IDataBase* db, IPMStream*, int32, UIDRef* story, const UIDRef&, int32,
                         int32) override {
        *story = UIDRef(db, host::NewStory(db, std::u16string(1, kMark)));
        if (kSetting->makeStoryThenFail)
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
        return ErrorUtils::PMGetGlobalErrorCode();
    }
};

constexpr ClassID kFirstProvider{0x7D0101};
constexpr ClassID kSecondProvider{0x7D0102};

struct TextProviderFixture : TextImportFixture {
    // The settings outlive a test, so they are reset here before the next one sets its own.
    TextProviderFixture() {
        gFirst = {};
        gSecond = {};
        static const ImplementationInfo kImplementations[] = {
            {ImplementationID{0x7D0101}, &host::MakeImplementation<TestTextProvider<&gFirst, u'1'>>},
            {ImplementationID{0x7D0102}, &host::MakeImplementation<TestTextProvider<&gSecond, u'2'>>},
        };
        static const ClassDescription kClasses[] = {
            {kFirstProvider, ClassID{}, {{PMIID{IImportProvider::kDefaultIID}, ImplementationID{0x7D0101}}}},
            {kSecondProvider, ClassID{}, {{PMIID{IImportProvider::kDefaultIID}, ImplementationID{0x7D0102}}}},
        };
        host::RegisterImplementations(kImplementations);
        host::RegisterClasses(kClasses);
        GetExecutionContextSession();  // the host's own providers come first
        // The order of these two calls decides ties: at equal confidence the provider that marks
        // its story '1' is taken.
        host::RegisterServiceProvider(host::kTextImportService, kFirstProvider);
        host::RegisterServiceProvider(host::kTextImportService, kSecondProvider);
    }
};

TEST_F(TextProviderFixture, TheFirstOfTheMostConfidentProvidersImports) {
    struct Case {
        int32 first;
        int32 second;
        std::u16string text;
    };
    // 60 against 70 picks the later provider, so confidence comes before order; order counts only
    // when the figures are equal, as with 70 and 70.
    const Case cases[] = {
        {70, 70, u"1\r"},   {60, 70, u"2\r"},
        {70, 60, u"1\r"},   {0, 0, u"abc\r"},  // the host's plain-text provider
        {50, 50, u"abc\r"},                    // the plain-text provider came first and is as sure
    };
    for (const Case& c : cases) {
        gFirst.confidence = c.first;
        gSecond.confidence = c.second;
        ASSERT_EQ(Import("abc"), 0);
        EXPECT_EQ(StoryText(story), c.text) << c.first << " " << c.second;
    }
}

TEST_F(TextProviderFixture, WithoutAConfidentProviderNothingIsImported) {
    // The length is given because a plain literal would end at the NUL.
    const std::string binary("a\0b", 3);  // the plain-text provider refuses a NUL
    U16String message;
    // Both test providers have confidence 0 here, so once the plain-text provider refuses, none is
    // left.
    EXPECT_EQ(Import(binary, &message), 29441);
    EXPECT_EQ(View(message), HostText(29441));
    EXPECT_EQ(StoryText(story), u"old text\r");
}

TEST_F(TextProviderFixture, AFailedTextImportLeavesNoStory) {
    const int32 stories = StoryCount();
    // The provider makes a story and then fails, so the import has to delete a story it got along
    // with an error.
    gFirst = {90, true};
    U16String message;
    EXPECT_EQ(Import("abc", &message), kFailure);
    EXPECT_EQ(View(message), HostText(kFailure));
    EXPECT_EQ(StoryCount(), stories);
    EXPECT_EQ(StoryText(story), u"old text\r");
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);

    // Now the provider succeeds and moving the text fails, one step later; the imported story must
    // go here too.
    gFirst = {90, false};
    host::testing::FailCommand(host::kMoveStoryTextCmdBoss, 4321);
    message.clear();
    EXPECT_EQ(Import("abc", &message), 4321);
    EXPECT_EQ(View(message), u"Error 4321");
    EXPECT_EQ(StoryCount(), stories);

    // The fault set above would otherwise still be in force, and 4321 could come back in place of
    // 259.
    host::testing::ClearFaults();
    host::testing::FailCommandCreation(host::kMoveStoryTextCmdBoss);
    EXPECT_EQ(Import("abc", &message), 259);
    EXPECT_EQ(StoryCount(), stories);
    EXPECT_EQ(StoryText(story), u"old text\r");
}

TEST_F(FrameContentFixture, TextImportsNeedAFramesTextAndBytes) {
    U16String message;
    EXPECT_EQ(Item(frame).ImportText(reinterpret_cast<const uint8*>("x"), 1, &message), 29448);
    EXPECT_EQ(View(message), HostText(29448));
    message.clear();
    // The frame still holds no text, yet the answer is 259 and not 29448: missing bytes are
    // noticed before the frame is looked at.
    EXPECT_EQ(Item(frame).ImportText(nullptr, 1, &message), 259);
    EXPECT_EQ(View(message), HostText(259));
}

// The placeholder for a missing picture.

struct ProxyFixture : FrameContentFixture {
    // The placeholder picture is a resource of the plug-in, so the plug-in must be loaded before
    // anything is placed; without it placing fails, as the last proxy test shows.
    ProxyFixture() { GetPlugIn()->Load(nullptr); }
    ~ProxyFixture() override { GetPlugIn()->Unload(); }

    // The default type gives the link's resource the provider name "PNG"; type 0 leaves that name
    // empty.
    bool Place(std::u16string_view path, IZqPictureProxyCallback* callback = nullptr,
               uint32 type = 0x504E4766) {
        return Item(frame).PlaceMissingPictureProxy(15600, path.data(), static_cast<int32>(path.size()), type,
                                                    callback);
    }
    // Goes from the item to its link and from there to the link's resource. An item without a link
    // leads to kInvalidUID and so to a null resource, which URIOf reports as "none".
    InterfacePtr<ILinkResource> ResourceOf(UID item) const {
        InterfacePtr<ILinkManager> links(Db(), Db()->GetRootUID(), UseDefaultIID());
        InterfacePtr<ILink> link(Db(), links->FindLinkOfItem(item), UseDefaultIID());
        return InterfacePtr<ILinkResource>(Db(), link ? link->GetResourceUID() : kInvalidUID,
                                           UseDefaultIID());
    }
    std::string URIOf(UID item) const {
        InterfacePtr<ILinkResource> resource = ResourceOf(item);
        return resource ? resource->GetURI().GetURI() : std::string("none");
    }
};

TEST_F(ProxyFixture, ThePlaceholderIsFittedIntoTheFrameAndLinkedToTheMissingFile) {
    host::testing::TempFolder temp;
    // Gives the document a file, whose folder is the base for the relative path placed below. The
    // picture itself is never created.
    Db()->SetSysFile(FileAt(temp.Path("book.hdoc")));
    CommandJournal().Clear();
    ASSERT_TRUE(Place(u"pictures/cover.png"));
    const UID image = OnlyChild(frame);
    ASSERT_NE(image, kInvalidUID);
    EXPECT_EQ(ContentBounds(image), (PMRect{0, 0, 120, 90}));
    // 120 x 90 into 200 x 100: scaled by 10/9 and centred.
    const PMReal scale = 100.0 / 90.0;
    // The height limits the scale: 100 / 90 is less than 200 / 120. The placeholder's centre (60,
    // 45) lands on the frame's inner origin, so the offsets are about -66.7 and -50, and some 33
    // points stay free on each side.
    EXPECT_EQ(Matrix(image), PMMatrix(scale, 0, 0, scale, -60 * scale, -45 * scale));
    EXPECT_EQ(CommandJournal().Count(host::kFitContentPropCmdBoss), 1);
    EXPECT_EQ(CommandJournal().Entries().front().nameKey, "Place Missing Picture Proxy");
    EXPECT_EQ(URIOf(image), "file://" + temp.Path("pictures/cover.png"));
    EXPECT_EQ(std::string(ResourceOf(image)->GetProviderName().GetUTF8String()), "PNG");

    // The document's file record names the document's file first; a second placeholder of the
    // same file shares its resource.
    const std::string other = temp.MakeFolder("other");
    // The database keeps its old file, so a link into the other folder proves that the record is
    // asked first.
    InterfacePtr<IDocumentFileRecord>(Db(), Db()->GetRootUID(), UseDefaultIID())
        ->SetFile(FileAt(other + "/book.hdoc"));
    ASSERT_TRUE(Place(u"pictures/cover.png"));
    EXPECT_EQ(URIOf(OnlyChild(frame)), "file://" + other + "/pictures/cover.png");
    // Spells out the path that the relative one has just been resolved to, so both must end in the
    // same resource.
    const std::string absolute = other + "/pictures/cover.png";
    ASSERT_TRUE(Place(std::u16string(absolute.begin(), absolute.end())));
    InterfacePtr<ILinkManager> links(Db(), Db()->GetRootUID(), UseDefaultIID());
    // One resource for each folder. The first stays although its link is gone.
    EXPECT_EQ(links->GetResourceCount(), 2);
    EXPECT_EQ(links->GetLinkCount(), 1);  // the replaced placeholders' links went with them
}

TEST_F(ProxyFixture, WithoutADocumentFileARelativePathHasNoBase) {
    ASSERT_TRUE(Place(u"cover.png", nullptr, 0));
    EXPECT_EQ(URIOf(OnlyChild(frame)), "file://cover.png");
    EXPECT_TRUE(ResourceOf(OnlyChild(frame))->GetProviderName().IsEmpty());  // no provider for type 0
    // A web address names no file: the resource takes its local-file form.
    ASSERT_TRUE(Place(u"http://example.com/pics/a.png"));
    EXPECT_EQ(URIOf(OnlyChild(frame)), "file:/example.com/pics/a.png");
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
}

struct RecordingCallback : IZqPictureProxyCallback {
    // Keeps what it is told and fits nothing, so the placeholder stays as the import left it.
    void PlacedPictureProxy(const ZqPageItem& placed, int32 fitted) override {
        frames.push_back(placed.GetUID());
        values.push_back(fitted);
    }
    std::vector<UID> frames;
    std::vector<int32> values;
};

TEST_F(ProxyFixture, ACallbackFitsThePlaceholderItself) {
    RecordingCallback callback;
    CommandJournal().Clear();
    ASSERT_TRUE(Place(u"/a.png", &callback));
    // The callback is handed the frame and not the placeholder, which it has to find as the
    // frame's content.
    EXPECT_EQ(callback.frames, std::vector<UID>{frame});
    EXPECT_EQ(callback.values, std::vector<int32>{0});
    EXPECT_EQ(CommandJournal().Count(host::kFitContentPropCmdBoss), 0);
    // Top-left and unscaled, just as after a plain picture import.
    EXPECT_EQ(Matrix(OnlyChild(frame)), PMMatrix::Translation(-100, -50));
}

// Fitting options that say the frame fits its content itself.
class FittingFrames final : public CPMUnknown<IFrameFittingUtils> {
public:
    using CPMUnknown::CPMUnknown;
    // Answers true only when asked with applied 1, the value that ApplyFittingOptions returns
    // below. Of the output parameters only kind is written.
    bool16 GetFittingOptions(const UIDList&, int32*, PMReal*, int32* kind, bool16*,
                             int32 applied) const override {
        *kind = 3;
        return applied == 1 ? kTrue : kFalse;
    }
    ErrorCode SetFittingOptions(const UIDList&, int32, const PMReal*, int32, bool16, int32) const override {
        return kFailure;
    }
    int32 ApplyFittingOptions(const UIDList&, int32) const override { return 1; }
};

TEST_F(ProxyFixture, FramesWithFittingOptionsAreNotFittedAgain) {
    static const ImplementationInfo kFake[] = {
        {ImplementationID{0x7D0201}, &host::MakeImplementation<FittingFrames>}};
    ASSERT_TRUE(host::RegisterImplementations(kFake));
    // Has to happen before placing, which then gets the fake in place of the host's fitting
    // utility.
    host::testing::ReplaceUtility(PMIID{IFrameFittingUtils::kDefaultIID}, ImplementationID{0x7D0201});
    CommandJournal().Clear();
    ASSERT_TRUE(Place(u"/a.png"));
    // No callback is passed either, so the frame's own options alone keep the fit command from
    // running.
    EXPECT_EQ(CommandJournal().Count(host::kFitContentPropCmdBoss), 0);
}

TEST_F(ProxyFixture, AMissingResourceOrFailedImportPlacesNothing) {
    const std::u16string_view path = u"/a.png";
    // There is no resource 1, so this fails before the host is given a picture to import. The 6 is
    // the length of the path.
    EXPECT_FALSE(Item(frame).PlaceMissingPictureProxy(1, path.data(), 6, 0, nullptr));
    host::testing::FailCommand(host::kImportStreamCmdBoss, 77);
    EXPECT_FALSE(Place(path));
    EXPECT_EQ(Hierarchy(frame)->GetChildCount(), 0);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    GetPlugIn()->Unload();
    // The import fault is lifted so that the last failure can come only from the unloaded plug-in.
    // The fixture's destructor unloads it once more, so Unload has to bear a second call.
    host::testing::ClearFaults();
    EXPECT_FALSE(Place(path));
}

// Accessors.

TEST_F(FrameContentFixture, ContentHoldersTextFramesAndLabels) {
    const UID filled = doc.AddGraphicFrame({0, 0, 50, 50}, true);
    EXPECT_EQ(Item(filled).GetContentUID(), OnlyChild(filled));
    // An empty frame is its own content holder, so callers get a valid UID whether or not
    // something has been placed.
    EXPECT_EQ(Item(frame).GetContentUID(), frame);
    // A frame without text answers null for both the text frame and the text; that is no error.
    EXPECT_EQ(InterfacePtr<IMultiColumnTextFrame>(Item(frame).QueryTextFrame()).get(), nullptr);
    EXPECT_EQ(InterfacePtr<ITextContainer>(Item(frame).QueryTextModel()).get(), nullptr);

    const UID story = doc.AddStory(u"abc");
    const UID textFrame = doc.AddTextFrame(story, {0, 100, 100, 200});
    InterfacePtr<IMultiColumnTextFrame> columns(Item(textFrame).QueryTextFrame());
    ASSERT_TRUE(columns);
    EXPECT_EQ(columns->GetTextModelRef(), UIDRef(Db(), story));
    InterfacePtr<ITextContainer> text(Item(textFrame).QueryTextModel());
    ASSERT_TRUE(text);
    // Starts at -1 so that the 0 checked below must have been written by the call.
    int32 start = -1;
    // Three letters and the closing return.
    EXPECT_EQ(text->GetTextRange(&start), 4);
    EXPECT_EQ(start, 0);

    EXPECT_TRUE(Item(frame).GetLabel().empty());
    InterfacePtr<ILabelText>(Db(), frame, UseDefaultIID())->SetLabel(PMString("price tag"));
    EXPECT_EQ(View(Item(frame).GetLabel()), u"price tag");
    // An item whose UID is invalid has an empty label too, so the label can be read without
    // checking the item first.
    EXPECT_TRUE(Item(kInvalidUID).GetLabel().empty());
}

TEST_F(FrameContentFixture, ACellsContentHolderIsItsContentObjectOrThePictureInIt) {
    const UID story = doc.AddStory(u"x");
    const UID table = doc.AddTable(story, 0, 1, 2);
    doc.SetCellContent(table, 0, 1, host::kGraphicCellContentBoss);
    InterfacePtr<ITableModel> model(Db(), table, UseDefaultIID());
    // Both items are made once and asked again after the imports, so the content has to be looked
    // up at each call and not remembered.
    const ZqPageItem textCell = Item(table, model->GetGridID({0, 0}));
    const ZqPageItem graphicCell = Item(table, model->GetGridID({0, 1}));
    EXPECT_EQ(textCell.GetContentUID(), model->GetCellContentUID({0, 0}));
    const UID content = model->GetCellContentUID({0, 1});
    // While the graphic cell is empty its content object is the answer; once a picture is in it,
    // the picture is.
    EXPECT_EQ(graphicCell.GetContentUID(), content);

    const auto png = host::testing::PNGBytes(8, 8);
    ASSERT_EQ(graphicCell.ImportPicture(png.data(), Length(png), nullptr), 0);
    const UID picture = OnlyChild(content);
    ASSERT_NE(picture, kInvalidUID);
    EXPECT_EQ(graphicCell.GetContentUID(), picture);
    // Another picture replaces it.
    ASSERT_EQ(graphicCell.ImportPicture(png.data(), Length(png), nullptr), 0);
    // The first picture is deleted from the database, so a UID kept from before the second import
    // is no longer valid.
    EXPECT_FALSE(Db()->IsValidUID(picture));
    EXPECT_NE(OnlyChild(content), kInvalidUID);
}

TEST_F(FrameContentFixture, TheDocumentsFileIsItsRecordsElseItsDatabases) {
    host::testing::TempFolder temp;
    ZqFile file;
    // With neither a record nor a database file there is nothing to answer, and the call says so
    // by returning false.
    EXPECT_FALSE(document->GetDocumentFile(file));
    const IDFile saved = FileAt(temp.Path("saved.hdoc"));
    Db()->SetSysFile(saved);
    ASSERT_TRUE(document->GetDocumentFile(file));
    IDFile got;
    ASSERT_TRUE(file.GetIDFile(got));
    EXPECT_EQ(got, saved);
    const IDFile recorded = FileAt(temp.Path("recorded.hdoc"));
    InterfacePtr<IDocumentFileRecord>(Db(), Db()->GetRootUID(), UseDefaultIID())->SetFile(recorded);
    // The database still has the saved file, so this shows that the record takes precedence and
    // not merely that it fills a gap.
    ASSERT_TRUE(document->GetDocumentFile(file));
    ASSERT_TRUE(file.GetIDFile(got));
    EXPECT_EQ(got, recorded);
}

}  // namespace
