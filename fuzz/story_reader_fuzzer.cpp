// Feeds arbitrary story text to the story reader and the parsers, with inline items among it.
// The bytes are UTF-16 units (little-endian); four control units build items instead of text:
// 0x0001 starts an inline text frame whose story is the text up to the matching 0x0002, 0x0003
// starts an inline 2 x 2 table whose first cell holds the plain text up to the matching 0x0002,
// and 0x0004 is an empty inline graphic frame. The reader must answer every story with a tree
// or with one reported error, never a crash, a hang or a leak.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "docmodel/story.h"
#include "foundation/alert_handler.h"
#include "host/document.h"
#include "host/inline_items.h"
#include "host/layout.h"
#include "host/plug_in.h"
#include "host/tables.h"
#include "host/text_model.h"
#include "language/language_run.h"
#include "language/parse_context.h"
#include "language/story_reader.h"
#include "language/xdocument.h"
#include "quiet_alert_handler.h"

namespace {

constexpr char16_t kTextFrame = 0x0001;
constexpr char16_t kEnd = 0x0002;
constexpr char16_t kTable = 0x0003;
constexpr char16_t kGraphicFrame = 0x0004;
// Deeper nesting of frames in the input is read as plain text. Every prototype copy of a frame
// copies the frames inside it, so deep nesting costs time and memory by the square of its depth;
// the parser's bound on nesting is tested on its own.
constexpr int kDeepestFrame = 12;

struct Item {
    int32 position;
    char16_t kind;
    UID story;            // a text frame's story
    std::u16string text;  // a table's first cell
};

class StoryBuilder {
public:
    StoryBuilder(IDataBase* db, const std::u16string& units) : fDataBase(db), fUnits(units) {}

    // The story of the units from fAt up to a kEnd (consumed) or the end.
    UID Build(int depth) {
        std::u16string text;
        std::vector<Item> items;
        while (fAt < fUnits.size()) {
            const char16_t unit = fUnits[fAt++];
            if (unit == kEnd)
                break;
            if (unit == kTextFrame && depth < kDeepestFrame) {
                const auto position = static_cast<int32>(text.size());
                items.push_back({position, kTextFrame, Build(depth + 1), {}});
            } else if (unit == kTable) {
                items.push_back({static_cast<int32>(text.size()), kTable, kInvalidUID, PlainText()});
            } else if (unit == kGraphicFrame) {
                items.push_back({static_cast<int32>(text.size()), kGraphicFrame, kInvalidUID, {}});
            } else {
                text.push_back(unit);
            }
        }
        const UID story = host::NewStory(fDataBase, text);
        // From the last to the first, so that the positions before each stay where they were.
        for (auto item = items.rbegin(); item != items.rend(); ++item)
            Insert(story, *item);
        return story;
    }

private:
    // The units up to a kEnd (consumed), without the control units.
    std::u16string PlainText() {
        std::u16string text;
        while (fAt < fUnits.size() && fUnits[fAt] != kEnd) {
            const char16_t unit = fUnits[fAt++];
            if (unit != kTextFrame && unit != kTable && unit != kGraphicFrame)
                text.push_back(unit);
        }
        ++fAt;
        return text;
    }

    void Insert(UID story, const Item& item) {
        if (item.kind == kTable) {
            const UID table = host::NewTable(fDataBase, story, item.position, 2, 2);
            InterfacePtr<ITableModel> model(fDataBase, table, UseDefaultIID());
            InterfacePtr<ITextModel> text(model ? model->GetTextModelRef() : UIDRef(), UseDefaultIID());
            if (!text)
                return;
            int32 start = 0, length = 0;
            text->GetThreadRangeByID(model->GetCellThread(model->GetGridID(model->GetCellAnchor({0, 0}))),
                                     &start, &length);
            text->Insert(start + length - 1, item.text);
            return;
        }
        const UID frame = host::NewInlineFrame(fDataBase, story, item.position, 20, 10);
        if (item.kind == kTextFrame && frame != kInvalidUID)
            host::AddTextFrame(fDataBase, frame, item.story);
    }

    IDataBase* fDataBase;
    const std::u16string& fUnits;
    std::size_t fAt = 0;
};

}  // namespace

// The document model reaches its plug-in only to place the picture of a missing file, which
// reading a prototype never does.
extern "C" PlugIn* GetPlugIn() { return nullptr; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QuietAlertHandler quiet;
    SetAlertHandler(&quiet);
    std::u16string units;
    for (size_t i = 0; i + 1 < size; i += 2)
        units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    IDataBase* db = host::NewDocument();
    {
        const UID storyUID = StoryBuilder(db, units).Build(0);
        ZqCounted<ZqDocument> document = ZqCounted<ZqDocument>::Adopt(XDocument::Create(db));
        ZqCounted<ZqStory> story = ZqCounted<ZqStory>::Adopt(new ZqStory(document.get(), storyUID));
        const LanguageRun run;
        ParseContext context{};
        if (parseInit(&context) == 0) {
            const int32 status = parseStory(&context, story.get(), 0, story->GetLength());
            if ((status == 0) != (context.root != nullptr))
                __builtin_trap();
        }
        parseFree(&context);
    }
    host::CloseDocument(db);
    return 0;
}
