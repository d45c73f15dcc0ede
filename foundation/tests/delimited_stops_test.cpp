#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "foundation/delimited_stops.h"

namespace {

// The contents of comma-separated text with a double quote: plain content stops at the comma,
// quoted content at the quote, both at everything outside printable ASCII.
ZqDelimitedStops CommaAndQuote(const std::string& alsoStops = {}) {
    bool plain[128] = {};
    bool quoted[128] = {};
    for (int32 c = 32; c < 127; ++c) {
        plain[c] = c != ',' && alsoStops.find(static_cast<char>(c)) == std::string::npos;
        quoted[c] = c != '"';
    }
    return ZqDelimitedStops(plain, quoted);
}

}  // namespace

TEST(DelimitedStops, MarkEachStopAndEverythingPastTheCount) {
    const std::string text =
        "ab,\"c\x01"
        "d\x7F\xC3\xA9,\r\n" +
        std::string(24, ' ') + "x,y\"" + std::string(8, ' ') + std::string(12, 'z') + "~!,";
    ASSERT_EQ(text.size(), 64u);
    const auto* bytes = reinterpret_cast<const uint8*>(text.data());
    uint64 plain = 0;
    uint64 quoted = 0;
    CommaAndQuote().Find(bytes, 40, plain, quoted);
    const uint64 controls = (1u << 5) | (1u << 7) | (1u << 8) | (1u << 9) | (1u << 11) | (1u << 12);
    const uint64 beyond = ~uint64{0} << 40;
    EXPECT_EQ(plain, controls | (1u << 2) | (1u << 10) | (uint64{1} << 38) | beyond);
    EXPECT_EQ(quoted, controls | (1u << 3) | beyond);
}

// The 16-byte path and the byte-at-a-time one agree for every count and stop position, with
// contents the vectors cover (up to four printable stops) and with one that leaves out too many
// printable bytes for them; the bytes include those at the edges of printable ASCII and NUL.
TEST(DelimitedStops, VectorsAndBytesAgree) {
    const ZqDelimitedStops finders[] = {CommaAndQuote(), CommaAndQuote(";|"), CommaAndQuote(";|:"),
                                        CommaAndQuote(";|:#!")};
    static const char kSpecial[] = ",\";|:#!\r\x80\x7F\x1F ~\xFF\0";
    constexpr uint32 kSpecialCount = sizeof(kSpecial);
    uint32 state = 7;
    for (const ZqDelimitedStops& finder : finders) {
        for (int32 round = 0; round < 400; ++round) {
            uint8 bytes[64];
            for (uint8& byte : bytes) {
                state = state * 1103515245u + 12345u;
                const uint32 pick = (state >> 16) % (30 + kSpecialCount);
                byte =
                    pick < 30 ? static_cast<uint8>('a' + pick % 26) : static_cast<uint8>(kSpecial[pick - 30]);
            }
            for (int32 count : {0, 1, 15, 16, 17, 31, 48, 63, 64}) {
                uint64 plain = 0, quoted = 0, plainBytes = 0, quotedBytes = 0;
                finder.Find(bytes, count, plain, quoted);
                finder.FindBytewise(bytes, count, plainBytes, quotedBytes);
                EXPECT_EQ(plain, plainBytes) << "count " << count;
                EXPECT_EQ(quoted, quotedBytes) << "count " << count;
            }
        }
    }
}
