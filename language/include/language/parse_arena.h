#pragma once
// The parse arena: the current run's block arena (language/language_run.h), which holds
// everything the parser makes for one prototype (tokens, texts, nodes, symbols and their
// values). Nothing is freed piece by piece; memfreeall throws the whole arena away when the
// parse context that owns it is freed.
//
// Small requests are carved from zero-filled 4096-byte blocks; a request above 4096 bytes gets
// a zero-filled block of its own. Every allocation is aligned to 8 bytes.

#include <cstddef>

#include "host/ids.h"

constexpr std::size_t kArenaBlockSize = 4096;

// Creates the block table and the first block. 0 on success, -1 when memory runs out.
int32 meminit();

// Zero-filled memory for size bytes, or null. A size of 0x7FFFFFFF or more posts the internal
// error "memalloc".
void* memalloc(std::size_t size);

// Makes room for newSize bytes where oldSize bytes live at memory, keeping their content. The
// pointer comes back unchanged when the old size already suffices; a block of its own is
// reallocated in place; anything else is copied into a fresh allocation (the old space stays
// in the arena). Null when memory runs out.
void* memgrow(void* memory, std::size_t oldSize, std::size_t newSize);

// Frees every block and the table.
void memfreeall();
