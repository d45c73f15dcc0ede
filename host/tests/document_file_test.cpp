/*
 * Checks that a document survives being written to bytes and read back, and that bytes not fit to
 * be read are answered with the right error. A sample document, built in memory with many kinds of
 * objects, is the common input. The damage tests copy its good bytes, change a few at known
 * offsets or at offsets found by walking the records, and write a new checksum where the damage
 * must get past that check. The last tests cover data whose implementation is not registered, and
 * saving and opening real files.
 */
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include "host/document.h"
#include "host/document_file.h"
#include "host/file_manager.h"
#include "host/fonts.h"
#include "host/graphic_attributes.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/object_styles.h"
#include "host/page_items.h"
#include "host/stream_xfer.h"
#include "host/styles.h"
#include "host/tables.h"
#include "host/testing/document_builder.h"
#include "host/testing/temp_folder.h"
#include "host/text_frame_options.h"
#include "host/text_model.h"
#include "host/text_wrap.h"
#include "host/utils_boss.h"

namespace {

using host::testing::DocumentBuilder;

// A document that holds a bit of everything the model keeps.
struct SampleDocument {
    // The order matters: the story has to exist before the frames, table and inline frame that
    // name it, and the image before the matrix and the group that use it. The page item settings
    // come last because they work on the frame stored here.
    SampleDocument() {
        IDataBase* db = doc.GetDataBase();
        doc.AddSpread(2);
        story = doc.AddStory(u"aaaa bbbb cccc dddd\reeee");
        frame = doc.AddTextFrame(story, {0, 0, 60, 30}, 0, 1);
        // This frame continues the same story on the spread with index 1. It adds two columns to
        // the story's frame list where the first frame adds one, which is why the reading test
        // expects three entries there.
        doc.AddTextFrame(story, {0, 100, 130, 130}, 1, 2, 10);
        // The 4 is the text position that owns the table; the reading test asks the owned item
        // strand for the same position.
        table = doc.AddTable(story, 4, 2, 3, 1);
        doc.MergeCells(table, {0, 0, 1, 2});
        doc.SetCellText(table, 1, 2, u"cell");
        image = doc.AddGraphicFrame({300, 300, 400, 350}, true);
        // The rotation is applied first and the translation second. (350, 325) is the centre of
        // the rectangle {300, 300, 400, 350}, so the frame turns 30 degrees about its own centre
        // and stays where it was.
        doc.SetMatrix(image, PMMatrix::Translation(350, 325).After(PMMatrix::Rotation(30)));
        group = doc.AddGroup({image, doc.AddGraphicFrame({0, 500, 10, 510})});
        InterfacePtr<IDocument> document(db, db->GetRootUID(), UseDefaultIID());
        document->SetName(PMString("Sample"));
        InterfacePtr<ITextThreadsDisplay>(document->GetDocWorkSpace(), UseDefaultIID())
            ->SetShowTextThreads(kTrue);
        doc.AddInlineFrame(story, 10, 10, 10);
        InterfacePtr<IDocumentFontList> fonts(document->GetDocWorkSpace(), UseDefaultIID());
        fonts->FindFamily(PMString("Minion Pro"), PMString("Regular"), kTrue);
        // Together with the family above this makes two entries in the font list, one present and
        // one missing, so both states of the missing flag pass through the file.
        fonts->FindOrAddFamily(PMString("Calibri"));  // a missing font
        AddPageItemSettings(db);
    }

