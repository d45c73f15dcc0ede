#pragma once
// Basic types and the typed IDs of the host's object model.

#include <cstddef>
#include <cstdint>

using int8 = std::int8_t;
using uint8 = std::uint8_t;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;
using bool16 = int16;
using UTF16TextChar = char16_t;
using UTF32TextChar = char32_t;
using textchar = UTF16TextChar;

constexpr bool16 kTrue = 1;
constexpr bool16 kFalse = 0;

// 0 success, 1 failure, 2 cancelled; the host's own codes lie in its block from kHostPrefix.
using ErrorCode = int32;
constexpr ErrorCode kSuccess = 0;
constexpr ErrorCode kFailure = 1;
constexpr ErrorCode kCancel = 2;

// Kinds of ID never mix: a class ID is not an interface ID even when the numbers are equal.
enum class PMIID : uint32 {};
enum class ClassID : uint32 {};
enum class ImplementationID : uint32 {};
enum class ServiceID : uint32 {};
enum class PluginID : uint32 {};
enum class WidgetID : uint32 {};
enum class ActionID : uint32 {};

using UID = uint32;
constexpr UID kInvalidUID = 0;

// The host's own classes, implementations and error codes; clear of Corvel's blocks.
constexpr uint32 kHostPrefix = 0xF00000;
