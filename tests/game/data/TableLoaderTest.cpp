// Reading the table files: defaults for absent fields, and one precise message for every way a
// file can be wrong.
#include <gtest/gtest.h>

#include <set>

#include "game/data/BuildingData.h"
#include "game/data/DataIDs.h"
#include "game/data/KivPayData.h"
#include "game/data/TableLoader.h"

using namespace ZorviGame;

namespace {

// Covers the reading of JSON tables and the identifiers that name their rows. ParseTable turns
// text into typed rows, gathers warnings for unknown fields and, on a fault, returns a single
// error instead of rows; the path handed to it serves as the label in its messages. LoadTable does
// the same for a table name, getting the text from a reader function. The DataIDs tests pin the
// numbers and names of the enumerations, because tables and saved data refer to them.
TEST(TableLoaderTest, AbsentFieldsKeepTheirDefaults) {
  // An explicit null counts as an absent field, so Price ends up empty without an error.
  auto load = ParseTable<BuildingData>(R"([{"ID": "前厅", "MaxLevel": 5, "Price": null}])", "JsonData/Building.json");
  ASSERT_TRUE(load.ok()) << load.error->Message();
  ASSERT_EQ(load.rows.size(), 1u);
  const BuildingData& b = *load.rows[0];
  EXPECT_EQ(b.ID, "前厅");
  EXPECT_EQ(b.MaxLevel, 5);
  EXPECT_TRUE(b.Dependy.empty());
  EXPECT_TRUE(b.Price.empty());
  EXPECT_TRUE(b.BuildTime.empty());
  EXPECT_TRUE(b.Reward.empty());
  EXPECT_TRUE(b.Items.empty());
  EXPECT_EQ(b.BelongType, 0);
  EXPECT_EQ(b.Name, "");
}

TEST(TableLoaderTest, ReadsNestedRowsAndNumbers) {
  auto load = ParseTable<BuildingData>(R"([
    {"ID": "温泉", "Capacity": [1, 2.5], "Price": [3, 4.0],
     "Dependy": [[], [{"Type": 3, "ID": "金库", "Target": 2}]],
     "Reward": [[{"Type": 1, "Reward": 10}]], "Items": [[], ["温泉单价1"]], "Unknown": 1, "Other": []}
  ])", "JsonData/Building.json");
  ASSERT_TRUE(load.ok()) << load.error->Message();
  const BuildingData& b = *load.rows[0];
  EXPECT_EQ(b.Capacity, (std::vector<double>{1, 2.5}));
  // An integer field accepts 4.0 because it has no fractional part; 2.5 would be an error.
  EXPECT_EQ(b.Price, (std::vector<int32_t>{3, 4}));
  ASSERT_EQ(b.Dependy.size(), 2u);
  // The empty first list keeps its place, so the requirement is found at index 1.
  EXPECT_EQ(b.Dependy[1][0].ID, "金库");
  EXPECT_EQ(b.Dependy[1][0].Target, 2);
  EXPECT_EQ(b.Reward[0][0].Reward, 10);
  EXPECT_EQ(b.Items[1][0], "温泉单价1");
  // One warning for each of the two unknown fields, and the load still succeeds.
  ASSERT_EQ(load.warnings.size(), 2u);
  EXPECT_EQ(load.warnings[0], "JsonData/Building.json: row 1 (ID \"温泉\"): unknown field \"Unknown\" (ignored)");
}

