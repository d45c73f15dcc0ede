// The core never deletes a caller's agent or progress object through these interfaces, and the
// interfaces give it no way to: no destructor slot, and a destructor only the implementer's own
// class may call.

#include <type_traits>

#include "engine/import_callbacks.h"

namespace {

template <class I>
constexpr bool kCannotBeDeletedThrough =
    std::is_abstract_v<I> && !std::is_destructible_v<I> && !std::has_virtual_destructor_v<I>;

static_assert(kCannotBeDeletedThrough<IDataImportAgent>);
static_assert(kCannotBeDeletedThrough<IDataImportProgress>);
static_assert(kCannotBeDeletedThrough<IHeadersUpdateProgress>);
static_assert(kCannotBeDeletedThrough<ICorvelExcelOptions>);

}  // namespace
