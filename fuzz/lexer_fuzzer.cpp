// Feeds arbitrary UTF-16 (pairs of bytes, little-endian) to the lexer as the code of a
// prototype: a return or a closing guillemet ends a block and the next one starts at once.
// The lexer must answer every input with tokens or a reported error.

#include <cstddef>
#include <cstdint>

#include "foundation/alert_handler.h"
#include "host/plug_in.h"
#include "language/language_run.h"
#include "language/lexer.h"
#include "language/name_table.h"
#include "language/parse_arena.h"
#include "language/parse_context.h"
#include "language/token_code.h"

namespace {

// Keeps the reported errors from piling up in the host's alert recorder.
class QuietAlertHandler final : public CZqAlertHandler {
public:
    int32 ShowError(const AlertText&) override { return -1; }
};

int32 LexUnits(const uint8_t* data, size_t size, ParseContext* context) {
    lexreset();
    for (size_t i = 0; i + 1 < size; i += 2) {
        const auto position = static_cast<int32>(i / 2);
        const int32 unit = data[i] | (data[i + 1] << 8);
        if (unit != 0x0D && unit != 0xBB) {
            if (lexchar(unit, position, context) != 0)
                return -1;
            continue;
        }
        if (lexendblock(position, context) != 0 || !parseAddToken(context, kTokenEndOfBlock, position, 1))
            return -1;
        lexreset();
    }
    return lexendblock(static_cast<int32>(size / 2), context);
}

}  // namespace

// The language's run holds the run's output, whose pictures reach the plug-in; lexing never
// makes one.
extern "C" PlugIn* GetPlugIn() { return nullptr; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QuietAlertHandler quiet;
    SetAlertHandler(&quiet);
    const LanguageRun run;
    if (meminit() != 0)
        return 0;
    nameinit();
    ParseContext context{};
    if (lexkeywords() == 0)
        LexUnits(data, size, &context);
    lexfree();
    namefree();
    memfreeall();
    return 0;
}