TEST(TableLoaderTest, ErrorsNameTheFileAndThePosition) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Rows are counted from 1 and list elements from 0, so a bad second price in the second row
  // reads "row 2" and "Price[1]". The ID is quoted only where it could be read as text, which is
  // why the row with 10003 shows none. In the first case two spaces, the quoted key, the colon, a
  // space, the 3 and a comma fill sixteen columns, which puts the second comma at column 17.
  const Case cases[] = {
      {"[\n {\"ID\": \"金库\",\n  \"MaxLevel\": 3,,\n }\n]\n",
       "JsonData/Building.json: line 3, column 17: invalid JSON: syntax error while parsing object key - unexpected ','; "
       "expected string literal"},
      {"", "JsonData/Building.json: line 1, column 1: invalid JSON: syntax error while parsing value - unexpected end of "
           "input; expected '[', '{', or a literal"},
      {R"({"ID": "金库"})", "JsonData/Building.json: expected an array of rows, found object"},
      {R"([{"ID": "金库"}, 7])", "JsonData/Building.json: row 2: expected an object, found number"},
      {R"([{"ID": "金库"}, {"ID": "前厅", "Price": [1, "2"]}])",
       "JsonData/Building.json: row 2 (ID \"前厅\"), field Price[1]: expected an integer, found string \"2\""},
      {R"([{"ID": "前厅", "MaxLevel": 2.5}])",
       "JsonData/Building.json: row 1 (ID \"前厅\"), field MaxLevel: expected an integer, found number 2.5"},
      {R"([{"ID": "前厅", "MaxLevel": 3000000000}])",
       "JsonData/Building.json: row 1 (ID \"前厅\"), field MaxLevel: expected a 32-bit integer, found number 3000000000"},
      {R"([{"ID": 10003}])", "JsonData/Building.json: row 1, field ID: expected a text, found number 10003"},
      {R"([{"ID": "前厅", "Dependy": [[{"Type": 1, "ID": "x", "Target": "2"}]]}])",
       "JsonData/Building.json: row 1 (ID \"前厅\"), field Dependy[0][0].Target: expected an integer, found string \"2\""},
      {R"([{"ID": "前厅", "Dependy": [{"Type": 1}]}])",
       "JsonData/Building.json: row 1 (ID \"前厅\"), field Dependy[0]: expected an array, found object {\"Type\":1}"},
      {R"([{"ID": "前厅", "Items": [["a", ["b"]]]}])",
       "JsonData/Building.json: row 1 (ID \"前厅\"), field Items[0][1]: expected a text, found array [\"b\"]"},
  };
  for (const auto& c : cases) {
    auto load = ParseTable<BuildingData>(c.text, "JsonData/Building.json");
    // Fatal, because the next line reads through the error, which is absent after a successful
    // load.
    ASSERT_FALSE(load.ok()) << c.text;
    EXPECT_EQ(load.error->Message(), c.message);
    // One bad row discards the whole table, even when the row before it was good.
    EXPECT_TRUE(load.rows.empty());
  }
}

TEST(TableLoaderTest, MissingFileAndOverlayFolders) {
  // Folders are tried in the order given, so the overlay wins where it has a table and the base
  // set fills in the rest.
  auto read = DirectoriesReader({std::string(RESORT_TEST_DATA) + "/tables/price_over_capacity",
                                 std::string(RESORT_TEST_DATA) + "/tables/base"});
  auto buildings = LoadTable<BuildingData>("Building", read);
  ASSERT_TRUE(buildings.ok());
  EXPECT_EQ(buildings.rows[2]->Price[1], 90000);  // the overlay's copy
  auto prices = LoadTable<KivPayData>("KivPay", read);
  ASSERT_TRUE(prices.ok());  // the base copy
  EXPECT_EQ(prices.rows.size(), 2u);
  // A missing file comes back as an ordinary error with the path in it, not as an exception.
  auto missing = LoadTable<KivPayData>("NoSuchTable", read);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error->Message(), "JsonData/NoSuchTable.json: the file is missing or cannot be read");
}