    // A line, an object style with what it controls, a frame's own graphic attributes, wrap,
    // insets and further options.
    void AddPageItemSettings(IDataBase* db) {
        // The box of this line has its centre at (50, 25). Its geometry is kept relative to that
        // centre, so the end point (90, 40) is later read back as (40, 15).
        line = doc.AddLine({10, 10}, {90, 40});
        const UID style = host::NewStyle(db, host::StyleKind::kObject, u"Style");
        InterfacePtr<IObjectStyleCategories>(db, style, UseDefaultIID())
            ->SetCategoryControlled(host::kStrokeCategory, kTrue);
        TextFrameOptions options;
        // Only the left inset is marked as defined, so the record carries a set of defined fields
        // next to the values themselves.
        options.defined = TextFrameOptions::kLeftInset;
        options.insets = {3, 0, 0, 0};
        InterfacePtr<ITextFrameOptionsData>(db, style, UseDefaultIID())->SetOptions(options);
        InterfacePtr<IObjectStyleRef>(db, frame, UseDefaultIID())->SetObjectStyleUID(style);
        InterfacePtr<IGraphicAttributeUtils> utils = UtilsBoss::QueryUtils<IGraphicAttributeUtils>();
        InterfacePtr<IGraphicAttribute> weight(utils->CreateRealAttribute(host::kStrokeWeightAttr, 2.5));
        InterfacePtr<IGraphicAttributes>(db, frame, UseDefaultIID())->SetAttribute(weight.get(), kTrue);
        StandOff standOff;
        standOff.mode = 6;
        standOff.margins[2] = 4;
        InterfacePtr<IStandOffData>(db, frame, UseDefaultIID())->Set(standOff);
        // Insets and text options belong to the text frame object, which has a UID of its own
        // apart from the graphic frame that holds it.
        const UID textFrame = InterfacePtr<IGraphicFrameData>(db, frame, UseDefaultIID())->GetTextFrameUID();
        // Four different values, so that a side read into the wrong place would change the bytes
        // when the document is written again.
        InterfacePtr<ITextInset>(db, textFrame, UseDefaultIID())->SetInset({1, 2, 3, 4});
        InterfacePtr<ITextOptionsData>(db, textFrame, UseDefaultIID())->Set({1.5, 2.5, 3, 2, 1});
    }

