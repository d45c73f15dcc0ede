/*
 * Checks the symbol table that maps names to Symbol records, and the numbering that ties symbol
 * kinds to the builtins. The fixture starts memory before the name table and frees the table
 * before the memory under it, so each table test begins with freshly initialised state. Enter
 * finds or makes a symbol, Lookup only finds one, and both pass an explicit length, so names need
 * no terminator. Value buffers hang off the symbols and are grown separately.
 */
#include "language/name_table.h"

#include <gtest/gtest.h>

#include <string>

#include "language/builtins.h"
#include "language/language_run.h"
#include "language/parse_arena.h"

namespace {

class NameTable : public ::testing::Test {
protected:
    const LanguageRun run;
    void SetUp() override {
        ASSERT_EQ(meminit(), 0);
        nameinit();
    }
    void TearDown() override {
        namefree();
        memfreeall();
    }

    static Symbol* Enter(const std::u16string& name) {
        return nameenter(name.data(), static_cast<int64>(name.size()));
    }
    static Symbol* Lookup(const std::u16string& name) {
        return namelookup(name.data(), static_cast<int64>(name.size()));
    }
};

}  // namespace

TEST_F(NameTable, NamesCompareWithoutRegardToCase) {
    Symbol* put = Enter(u"put");
    ASSERT_NE(put, nullptr);
    EXPECT_EQ(Enter(u"Put"), put);
    EXPECT_EQ(Lookup(u"PUT"), put);
    EXPECT_EQ(std::u16string(put->Name(), static_cast<size_t>(put->nameLength)), u"put");

    Symbol* number = Enter(u"number");
    EXPECT_NE(Enter(u"numbers"), number);
    EXPECT_EQ(Lookup(u"numbe"), nullptr);
    EXPECT_EQ(Enter(u"\u00C9T\u00C9"), Enter(u"\u00E9t\u00E9"));
}

TEST_F(NameTable, AddingDoesNotSearchAndTheNewestWins) {
    Symbol* older = nameadd("with");
    // Both symbols share one folded name and the new one is linked ahead of the old, so a lookup
    // meets the newer one first.
    Symbol* newer = nameadd("With");
    ASSERT_NE(older, nullptr);
    ASSERT_NE(newer, nullptr);
    EXPECT_NE(older, newer);
    EXPECT_EQ(newer->next, older);
    EXPECT_EQ(Lookup(u"WITH"), newer);
    EXPECT_EQ(newer->flags, 0);
    EXPECT_EQ(newer->kind, kSymbolOrdinary);
}

TEST_F(NameTable, EmptyAndOverlongNamesAreRefused) {
    EXPECT_EQ(Enter(u""), nullptr);
    EXPECT_EQ(Lookup(u""), nullptr);
    EXPECT_EQ(namelookup(nullptr, 3), nullptr);
    // 32766 units is the longest name taken; one unit more is refused with null.
    EXPECT_NE(Enter(std::u16string(32766, u'x')), nullptr);
    EXPECT_EQ(Enter(std::u16string(32767, u'x')), nullptr);
}

TEST_F(NameTable, ValuesGrowBySixteenUnitsUpToAMebiunit) {
    Symbol* variable = Enter(u"v");
    ASSERT_TRUE(namegrowvalue(variable, 17));
    EXPECT_EQ(variable->valueCapacity, 32);
    EXPECT_TRUE(namegrowvalue(variable, 32));
    EXPECT_EQ(variable->valueCapacity, 32);

    variable->value[0] = u'a';
    variable->value[31] = u'z';
    ASSERT_TRUE(namegrowvalue(variable, 3000));  // past a normal block
    // 3000 is not a multiple of 16, so it rounds up to 188 * 16 = 3008.
    EXPECT_EQ(variable->valueCapacity, 3008);
    EXPECT_EQ(variable->value[0], u'a');
    EXPECT_EQ(variable->value[31], u'z');
    variable->value[3007] = u'e';
    ASSERT_TRUE(namegrowvalue(variable, 0x100000));
    EXPECT_EQ(variable->value[3007], u'e');
    // The last unit was added by this growth and never written, so it reads as zero.
    EXPECT_EQ(variable->value[0x100000 - 1], 0);

    EXPECT_FALSE(namegrowvalue(variable, 0x100001));
    // A refused growth leaves the buffer at the capacity it had.
    EXPECT_EQ(variable->valueCapacity, 0x100000);
}

// A kind's number is its index into the builtins, so inserting or moving an entry shifts the fixed
// numbers checked here.
TEST(SymbolKindNames, AreNumberedAsTheKinds) {
    EXPECT_STREQ(builtin(kSymbolOrdinary).name, "");
    EXPECT_STREQ(builtin(kSymbolDebugtree).name, "debugtree");
    EXPECT_STREQ(builtin(kSymbolNumber).name, "number");
    EXPECT_EQ(kSymbolNumber, 84);
    EXPECT_EQ(kSymbolInteger, 93);
    EXPECT_STREQ(builtin(kSymbolContents).name, "contents");
    EXPECT_EQ(kSymbolContents, 117);
    EXPECT_STREQ(builtin(kSymbolKindCount).name, "");
}
