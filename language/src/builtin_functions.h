#pragma once
// The built-in functions of the language, called with their arguments already evaluated, and
// the file operations they share.

#include <string_view>

#include "foundation/text_encoding.h"
#include "host/ids.h"

class ExecValue;
class URI;
class ZqFile;
struct ParseNode;
struct Symbol;

// The call node (name in b, arguments in c to f, temporary in its symbol) with the values of
// its arguments: 0 with the result, or -1 after a posted message.
int32 execcall(ParseNode* call, ExecValue* arguments, int32 count, ExecValue& result);

// Finds a file named by a path (Windows style too, relative ones in the picture folders in
// turn) or a URL; the URI of what it found. With `download` a URL exists when it downloads
// into the cache, without when it is well formed. A path naming anything but a regular file is
// missing.
bool resolvefile(URI& uri, std::u16string_view name, bool download);
bool execurlexists(const URI& uri, bool download);

// Reads the file into the symbol's value: text in the encoding, line ends as CR and the
// characters that cannot stand in a value dropped, or with encoding 0 its bytes as Base64.
// 0, or a File Manager error: -108 when the value cannot hold it, -36 for a read that failed.
int32 readfilecontents(Symbol* symbol, const ZqFile& file, ZqTextEncoding encoding);

// Whether a code point may stand in a value: not a control but for a few, not a noncharacter,
// not a surrogate.
bool execischaracter(UTF32TextChar codePoint);
