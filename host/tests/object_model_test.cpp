/*
 * Exercises the object model with a few small boss classes: registering implementations, classes
 * and add-ins, querying interfaces, and keeping objects in a database. The test interfaces hold a
 * number or count constructions, so that a result shows which implementation answered and whether
 * it was made at all. SetUp registers the same IDs for each test and requires success; as
 * duplicate IDs are refused, earlier registrations must have been withdrawn by then. Several tests
 * query before and after a change, so a remembered answer that has gone stale would show.
 */
#include <gtest/gtest.h>

#include <vector>

#include "host/database.h"
#include "host/object_model.h"
#include "host/services.h"
#include "host/session.h"
#include "host/testing/object_model.h"
#include "host/utils_boss.h"

namespace {

class INumber : public IPMUnknown {
public:
    // UseDefaultIID takes the interface ID from this enumerator, so it has to be the ID under
    // which the classes below list the interface.
    enum { kDefaultIID = 0x7F0001 };
    virtual int32 Get() const = 0;
    virtual void Set(int32 value) = 0;
};

class IName : public IPMUnknown {
public:
    enum { kDefaultIID = 0x7F0002 };
    virtual int32 Made() const = 0;
};

// Counts every Name constructed since SetUp, which shows whether a query made one.
int32 gNamesMade = 0;

// Starts at 7, so a new object can be told from one whose value was set, and from OtherNumber's
// 99.
class Number : public CPMUnknown<INumber> {
public:
    using CPMUnknown::CPMUnknown;
    int32 Get() const override { return fValue; }
    void Set(int32 value) override {
        // Called before the value changes. It is this call that lets the database notice the
        // change; without it PersistentSetterMarksDatabaseModified would fail.
        PreDirty();
        fValue = value;
    }

private:
    int32 fValue = 7;
};

class Name : public CPMUnknown<IName> {
public:
    explicit Name(Boss* boss) : CPMUnknown(boss) { ++gNamesMade; }
    int32 Made() const override { return gNamesMade; }
};

// Answers 99 and ignores Set, so a test can tell which implementation stands behind INumber.
class OtherNumber : public CPMUnknown<INumber> {
public:
    using CPMUnknown::CPMUnknown;
    int32 Get() const override { return 99; }
    void Set(int32) override {}
};

constexpr ImplementationID kNumberImpl{0x7F0101};
constexpr ImplementationID kNameImpl{0x7F0102};
constexpr ImplementationID kOtherNumberImpl{0x7F0103};
constexpr ClassID kNumberBoss{0x7F0201};
constexpr ClassID kDerivedBoss{0x7F0202};
constexpr PMIID kNumberIID{INumber::kDefaultIID};
constexpr PMIID kNameIID{IName::kDefaultIID};

const ImplementationInfo kImplementations[] = {
    {kNumberImpl, &host::MakeImplementation<Number>},
    {kNameImpl, &host::MakeImplementation<Name>},
    {kOtherNumberImpl, &host::MakeImplementation<OtherNumber>},
};
// The derived class lists no interfaces, so whatever it answers comes from its parent or from
// add-ins to it.
const ClassDescription kClasses[] = {
    {kNumberBoss, ClassID{}, {{kNumberIID, kNumberImpl}}},
    {kDerivedBoss, kNumberBoss, {}},
};

class ObjectModelTest : public ::testing::Test {
protected:
    // Also called by hand after a reset in the middle of a test, where the classes have to be
    // registered again.
    void SetUp() override {
        gNamesMade = 0;
        ASSERT_TRUE(host::RegisterImplementations(kImplementations));
        ASSERT_TRUE(host::RegisterClasses(kClasses));
    }
};

TEST_F(ObjectModelTest, MakesImplementationsOnFirstQueryAndSharesOneCount) {
    InterfacePtr<INumber> number(static_cast<INumber*>(CreateObject(kNumberBoss, kNumberIID)));
    ASSERT_TRUE(number);
    EXPECT_EQ(number->Get(), 7);
    number->Set(3);
    // Asking an object for an interface it has already made gives the same instance, with the
    // value set through the first pointer.
    InterfacePtr<INumber> again(number.get(), UseDefaultIID());
    EXPECT_EQ(again.get(), number.get());
    EXPECT_EQ(again->Get(), 3);
    // The class has no IName, so the query gives nothing and no Name is constructed.
    EXPECT_FALSE(InterfacePtr<IName>(number.get(), UseDefaultIID()));
    EXPECT_EQ(gNamesMade, 0);
}

TEST_F(ObjectModelTest, CreateObjectAnswersNullForUnknownClassOrInterface) {
    EXPECT_EQ(CreateObject(ClassID{0x7F02FF}, kNumberIID), nullptr);
    EXPECT_EQ(CreateObject(kNumberBoss, kNameIID), nullptr);
    // A failed CreateObject must not leave a half-made object behind, even if the class exists and
    // only the interface is missing.
    EXPECT_EQ(host::testing::LiveBossCount(), 0);
}

TEST_F(ObjectModelTest, RefusesDuplicateIDsWhole) {
    // The first entry is new and the second clashes. The list is taken whole or not at all, so the
    // new ID must not be found afterwards either.
    const ImplementationInfo again[] = {{ImplementationID{0x7F01FF}, &host::MakeImplementation<Number>},
                                        {kNumberImpl, &host::MakeImplementation<Number>}};
    EXPECT_FALSE(host::RegisterImplementations(again));
    EXPECT_EQ(host::FindImplementation(ImplementationID{0x7F01FF}), nullptr);
    EXPECT_FALSE(host::RegisterClasses(kClasses));
    // The clash is over the interface ID: the class already answers it, and a different
    // implementation does not make it acceptable.
    const AddIn clash[] = {{kNumberBoss, {{kNumberIID, kOtherNumberImpl}}}};
    EXPECT_FALSE(host::RegisterAddIns(clash));
}

TEST_F(ObjectModelTest, AddInsReachObjectsMadeBeforeThemAndDerivedClasses) {
    IDataBase db(kNumberBoss);
    UID derived = db.NewUID(kDerivedBoss);
    // This query fails before the add-in exists. The same object has to answer it afterwards, so a
    // failed query must not be remembered for good.
    EXPECT_FALSE(InterfacePtr<IName>(&db, db.GetRootUID(), UseDefaultIID()));
    const AddIn addIn[] = {{kNumberBoss, {{kNameIID, kNameImpl}}}};
    ASSERT_TRUE(host::RegisterAddIns(addIn));
    EXPECT_TRUE(InterfacePtr<IName>(&db, db.GetRootUID(), UseDefaultIID()));
    InterfacePtr<INumber> inherited(&db, derived, UseDefaultIID());
    ASSERT_TRUE(inherited);
    EXPECT_EQ(inherited->Get(), 7);
    EXPECT_TRUE(InterfacePtr<IName>(&db, derived, UseDefaultIID()));
    host::UnregisterAddIns(addIn);
    // Asked of a new object, since the ones above have already made their Name.
    EXPECT_FALSE(InterfacePtr<IName>(&db, db.NewUID(kNumberBoss), UseDefaultIID()));
}

TEST_F(ObjectModelTest, TestsShapeOneObject) {
    IDataBase db(kNumberBoss);
    UID other = db.NewUID(kNumberBoss);
    // The setting belongs to one UID. The root gains an interface its class lacks and loses one
    // its class has, while the other object of the same class keeps to its class.
    host::testing::SetHasInterface(UIDRef(&db, db.GetRootUID()), kNameIID, true);
    host::testing::SetHasInterface(UIDRef(&db, db.GetRootUID()), kNumberIID, false);
    EXPECT_TRUE(InterfacePtr<IPMUnknown>(&db, db.GetRootUID(), kNameIID));
    EXPECT_FALSE(InterfacePtr<INumber>(&db, db.GetRootUID(), UseDefaultIID()));
    EXPECT_FALSE(InterfacePtr<IPMUnknown>(&db, other, kNameIID));
    EXPECT_TRUE(InterfacePtr<INumber>(&db, other, UseDefaultIID()));
    // Hiding an interface already made hides it from then on.
    host::testing::SetHasInterface(UIDRef(&db, other), kNumberIID, false);
    EXPECT_FALSE(InterfacePtr<INumber>(&db, other, UseDefaultIID()));
    host::testing::SetHasInterface(UIDRef(&db, other), kNumberIID, true);
    EXPECT_TRUE(InterfacePtr<INumber>(&db, other, UseDefaultIID()));
}

// An object that makes many implementations finds each by its interface as its list grows:
// interface numbers in a run and numbers apart by powers of two (which hash alike in the low
// bits), each answered, again and again, by the one object made for it.
TEST_F(ObjectModelTest, AnObjectWithManyInterfacesAnswersEachByItsOwn) {
    std::vector<PMIID> iids;
    // Gives 0x7F1000 to 0x7F1013. With the 20 numbers of the next loop, the object gets 40
    // interfaces.
    for (uint32 n = 0; n < 20; ++n)
        iids.push_back(PMIID{0x7F1000 + n});
    for (uint32 shift = 4; shift < 24; ++shift)
        iids.push_back(PMIID{0x7F2000 + (uint32{1} << shift)});
    ClassDescription many{ClassID{0x7F0204}, ClassID{}, {}};
    // All 40 IDs lead to the same implementation, so the instances can be told apart only by
    // address and by the value each is given.
    for (PMIID iid : iids)
        many.interfaces.push_back({iid, kNumberImpl});
    const ClassDescription classes[] = {many};
    ASSERT_TRUE(host::RegisterClasses(classes));

    IDataBase db(many.id);
    const UID uid = db.GetRootUID();
    std::vector<INumber*> made;
    for (std::size_t n = 0; n < iids.size(); ++n) {
        InterfacePtr<INumber> number(&db, uid, iids[n]);
        ASSERT_TRUE(number) << n;
        number->Set(static_cast<int32>(n));
        // The plain pointer stays usable after number is gone, because the database keeps the
        // object alive.
        made.push_back(number.get());
        // Asks again for everything made so far after each addition, so an entry lost or mixed up
        // at any size of the list is caught at that size.
        for (std::size_t earlier = 0; earlier <= n; ++earlier) {
            InterfacePtr<INumber> again(&db, uid, iids[earlier]);
            ASSERT_EQ(again.get(), made[earlier]) << n << " " << earlier;
            EXPECT_EQ(again->Get(), static_cast<int32>(earlier));
        }
    }
    // This is the number just after the run, which the class does not list, so a near match must
    // not answer.
    EXPECT_FALSE(InterfacePtr<IPMUnknown>(&db, uid, PMIID{0x7F1000 + 20}));
    // Hiding one made interface hides that one only.
    host::testing::SetHasInterface(UIDRef(&db, uid), iids[7], false);
    EXPECT_FALSE(InterfacePtr<IPMUnknown>(&db, uid, iids[7]));
    // The neighbour is still the very instance made earlier, not a new one.
    EXPECT_EQ(InterfacePtr<INumber>(&db, uid, iids[8]).get(), made[8]);
}

// What a class answers is kept between queries: a withdrawn implementation, one registered
// again with another maker and an add-in to a class nobody registered must all show at once.
TEST_F(ObjectModelTest, NewObjectsFollowRegistrationsMadeAfterEarlierQueries) {
    // Creates a new object on each call and gives -1 if the class no longer has a working INumber.
    auto numberOfNew = [] {
        InterfacePtr<INumber> number(static_cast<INumber*>(CreateObject(kNumberBoss, kNumberIID)));
        return number ? number->Get() : -1;
    };
    EXPECT_EQ(numberOfNew(), 7);
    const ImplementationInfo number[] = {kImplementations[0]};
    host::UnregisterImplementations(number);
    EXPECT_EQ(numberOfNew(), -1);
    // The implementation ID is the same but the maker is different, so the class, which was not
    // registered again, must now answer 99.
    const ImplementationInfo other[] = {{kNumberImpl, &host::MakeImplementation<OtherNumber>}};
    ASSERT_TRUE(host::RegisterImplementations(other));
    EXPECT_EQ(numberOfNew(), 99);

    constexpr ClassID kUnregistered{0x7F0203};
    const AddIn addIn[] = {{kUnregistered, {{kNameIID, kNameImpl}}}};
    ASSERT_TRUE(host::RegisterAddIns(addIn));
    // An add-in alone does not make a class: nothing can be created from the ID until the class
    // itself is registered.
    EXPECT_EQ(CreateObject(kUnregistered, kNameIID), nullptr);
    EXPECT_EQ(host::testing::LiveBossCount(), 0);
    host::UnregisterAddIns(addIn);
}

TEST_F(ObjectModelTest, DatabaseHandsOutUIDsInSequenceAndNeverReusesThem) {
    IDataBase db(kNumberBoss);
    EXPECT_EQ(db.GetRootUID(), 1u);
    // Making the root object does not count as a change; the calls of NewUID below do.
    EXPECT_FALSE(db.IsModified());
    UID a = db.NewUID(kNumberBoss);
    UID b = db.NewUID(kDerivedBoss);
    EXPECT_EQ(a, 2u);
    EXPECT_EQ(b, 3u);
    db.DeleteUID(b);
    EXPECT_FALSE(db.IsValidUID(b));
    // UID 3 was deleted just before, yet the next one is 4. A UID still held somewhere can
    // therefore never come to mean another object.
    EXPECT_EQ(db.NewUID(kNumberBoss), 4u);
    EXPECT_TRUE(db.IsModified());
    EXPECT_EQ(db.GetClass(a), kNumberBoss);
    EXPECT_EQ(db.GetUIDs(), (std::vector<UID>{1, 2, 4}));
    EXPECT_FALSE(InterfacePtr<INumber>(&db, b, UseDefaultIID()));
    // A null database gives an empty pointer, as a deleted UID does.
    EXPECT_FALSE(InterfacePtr<INumber>(nullptr, a, UseDefaultIID()));
}

TEST_F(ObjectModelTest, PersistentSetterMarksDatabaseModified) {
    IDataBase db(kNumberBoss);
    // Cleared first, so that only the setter can turn the flag on.
    db.SetModified(kFalse);
    InterfacePtr<INumber>(&db, db.GetRootUID(), UseDefaultIID())->Set(5);
    EXPECT_TRUE(db.IsModified());
}

TEST_F(ObjectModelTest, DeletedObjectLivesUntilItsLastReference) {
    IDataBase db(kNumberBoss);
    UID uid = db.NewUID(kNumberBoss);
    InterfacePtr<INumber> held(&db, uid, UseDefaultIID());
    db.DeleteUID(uid);
    EXPECT_EQ(held->Get(), 7);
    // Counted after DeleteUID but while the pointer still holds the object. The count then falls
    // by exactly one when that last reference goes.
    const auto live = host::testing::LiveBossCount();
    held.reset();
    EXPECT_EQ(host::testing::LiveBossCount(), live - 1);
}

TEST_F(ObjectModelTest, ServiceRegistryAnswersProvidersInRegistrationOrder) {
    constexpr ServiceID kService{0x7F0301};
    // The derived class is registered first, so index 0 is kDerivedBoss and index 1 is
    // kNumberBoss.
    host::RegisterServiceProvider(kService, kDerivedBoss);
    host::RegisterServiceProvider(kService, kNumberBoss);
    InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_TRUE(registry);
    EXPECT_EQ(registry->GetServiceProviderCount(kService), 2);
    EXPECT_EQ(registry->GetServiceProviderCount(ServiceID{1}), 0);
    InterfacePtr<IK2ServiceProvider> second(
        static_cast<IK2ServiceProvider*>(registry->QueryNthServiceProvider(kService, 1)));
    ASSERT_TRUE(second);
    // Neither test class lists IK2ServiceProvider, so being registered for a service is what makes
    // the object answer it.
    EXPECT_EQ(second->GetServiceID(0), kService);
    InterfacePtr<INumber> number(second.get(), UseDefaultIID());
    ASSERT_TRUE(number);
    EXPECT_EQ(number->Get(), 7);
    // With two providers the last index is 1, and an index past the end gives null.
    EXPECT_EQ(registry->QueryNthServiceProvider(kService, 2), nullptr);
    InterfacePtr<IPMUnknown> byClass(registry->QueryServiceProviderByClassID(kService, kDerivedBoss));
    EXPECT_TRUE(byClass);
    EXPECT_EQ(registry->QueryServiceProviderByClassID(ServiceID{1}, kDerivedBoss), nullptr);
}

TEST_F(ObjectModelTest, UtilitiesAnswerAddInsAndReplacements) {
    EXPECT_FALSE(UtilsBoss::QueryUtils<INumber>());
    const AddIn addIn[] = {{host::kUtilsBoss, {{kNumberIID, kNumberImpl}}}};
    ASSERT_TRUE(host::RegisterAddIns(addIn));
    EXPECT_EQ(UtilsBoss::QueryUtils<INumber>()->Get(), 7);
    // Starts afresh so that the replacement is tested on its own: the add-in supplies 7 again, and
    // ReplaceUtility must win over it with 99.
    host::testing::ResetObjectModel();
    SetUp();
    ASSERT_TRUE(host::RegisterAddIns(addIn));
    host::testing::ReplaceUtility(kNumberIID, kOtherNumberImpl);
    EXPECT_EQ(UtilsBoss::QueryUtils<INumber>()->Get(), 99);
}

TEST_F(ObjectModelTest, ResetWithdrawsWhatTestsRegistered) {
    // Resolving through the parent before the reset gives the model an answer it might keep, which
    // the same query after the reset must no longer give.
    ASSERT_EQ(host::ResolveInterface(kDerivedBoss, kNumberIID), kNumberImpl);
    host::testing::ResetObjectModel();
    // What was resolved before goes with the classes.
    EXPECT_EQ(host::ResolveInterface(kDerivedBoss, kNumberIID), ImplementationID{});
    EXPECT_FALSE(host::IsClassRegistered(kNumberBoss));
    EXPECT_EQ(host::FindImplementation(kNumberImpl), nullptr);
    // The reset takes away only what the test registered; the host's own classes stay.
    EXPECT_TRUE(host::IsClassRegistered(host::kSessionBoss));
}

}  // namespace