    DocumentBuilder doc;
    // UIDs are kept by the file format, so the same numbers find the matching objects in a
    // database read back from this document's bytes.
    UID story, frame, table, image, group, line;
};

// Writes the low byte first, whatever the byte order of the machine: 0x00FFFFFF becomes FF FF FF
// 00. The caller has to make sure that four bytes exist from the given offset on.
void PutU32(std::vector<uint8>& bytes, std::size_t at, uint32 value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8>(value >> (8 * i));
}

uint32 GetU32(const std::vector<uint8>& bytes, std::size_t at) {
    // The lower three bytes fit an int after their shift. The top byte is made unsigned first,
    // because a value of 0x80 or more shifted by 24 would not fit a signed int.
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
           (static_cast<uint32>(bytes[at + 3]) << 24);
}

// Where the data of each implementation lies in a document file's bytes.
struct StoredData {
    // The implementation's ID as stored in the file, used to tell the kinds of record apart.
    uint32 impl;
    // Offset of the first data byte, just after the ID and the length; the record's two-byte
    // version stands there.
    std::size_t at;
    uint32 length;
};

// Walks the file without checking any bounds, so it must be given undamaged bytes from
// WriteDocumentBytes. The records come back in file order, and the same ID appears again for each
// object that has that implementation.
std::vector<StoredData> FindStoredData(const std::vector<uint8>& bytes) {
    std::vector<StoredData> found;
    // The object count is at offset 20 and the first object follows at 24. The words at 12 and 16,
    // which the damage cases overwrite, hold the root's UID and the next UID.
    const uint32 objects = GetU32(bytes, 20);
    std::size_t at = 24;
    for (uint32 n = 0; n < objects; ++n) {
        // An object starts with ten bytes, the last two of which count its implementations. For
        // the first object that puts the first implementation's ID at 34, its length at 38 and its
        // data at 42.
        const auto implementations = static_cast<uint16>(bytes[at + 8] | (bytes[at + 9] << 8));
        at += 10;
        for (uint16 i = 0; i < implementations; ++i) {
            const uint32 length = GetU32(bytes, at + 4);
            found.push_back({GetU32(bytes, at), at + 8, length});
            // Eight bytes of ID and length, then the data. The length does not include those eight
            // bytes.
            at += 8 + length;
        }
    }
    return found;
}

// Damages the bytes before the checksum, then writes a matching checksum, so that only the
// damage itself is left to find.
template <class Damage>
void Reseal(std::vector<uint8>& bytes, Damage damage) {
    // The old checksum is taken off first, so the damage function sees only the bytes that the
    // checksum covers. Offsets from the front stay valid, and the function may also change the
    // size.
    bytes.resize(bytes.size() - 4);
    damage(bytes);
    // The inner call gives zlib's starting value, and the outer one runs over what is left after
    // the damage.
    const auto crc =
        static_cast<uint32>(crc32(crc32(0L, Z_NULL, 0), bytes.data(), static_cast<uInt>(bytes.size())));
    bytes.resize(bytes.size() + 4);
    PutU32(bytes, bytes.size() - 4, crc);
}

std::unique_ptr<IDataBase> Read(const std::vector<uint8>& bytes, ErrorCode* error) {
    return host::ReadDocumentBytes(bytes.data(), bytes.size(), error);
}

TEST(DocumentFile, KeepsEverythingTheModelHolds) {
    SampleDocument sample;
    const std::vector<uint8> bytes = host::WriteDocumentBytes(sample.doc.GetDataBase());
    EXPECT_EQ(host::WriteDocumentBytes(sample.doc.GetDataBase()), bytes);
    // Starts with a value other than kSuccess, so the check below shows that the reader really
    // sets it.
    ErrorCode error = -1;
    std::unique_ptr<IDataBase> db = Read(bytes, &error);
    ASSERT_TRUE(db) << error;
    EXPECT_EQ(error, kSuccess);
    EXPECT_FALSE(db->IsModified());
    // Writing the reread document must give the same bytes again. This also covers settings that
    // have no check of their own below, such as the wrap, the insets and the stroke weight.
    EXPECT_EQ(host::WriteDocumentBytes(db.get()), bytes);

    EXPECT_EQ(InterfacePtr<IPageList>(db.get(), db->GetRootUID(), UseDefaultIID())->GetPageCount(), 3);
    InterfacePtr<IDocument> document(db.get(), db->GetRootUID(), UseDefaultIID());
    EXPECT_EQ(document->GetName().View(), u"Sample");
    EXPECT_TRUE(InterfacePtr<ITextThreadsDisplay>(document->GetDocWorkSpace(), UseDefaultIID())
                    ->GetShowTextThreads());
    // The font list, a missing family with the name it keeps among them.
    InterfacePtr<IDocumentFontList> fonts(document->GetDocWorkSpace(), UseDefaultIID());
    ASSERT_EQ(fonts->GetFamilyCount(), 2);
    for (const auto& [index, name, missing] : {std::tuple{0, u"Minion Pro", false}, {1, u"Calibri", true}}) {
        InterfacePtr<IFontFamily> family(db.get(), fonts->GetNthFamilyUID(index), UseDefaultIID());
        EXPECT_EQ(family->GetFamilyName().View(), name);
        EXPECT_EQ(bool(family->IsMissing()), missing);
    }
    InterfacePtr<ITextModel> text(db.get(), sample.story, UseDefaultIID());
    InterfacePtr<ITextModel> original(sample.doc.GetDataBase(), sample.story, UseDefaultIID());
    // The length asked for is larger than the story; the model answers the text up to its end.
    EXPECT_EQ(text->GetText(0, 1000), original->GetText(0, 1000));
    // Composition is made again, the same.
    InterfacePtr<IFrameList> frames(db.get(), sample.story, UseDefaultIID());
    InterfacePtr<IFrameList> originalFrames(sample.doc.GetDataBase(), sample.story, UseDefaultIID());
    ASSERT_EQ(frames->GetFrameCount(), 3);
    for (int32 i = 0; i < 3; ++i) {
        InterfacePtr<ITextFrameColumn> a(db.get(), frames->GetNthFrameUID(i), UseDefaultIID());
        InterfacePtr<ITextFrameColumn> b(sample.doc.GetDataBase(), originalFrames->GetNthFrameUID(i),
                                         UseDefaultIID());
        EXPECT_EQ(a->TextStart(), b->TextStart());
        EXPECT_EQ(a->TextSpan(), b->TextSpan());
    }
    InterfacePtr<ITableModel> table(db.get(), sample.table, UseDefaultIID());
    EXPECT_EQ(table->GetCellArea({0, 0}), (GridArea{0, 0, 1, 2}));
    EXPECT_EQ(InterfacePtr<IOwnedItemStrand>(db.get(), sample.story, UseDefaultIID())->GetOwnedUID(4),
              sample.table);
    EXPECT_EQ(host::InnerBoundsInSpread(UIDRef(db.get(), sample.image)),
              host::InnerBoundsInSpread(UIDRef(sample.doc.GetDataBase(), sample.image)));
    // The next UID travels with the file, so numbering goes on in the reread document where it
    // would have gone on in the original.
    EXPECT_EQ(db->GetNextUID(), sample.doc.GetDataBase()->GetNextUID());
    InterfacePtr<IPathGeometry> line(db.get(), sample.line, UseDefaultIID());
    EXPECT_EQ(line->GetShape(), IPathGeometry::kLine);
    EXPECT_EQ(line->GetAnchorPoint(1), (PMPoint{40, 15}));
}

TEST(DocumentFile, AnswersAnErrorForDamagedOrForeignBytes) {
    SampleDocument sample;
    const std::vector<uint8> good = host::WriteDocumentBytes(sample.doc.GetDataBase());
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8>&)> damage;
        ErrorCode expected;
    };
    ErrorCode error0 = kSuccess;
    // The first cases leave the checksum alone. "newer" is among them and still expects the
    // too-new error, so the version has to be judged before the checksum. The cases that call
    // Reseal pass the checksum and reach the checks of the contents behind it.
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }, kNotADocumentError},
        {"foreign", [](auto& b) { b[0] = 'P'; }, kNotADocumentError},
        {"newer", [](auto& b) { b[8] = 2; }, kDocumentTooNewError},
        {"checksum", [](auto& b) { b[b.size() / 2] ^= 1; }, kDocumentDamagedError},
        {"truncated", [](auto& b) { b.resize(b.size() - 9); }, kDocumentDamagedError},
        {"header only", [](auto& b) { b.resize(12); }, kDocumentDamagedError},
        {"version 0", [](auto& b) { Reseal(b, [](auto& d) { d[8] = 0; }); }, kDocumentDamagedError},
        {"count beyond the bytes", [](auto& b) { Reseal(b, [](auto& d) { PutU32(d, 20, 0xFFFFFFFF); }); },
         kDocumentDamagedError},
        {"root not among the objects", [](auto& b) { Reseal(b, [](auto& d) { PutU32(d, 12, 9999); }); },
         kDocumentDamagedError},
        {"UIDs past the next UID", [](auto& b) { Reseal(b, [](auto& d) { PutU32(d, 16, 2); }); },
         kDocumentDamagedError},
        {"length beyond the bytes", [](auto& b) { Reseal(b, [](auto& d) { PutU32(d, 38, 0x00FFFFFF); }); },
         kDocumentDamagedError},
        // The root's first implementation one byte short: its reading runs past its bytes.
        {"implementation reads past its bytes",
         [](auto& b) {
             Reseal(b, [](auto& d) {
                 // Offset 38 holds the length of the first record, whose data starts at 42.
                 // Lowering the length and erasing the last data byte together keeps the following
                 // records in step, so the only thing wrong is that this record is one byte too
                 // short for its reader.
                 const uint32 length = GetU32(d, 38);
                 PutU32(d, 38, length - 1);
                 d.erase(d.begin() + 42 + length - 1);
             });
         },
         kDocumentDamagedError},
    };
    // The undamaged bytes must be readable, or the cases below would prove nothing about the
    // damage.
    ASSERT_TRUE(host::ReadDocumentBytes(good.data(), good.size(), &error0));
    for (const Case& c : cases) {
        std::vector<uint8> bytes = good;
        c.damage(bytes);
        ErrorCode error = kSuccess;
        EXPECT_FALSE(Read(bytes, &error)) << c.what;
        EXPECT_EQ(error, c.expected) << c.what;
    }
}

