// A language run holds all of the language's state: a run made while another is current works
// on its own state and puts the other back when it ends, and a run's end releases whatever the
// entry points' own ends did not.

#include "language/language_run.h"

#include <gtest/gtest.h>

#include <string_view>

#include "language/interpreter.h"
#include "language/name_table.h"
#include "language/parse_arena.h"

namespace {

Symbol* Enter(std::u16string_view name) { return nameenter(name.data(), static_cast<int64>(name.size())); }

Symbol* Lookup(std::u16string_view name) { return namelookup(name.data(), static_cast<int64>(name.size())); }

TEST(LanguageRun, ARunInsideAnotherKeepsItsOwnStateAndPutsTheOtherBack) {
    LanguageRun outer;
    ASSERT_EQ(meminit(), 0);
    nameinit();
    Symbol* price = Enter(u"price");
    ASSERT_NE(price, nullptr);
    outer.GetInterpreter().recordNumber = 4;
    {
        LanguageRun inner;
        EXPECT_EQ(memalloc(8), nullptr);  // no arena yet in this run
        ASSERT_EQ(meminit(), 0);
        nameinit();
        EXPECT_EQ(Lookup(u"price"), nullptr);
        EXPECT_NE(Enter(u"name"), nullptr);
        EXPECT_EQ(inner.GetInterpreter().recordNumber, 0);
    }
    EXPECT_EQ(Lookup(u"price"), price);
    EXPECT_EQ(Lookup(u"name"), nullptr);
    EXPECT_NE(memalloc(8), nullptr);
    EXPECT_EQ(outer.GetInterpreter().recordNumber, 4);
    memfreeall();
}

// What a run leaves made is released at its end: the leak checker fails the program otherwise.
TEST(LanguageRun, ItsEndReleasesTheArenaAndTheInterpreterState) {
    LanguageRun run;
    ASSERT_EQ(meminit(), 0);
    nameinit();
    ASSERT_EQ(execinit(), 0);
    EXPECT_NE(run.GetInterpreter().collator, nullptr);
    EXPECT_NE(run.GetInterpreter().records[kCurrentRecord], nullptr);
}

// A call with no run current stops at once, saying so, instead of reading through a null run.
TEST(LanguageRunDeathTest, ACallWithNoRunCurrentStopsNamingTheFault) {
    EXPECT_DEATH(memalloc(8), "used with no LanguageRun current");
}

}  // namespace
