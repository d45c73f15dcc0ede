#pragma once
// One call of a built-in function as the functions of the built-in table see it, and those
// functions. Each answers 0 with the result set, or -1 after a posted message; the table has
// checked the number of arguments before.

#include <unicode/unistr.h>

#include <algorithm>
#include <optional>
#include <string_view>

#include "foundation/u16_string.h"
#include "host/ids.h"
#include "language/evaluation.h"
#include "language/exec_error.h"
#include "language/name_table.h"
#include "language/parse_context.h"

// One call: its node, its temporary, its arguments and its result.
class BuiltinCall {
public:
    BuiltinCall(ParseNode* node, ExecValue* arguments, int32 count, ExecValue& result)
        : fNode(node), fArguments(arguments), fCount(count), fResult(result) {}

    const Symbol* Function() const { return fNode->CalledName()->symbol; }
    std::u16string_view Name() const {
        const Symbol* name = Function();
        return {name->Name(), static_cast<std::size_t>(name->nameLength)};
    }
    ParseNode* Node() const { return fNode; }
    int32 Count() const { return fCount; }
    std::u16string_view Argument(int32 n) const { return fArguments[n].View(); }
    ExecValue& Result() { return fResult; }

    // The argument as an integer, the error posted when it is none.
    std::optional<int64> Integer(int32 n) const { return execinteger(Argument(n), true); }

    // Room for `count` units in the temporary; error 44 with the function's name when it cannot
    // grow.
    UTF16TextChar* Reserve(int64 count) {
        Symbol* temporary = fNode->symbol;
        if (!temporary || !namegrowvalue(temporary, std::max<int64>(count, 1))) {
            execerror(kExecResultTooLong, Name());
            return nullptr;
        }
        return temporary->value;
    }
    // The first `count` units of the temporary are the result.
    int32 Finish(int64 count) {
        Symbol* temporary = fNode->symbol;
        temporary->valueLength = count;
        fResult.Set({temporary->value, static_cast<std::size_t>(count)});
        return 0;
    }
    // The units copied into the temporary are the result.
    int32 Store(std::u16string_view units) {
        UTF16TextChar* room = Reserve(static_cast<int64>(units.size()));
        if (!room)
            return -1;
        std::copy(units.begin(), units.end(), room);
        return Finish(static_cast<int64>(units.size()));
    }
    int32 StoreUnicode(const icu::UnicodeString& text) {
        return Store(std::u16string_view(text.getBuffer(), static_cast<std::size_t>(text.length())));
    }
    int32 StoreString(const U16String& text) { return Store(std::u16string_view(text.data(), text.size())); }

private:
    ParseNode* fNode;
    ExecValue* fArguments;
    int32 fCount;
    ExecValue& fResult;
};

int32 BuiltinLength(BuiltinCall& call);
int32 BuiltinRecordNumber(BuiltinCall& call);
int32 BuiltinOffset(BuiltinCall& call);
int32 BuiltinPageInfo(BuiltinCall& call);
// upcase, downcase and wordcase, by the function's kind.
int32 BuiltinChangeCase(BuiltinCall& call);
int32 BuiltinTrim(BuiltinCall& call);
int32 BuiltinDec2Frac(BuiltinCall& call);
int32 BuiltinFileExists(BuiltinCall& call);
int32 BuiltinNumToChar(BuiltinCall& call);
int32 BuiltinCharToNum(BuiltinCall& call);
int32 BuiltinFileContents(BuiltinCall& call);
int32 BuiltinNumber(BuiltinCall& call);
int32 BuiltinFieldValue(BuiltinCall& call);
int32 BuiltinFieldIndex(BuiltinCall& call);
// boxinfo and frameinfo.
int32 BuiltinFrameInfo(BuiltinCall& call);
int32 BuiltinFileInfo(BuiltinCall& call);
// format and fmt.
int32 BuiltinFormat(BuiltinCall& call);
// Three arguments replace a text, four a range of units.
int32 BuiltinReplace(BuiltinCall& call);
int32 BuiltinReplaceAll(BuiltinCall& call);