// Each record starts with its format version: a version above the reader's makes the document
// one of a newer program, a version below 1 is damage. Every kind of record in the sample.
TEST(DocumentFile, ChecksTheVersionOfEveryRecord) {
    SampleDocument sample;
    const std::vector<uint8> good = host::WriteDocumentBytes(sample.doc.GetDataBase());
    struct Case {
        const char* what;
        int16 (*version)(int16 written);
        ErrorCode expected;
    };
    const Case cases[] = {
        {"newer", [](int16 written) { return static_cast<int16>(written + 1); }, kDocumentTooNewError},
        {"0", [](int16) { return int16{0}; }, kDocumentDamagedError},
        {"negative", [](int16) { return int16{-1}; }, kDocumentDamagedError},
    };
    std::set<uint32> kinds;
    for (const StoredData& data : FindStoredData(good)) {
        // Many objects share an implementation, and each case reads the whole document again, so
        // one record of each kind is enough.
        if (!kinds.insert(data.impl).second)
            continue;
        for (const Case& c : cases) {
            std::vector<uint8> bytes = good;
            Reseal(bytes, [&](auto& d) {
                // The version is a signed 16-bit number, low byte first. It goes back through
                // uint16 so that -1 is stored as FF FF.
                const auto written = static_cast<int16>(d[data.at] | (d[data.at + 1] << 8));
                const auto version = static_cast<uint16>(c.version(written));
                d[data.at] = static_cast<uint8>(version);
                d[data.at + 1] = static_cast<uint8>(version >> 8);
            });
            ErrorCode error = kSuccess;
            EXPECT_FALSE(Read(bytes, &error)) << std::hex << data.impl << " " << c.what;
            EXPECT_EQ(error, c.expected) << std::hex << data.impl << " " << c.what;
        }
    }
}

