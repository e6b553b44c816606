// What every store promises, checked on the in-memory one and on a real SQLite file alike.

#include "runtime/SqliteKeyValueStore.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "TemporaryFolder.h"
#include "runtime/Log.h"

namespace rt {
namespace {

struct MemoryStoreMaker {
    std::unique_ptr<KeyValueStore> Make() { return std::make_unique<MemoryKeyValueStore>(); }
};

struct SqliteStoreMaker {
    std::unique_ptr<KeyValueStore> Make()
    {
        auto store = SqliteKeyValueStore::Open(folder.Path() / "progress.db", log);
        if (!store) {
            throw std::runtime_error(store.ErrorMessage());
        }
        return std::move(store).Value();
    }
    test::TemporaryFolder folder;
    Log log;
};

template <typename Maker>
class KeyValueStoreContract : public testing::Test {
protected:
    Maker maker;
    std::unique_ptr<KeyValueStore> store = maker.Make();
};

using StoreMakers = testing::Types<MemoryStoreMaker, SqliteStoreMaker>;
class StoreNames {
public:
    template <typename T>
    static std::string GetName(int)
    {
        return std::is_same_v<T, MemoryStoreMaker> ? "Memory" : "Sqlite";
    }
};
TYPED_TEST_SUITE(KeyValueStoreContract, StoreMakers, StoreNames);

TYPED_TEST(KeyValueStoreContract, KeyNeverWrittenReadsAsZeroOrTheGivenDefault)
{
    EXPECT_EQ(this->store->GetInt("stotyIndex"), 0);
    EXPECT_EQ(this->store->GetInt("stotyIndex", 7), 7);
    EXPECT_FALSE(this->store->HasKey("stotyIndex"));
}

TYPED_TEST(KeyValueStoreContract, WrittenValueReadsBackAndOverwrites)
{
    this->store->SetInt("chapter", 3);
    this->store->SetInt("chapter", -2147483647 - 1);
    this->store->SetInt("volume", 2147483647);
    EXPECT_EQ(this->store->GetInt("chapter", 99), -2147483647 - 1);
    EXPECT_EQ(this->store->GetInt("volume"), 2147483647);
    EXPECT_TRUE(this->store->HasKey("chapter"));
    this->store->SetInt("zero", 0);
    EXPECT_TRUE(this->store->HasKey("zero"));  // a stored 0 is still a stored key
}

TYPED_TEST(KeyValueStoreContract, DeleteAllForgetsEveryKey)
{
    this->store->SetInt("a", 1);
    this->store->SetInt("b", 2);
    this->store->DeleteAll();
    EXPECT_FALSE(this->store->HasKey("a"));
    EXPECT_EQ(this->store->GetInt("b"), 0);
    this->store->SetInt("a", 5);
    EXPECT_EQ(this->store->GetInt("a"), 5);
}

TYPED_TEST(KeyValueStoreContract, CommittedSaveKeepsEveryWrite)
{
    {
        SaveTransaction save(*this->store);
        this->store->SetInt("story", 2);
        this->store->SetInt("line", 40);
        save.Commit();
    }
    EXPECT_EQ(this->store->GetInt("story"), 2);
    EXPECT_EQ(this->store->GetInt("line"), 40);
}

TYPED_TEST(KeyValueStoreContract, SaveDroppedWithoutCommitLeavesThePreviousValues)
{
    this->store->SetInt("story", 1);
    this->store->SetInt("line", 10);
    {
        SaveTransaction save(*this->store);
        this->store->SetInt("story", 2);
        this->store->SetInt("added", 1);
        this->store->DeleteAll();
        this->store->SetInt("line", 99);
        EXPECT_EQ(this->store->GetInt("line"), 99);  // the open save reads its own writes
    }
    EXPECT_EQ(this->store->GetInt("story"), 1);
    EXPECT_EQ(this->store->GetInt("line"), 10);
    EXPECT_FALSE(this->store->HasKey("added"));
}

TYPED_TEST(KeyValueStoreContract, SaveAfterARolledBackSaveWorks)
{
    {
        SaveTransaction abandoned(*this->store);
        this->store->SetInt("story", 9);
    }
    {
        SaveTransaction save(*this->store);
        this->store->SetInt("story", 3);
        save.Commit();
    }
    EXPECT_EQ(this->store->GetInt("story"), 3);
}

TYPED_TEST(KeyValueStoreContract, SecondSaveWhileOneIsOpenIsAMisuse)
{
    SaveTransaction save(*this->store);
    EXPECT_THROW(this->store->BeginTransaction(), std::logic_error);
    this->store->SetInt("story", 4);
    save.Commit();  // the refused second save left the first one intact
    EXPECT_EQ(this->store->GetInt("story"), 4);
    EXPECT_THROW(save.Commit(), std::logic_error);
}

TYPED_TEST(KeyValueStoreContract, CommitWithoutASaveIsAMisuseAndRollbackIsHarmless)
{
    EXPECT_THROW(this->store->CommitTransaction(), std::logic_error);
    this->store->SetInt("kept", 1);
    this->store->RollbackTransaction();
    EXPECT_EQ(this->store->GetInt("kept"), 1);
}

TYPED_TEST(KeyValueStoreContract, KeysAreTakenLiterally)
{
    const std::vector<std::string> keys = {
        "it's", "\"quoted\"", "'); DROP TABLE entries; --", "a%", "a_", "*", "阿明", "", "key with spaces",
    };
    for (size_t index = 0; index < keys.size(); ++index) {
        this->store->SetInt(keys[index], static_cast<int>(index) + 1);
    }
    for (size_t index = 0; index < keys.size(); ++index) {
        EXPECT_EQ(this->store->GetInt(keys[index]), static_cast<int>(index) + 1) << keys[index];
    }
    EXPECT_FALSE(this->store->HasKey("a"));  // no pattern matching: "a%" and "a_" match only themselves
    EXPECT_FALSE(this->store->HasKey("its"));
}

} // namespace
} // namespace rt