TEST(DataIDsTest, MembersValuesAndNames) {
  // The counts include the member at the base value: nine buildings run from 10000 to 10008.
  EXPECT_EQ(EnumEntries<BuildingID>().size(), 9u);
  EXPECT_EQ(EnumEntries<BuildingItemID>().size(), 106u);
  EXPECT_EQ(EnumEntries<StudyItemID>().size(), 44u);
  EXPECT_EQ(EnumEntries<StudyUIID>().size(), 9u);
  EXPECT_EQ(EnumEntries<StaffID>().size(), 17u);
  EXPECT_EQ(EnumEntries<TaskID>().size(), 117u);
  EXPECT_EQ(EnumEntries<KivPayID>().size(), 13u);

  EXPECT_EQ(static_cast<int>(BuildingID::前厅), 10003);
  EXPECT_EQ(static_cast<int>(BuildingID::火锅温泉), 10008);
  EXPECT_EQ(static_cast<int>(BuildingItemID::前厅单价1), 20001);
  EXPECT_EQ(static_cast<int>(BuildingItemID::前厅效率1), 20006);
  EXPECT_EQ(static_cast<int>(BuildingItemID::停车场1停车位2), 20026);
  EXPECT_EQ(static_cast<int>(BuildingItemID::停车场1服务), 20030);
  EXPECT_EQ(static_cast<int>(BuildingItemID::停车场2服务), 20045);
  EXPECT_EQ(static_cast<int>(BuildingItemID::淋浴室淋浴间5), 20060);
  EXPECT_EQ(static_cast<int>(BuildingItemID::按摩室按摩床1), 20086);
  EXPECT_EQ(static_cast<int>(BuildingItemID::火锅温泉位置5), 20105);
  EXPECT_EQ(static_cast<int>(StudyItemID::金库Ⅳ), 30009);
  EXPECT_EQ(static_cast<int>(StudyItemID::扑克牌), 30038);
  EXPECT_EQ(static_cast<int>(StudyItemID::火锅温泉折扣), 30043);
  EXPECT_EQ(static_cast<int>(StudyUIID::火锅温泉), 40008);
  EXPECT_EQ(static_cast<int>(StaffID::停车场员工), 50016);
  EXPECT_EQ(static_cast<int>(KivPayID::钻石500), 70012);
  EXPECT_EQ(EnumName(TaskID::task_7), "task_7");
  EXPECT_EQ(EnumName(static_cast<TaskID>(60116)), "task_116");
  EXPECT_EQ(EnumName(BuildingID::前厅), "前厅");
  // A number without a member is shown as decimal text.
  EXPECT_EQ(EnumName(static_cast<BuildingID>(12345)), "12345");
  // The roman numerals are the characters U+2160 to U+2163.
  EXPECT_EQ(EnumName(StudyItemID::前厅Ⅰ), "前厅\u2160");
  EXPECT_EQ(EnumName(StudyItemID::金库Ⅳ), "金库\u2163");
  EXPECT_FALSE(EnumParse<StudyItemID>("前厅I").has_value());
  EXPECT_EQ(EnumParse<BuildingID>("金库"), BuildingID::金库);
  EXPECT_FALSE(EnumParse<BuildingID>("金库 ").has_value());
  EXPECT_FALSE(IsRowID<BuildingID>("None"));
  EXPECT_TRUE(IsRowID<BuildingID>("温泉"));
}

// Walks the entries in order, expecting each value to be the base plus its position: the 17th
// StaffID is 50000 + 16 = 50016. Inserting into the set fails on a repeated name, and parsing each
// name must lead back to its own value.
template <class E>
void ExpectContiguousUniqueNames(int base) {
  std::set<std::string_view> names;
  int expected = base;
  for (const auto& e : EnumEntries<E>()) {
    EXPECT_EQ(static_cast<int>(e.value), expected++) << e.name;
    EXPECT_TRUE(names.insert(e.name).second) << e.name;
    EXPECT_EQ(EnumParse<E>(e.name), e.value);
  }
}

// The bases lie 10000 apart and the largest enumeration has 117 members, so the ranges never
// overlap.
TEST(DataIDsTest, EveryEnumerationCountsUpWithUniqueNames) {
  ExpectContiguousUniqueNames<BuildingID>(10000);
  ExpectContiguousUniqueNames<BuildingItemID>(20000);
  ExpectContiguousUniqueNames<StudyItemID>(30000);
  ExpectContiguousUniqueNames<StudyUIID>(40000);
  ExpectContiguousUniqueNames<StaffID>(50000);
  ExpectContiguousUniqueNames<TaskID>(60000);
  ExpectContiguousUniqueNames<KivPayID>(70000);
}

}  // namespace