// Two words of a record set to a huge number (a count and the number it is checked against, a
// length, an index), anywhere in every kind of record in the sample: the document is answered
// as damaged or read, never with an allocation that its bytes do not carry.
TEST(DocumentFile, BoundsEveryCountByTheBytesLeft) {
    SampleDocument sample;
    const std::vector<uint8> good = host::WriteDocumentBytes(sample.doc.GetDataBase());
    std::set<uint32> kinds;
    for (const StoredData& data : FindStoredData(good)) {
        if (!kinds.insert(data.impl).second)
            continue;
        // Every value in a record takes a multiple of two bytes.
        for (std::size_t at = data.at; at + 8 <= data.at + data.length; at += 2) {
            std::vector<uint8> bytes = good;
            Reseal(bytes, [&](auto& d) {
                // 0x7FFFFFF0 is still positive as an int32, so a check for negative counts does
                // not catch it. At offset 0 it also covers the version, whose bytes become F0 FF,
                // which is -16 and therefore damage and not a newer version.
                PutU32(d, at, 0x7FFFFFF0);
                PutU32(d, at + 4, 0x7FFFFFF0);
            });
            ErrorCode error = kFailure;
            const bool read = Read(bytes, &error) != nullptr;
            // The error has to agree with the result: kSuccess with a document, damage without
            // one. The starting value kFailure fits neither.
            EXPECT_TRUE(read ? error == kSuccess : error == kDocumentDamagedError)
                << error << " for " << std::hex << data.impl << " at " << std::dec << at - data.at;
        }
    }
}

// A file whose strand holds a run count and a story length both far beyond its 1,984 bytes.
TEST(DocumentFile, AnswersDamageForACountItsBytesCannotHold) {
    std::ifstream file(DOCUMENT_FILE_CORPUS "/strand_count.hdoc", std::ios::binary);
    // Braces still choose the constructor that takes two iterators, because a stream iterator
    // cannot turn into a byte.
    const std::vector<uint8> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // A file that is absent would give an empty vector and a different error, so the size is
    // checked before the reading.
    ASSERT_EQ(bytes.size(), 1984u);
    ErrorCode error = kSuccess;
    EXPECT_FALSE(Read(bytes, &error));
    EXPECT_EQ(error, kDocumentDamagedError);
}

// Data of an implementation that a plug-in added to the document root.
class Counter : public CPMUnknown<IPMUnknown> {
public:
    using CPMUnknown::CPMUnknown;
    // One function serves both directions: it writes the value when the stream writes and fills it
    // when the stream reads. The value is passed over when XferVersion answers 0.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) != 0)
            XferInt32(stream, value);
    }
    int32 value = 0;
};

constexpr ImplementationID kCounterImpl{0x7A0101};
constexpr PMIID kCounterIID{0x7A0001};
const ImplementationInfo kCounterImplementations[] = {
    {kCounterImpl, &host::MakeImplementation<Counter>, &host::ReadWriteImplementation<Counter>}};
// Adds the counter's interface to the document's root class, so a document made or read while this
// is registered has a Counter on its root.
const AddIn kCounterAddIns[] = {{host::kDocBoss, {{kCounterIID, kCounterImpl}}}};

TEST(DocumentFile, KeepsDataOfUnknownImplementationsUnchanged) {
    ASSERT_TRUE(host::RegisterImplementations(kCounterImplementations));
    ASSERT_TRUE(host::RegisterAddIns(kCounterAddIns));
    DocumentBuilder doc;
    IDataBase* db = doc.GetDataBase();
    InterfacePtr<IPMUnknown> counter(db, db->GetRootUID(), kCounterIID);
    static_cast<Counter*>(counter.get())->value = 42;
    counter.reset();
    const std::vector<uint8> bytes = host::WriteDocumentBytes(db);

    // Without the plug-in its data is kept as it was read and written back unchanged.
    host::UnregisterAddIns(kCounterAddIns);
    host::UnregisterImplementations(kCounterImplementations);
    ErrorCode error = kFailure;
    std::unique_ptr<IDataBase> without = Read(bytes, &error);
    ASSERT_TRUE(without);
    // Equal bytes mean that the record was carried along unread, in its old place and with its old
    // length.
    EXPECT_EQ(host::WriteDocumentBytes(without.get()), bytes);

    ASSERT_TRUE(host::RegisterImplementations(kCounterImplementations));
    ASSERT_TRUE(host::RegisterAddIns(kCounterAddIns));
    std::unique_ptr<IDataBase> with = Read(bytes, &error);
    ASSERT_TRUE(with);
    // The bytes read here equal those written without the plug-in, so finding 42 shows that the
    // value also outlives a pass through a program that does not know it.
    InterfacePtr<IPMUnknown> reread(with.get(), with->GetRootUID(), kCounterIID);
    EXPECT_EQ(static_cast<Counter*>(reread.get())->value, 42);
}

TEST(DocumentFile, SavesAndOpensFiles) {
    host::testing::TempFolder folder;
    SampleDocument sample;
    const std::string path = folder.Path("sample.hdoc");
    const IDFile file = host::testing::FileAtPath(path);
    // A successful save also clears the modified state and gives the database its file, as the
    // next two checks show.
    ASSERT_EQ(host::SaveDocument(sample.doc.GetDataBase(), file), kSuccess);
    EXPECT_FALSE(sample.doc.GetDataBase()->IsModified());
    ASSERT_NE(sample.doc.GetDataBase()->GetSysFile(), nullptr);
    ErrorCode error = kFailure;
    IDataBase* opened = host::OpenDocument(file, &error);
    ASSERT_NE(opened, nullptr) << error;
    EXPECT_EQ(*opened->GetSysFile(), file);
    // The sample counts as open as well, so there are two. The failed attempts below must leave
    // this number as it is.
    EXPECT_EQ(host::GetOpenDocumentCount(), 2);
    EXPECT_EQ(host::WriteDocumentBytes(opened), host::WriteDocumentBytes(sample.doc.GetDataBase()));

    const std::string missing = folder.Path("missing.hdoc");
    EXPECT_EQ(host::OpenDocument(host::testing::FileAtPath(missing), &error), nullptr);
    EXPECT_EQ(error, fnfErr);
    EXPECT_EQ(host::GetOpenDocumentCount(), 2);

    // What is not a regular file is refused at once: a FIFO would wait for a writer for ever.
    const std::string pipe = folder.Path("pipe.hdoc");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The folder takes the same path as the FIFO: it exists, so the answer is that it is not a
    // file and not that nothing was found.
    for (const std::string& item : {pipe, folder.Root()}) {
        error = kSuccess;
        EXPECT_EQ(
            host::OpenDocument(
                IDFile(adobe::afl::APath(adobe::afl::AString(std::u16string(item.begin(), item.end())))),
                &error),
            nullptr);
        EXPECT_EQ(error, notAFileErr) << item;
    }
    EXPECT_EQ(host::GetOpenDocumentCount(), 2);
}

}  // namespace
