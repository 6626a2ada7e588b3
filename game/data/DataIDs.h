/*
 * Ties ID values to their text in both directions. The seven enumerations use separate ranges of
 * 10000 numbers, with None on the round number and the real members after it, so a bare number
 * fits only one of them. EnumName and EnumParse walk the span that EnumEntries returns for the
 * type, and IsRowID builds on EnumParse and on the round value of None. Since names serve as
 * persisted keys, renaming a member cuts it off from data already saved.
 */
#pragma once
// The ID enumerations of the data tables. A row's `ID` is a member's name; the numeric values
// are what code holds when it keeps IDs as numbers. Each enumeration has exactly one name table
// (DataIDs.cpp): EnumName / EnumParse go through it, so persisted keys and row IDs agree.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ZorviGame {

// Buildings and parking lots.
enum class BuildingID : int32_t {
  // The values are written out, so inserting a member cannot shift the ones after it. A new
  // building would take the next free number, 10009.
  None = 10000, 停车场1 = 10001, 停车场2 = 10002, 前厅 = 10003, 淋浴室 = 10004, 温泉 = 10005, 按摩室 = 10006,
  金库 = 10007, 火锅温泉 = 10008
};

// Upgrade items: seven blocks of 15, one per building.
enum class BuildingItemID : int32_t {
  // A member's block is (value - 20001) / 15 and its place is the remainder: 停车场2效率1 is 20036, and
  // 35 / 15 gives block 2, place 5, both counted from zero. The blocks start with 前厅, unlike
  // BuildingID, so the block number is no building value.
  None = 20000, 前厅单价1 = 20001, 前厅单价2 = 20002, 前厅单价3 = 20003, 前厅单价4 = 20004, 前厅单价5 = 20005,
  前厅效率1 = 20006, 前厅效率2 = 20007, 前厅效率3 = 20008, 前厅效率4 = 20009, 前厅效率5 = 20010, 前厅排队队列1 = 20011,
  前厅排队队列2 = 20012, 前厅排队队列3 = 20013, 前厅排队队列4 = 20014, 前厅排队队列5 = 20015, 停车场1单价1 = 20016,
  停车场1单价2 = 20017, 停车场1单价3 = 20018, 停车场1单价4 = 20019, 停车场1单价5 = 20020, 停车场1效率1 = 20021,
  // In the parking blocks the digit no longer follows the place: 停车场1停车位2 has place 10, where
  // 前厅排队队列1 stands in its own block, and 服务 has place 14.
  停车场1效率2 = 20022, 停车场1效率3 = 20023, 停车场1效率4 = 20024, 停车场1效率5 = 20025, 停车场1停车位2 = 20026,
  停车场1停车位3 = 20027, 停车场1停车位4 = 20028, 停车场1停车位5 = 20029, 停车场1服务 = 20030, 停车场2单价1 = 20031,
  停车场2单价2 = 20032, 停车场2单价3 = 20033, 停车场2单价4 = 20034, 停车场2单价5 = 20035, 停车场2效率1 = 20036,
  停车场2效率2 = 20037, 停车场2效率3 = 20038, 停车场2效率4 = 20039, 停车场2效率5 = 20040, 停车场2停车位2 = 20041,
  停车场2停车位3 = 20042, 停车场2停车位4 = 20043, 停车场2停车位5 = 20044, 停车场2服务 = 20045, 淋浴室单价1 = 20046,
  淋浴室单价2 = 20047, 淋浴室单价3 = 20048, 淋浴室单价4 = 20049, 淋浴室单价5 = 20050, 淋浴室效率1 = 20051, 淋浴室效率2 = 20052,
  淋浴室效率3 = 20053, 淋浴室效率4 = 20054, 淋浴室效率5 = 20055, 淋浴室淋浴间1 = 20056, 淋浴室淋浴间2 = 20057,
  淋浴室淋浴间3 = 20058, 淋浴室淋浴间4 = 20059, 淋浴室淋浴间5 = 20060, 温泉单价1 = 20061, 温泉单价2 = 20062, 温泉单价3 = 20063,
  温泉单价4 = 20064, 温泉单价5 = 20065, 温泉效率1 = 20066, 温泉效率2 = 20067, 温泉效率3 = 20068, 温泉效率4 = 20069,
  温泉效率5 = 20070, 温泉位置1 = 20071, 温泉位置2 = 20072, 温泉位置3 = 20073, 温泉位置4 = 20074, 温泉位置5 = 20075,
  按摩室单价1 = 20076, 按摩室单价2 = 20077, 按摩室单价3 = 20078, 按摩室单价4 = 20079, 按摩室单价5 = 20080, 按摩室效率1 = 20081,
  按摩室效率2 = 20082, 按摩室效率3 = 20083, 按摩室效率4 = 20084, 按摩室效率5 = 20085, 按摩室按摩床1 = 20086, 按摩室按摩床2 = 20087,
  按摩室按摩床3 = 20088, 按摩室按摩床4 = 20089, 按摩室按摩床5 = 20090, 火锅温泉单价1 = 20091, 火锅温泉单价2 = 20092,
  火锅温泉单价3 = 20093, 火锅温泉单价4 = 20094, 火锅温泉单价5 = 20095, 火锅温泉效率1 = 20096, 火锅温泉效率2 = 20097,
  火锅温泉效率3 = 20098, 火锅温泉效率4 = 20099, 火锅温泉效率5 = 20100, 火锅温泉位置1 = 20101, 火锅温泉位置2 = 20102,
  火锅温泉位置3 = 20103, 火锅温泉位置4 = 20104, 火锅温泉位置5 = 20105
};

// Research items.
enum class StudyItemID : int32_t {
  // The groups are not evenly spaced (前厅Ⅰ 30001, 金库Ⅰ 30006, 停车场2Ⅰ 30010), so unlike the upgrade
  // items a group cannot be found by division.
  None = 30000, 前厅Ⅰ = 30001, 前厅Ⅱ = 30002, 前厅Ⅲ = 30003, 前厅折扣 = 30004, 前厅效率 = 30005, 金库Ⅰ = 30006,
  金库Ⅱ = 30007, 金库Ⅲ = 30008, 金库Ⅳ = 30009, 停车场2Ⅰ = 30010, 保安2 = 30011, 停车场2折扣 = 30012, 停车场2Ⅱ = 30013,
  停车场2Ⅲ = 30014, 停车场1Ⅰ = 30015, 保安1 = 30016, 停车场1折扣 = 30017, 停车场1Ⅱ = 30018, 停车场1Ⅲ = 30019,
  淋浴室Ⅰ = 30020, 淋浴室Ⅱ = 30021, 淋浴室Ⅲ = 30022, 古皂 = 30023, 淋浴室折扣 = 30024, 按摩室Ⅰ = 30025, 按摩室Ⅱ = 30026,
  按摩室Ⅲ = 30027, 美容按摩 = 30028, 按摩室折扣 = 30029, 温泉Ⅰ = 30030, 温泉Ⅱ = 30031, 温泉Ⅲ = 30032, 清凉饮品 = 30033,
  温泉折扣 = 30034, 轻音乐 = 30035, 合适温度 = 30036, 高雅环境 = 30037, 扑克牌 = 30038, 火锅温泉Ⅰ = 30039, 火锅温泉Ⅱ = 30040,
  火锅温泉Ⅲ = 30041, 仿真蔬菜 = 30042, 火锅温泉折扣 = 30043
};

// Research groups, one per building.
enum class StudyUIID : int32_t {
  None = 40000, 前厅 = 40001, 淋浴室 = 40002, 停车场1 = 40003, 按摩室 = 40004, 温泉 = 40005, 停车场2 = 40006,
  金库 = 40007, 火锅温泉 = 40008
};

// Staff members.
enum class StaffID : int32_t {
  None = 50000, 吉普车停车场员工 = 50001, 装甲车停车场员工 = 50002, 坦克停车场员工 = 50003, 军用卡车停车场员工 = 50004,
  医院员工 = 50005, 武器店员工 = 50006, 餐厅员工 = 50007, 浴室员工 = 50008, 训练靶场员工 = 50009, 维修车间员工 = 50010,
  改装车间员工 = 50011, 弹药补给车间员工 = 50012, 直升机停车场员工 = 50013, 前厅员工 = 50014, 初级温泉员工 = 50015, 停车场员工 = 50016
};

// Tasks: task_n has the value 60000 + n.
enum class TaskID : int32_t {
  None = 60000, task_1 = 60001, task_2 = 60002, task_3 = 60003, task_4 = 60004, task_5 = 60005,
  task_6 = 60006, task_7 = 60007, task_8 = 60008, task_9 = 60009, task_10 = 60010, task_11 = 60011,
  task_12 = 60012, task_13 = 60013, task_14 = 60014, task_15 = 60015, task_16 = 60016,
  task_17 = 60017, task_18 = 60018, task_19 = 60019, task_20 = 60020, task_21 = 60021,
  task_22 = 60022, task_23 = 60023, task_24 = 60024, task_25 = 60025, task_26 = 60026,
  task_27 = 60027, task_28 = 60028, task_29 = 60029, task_30 = 60030, task_31 = 60031,
  task_32 = 60032, task_33 = 60033, task_34 = 60034, task_35 = 60035, task_36 = 60036,
  task_37 = 60037, task_38 = 60038, task_39 = 60039, task_40 = 60040, task_41 = 60041,
  task_42 = 60042, task_43 = 60043, task_44 = 60044, task_45 = 60045, task_46 = 60046,
  task_47 = 60047, task_48 = 60048, task_49 = 60049, task_50 = 60050, task_51 = 60051,
  task_52 = 60052, task_53 = 60053, task_54 = 60054, task_55 = 60055, task_56 = 60056,
  task_57 = 60057, task_58 = 60058, task_59 = 60059, task_60 = 60060, task_61 = 60061,
  task_62 = 60062, task_63 = 60063, task_64 = 60064, task_65 = 60065, task_66 = 60066,
  task_67 = 60067, task_68 = 60068, task_69 = 60069, task_70 = 60070, task_71 = 60071,
  task_72 = 60072, task_73 = 60073, task_74 = 60074, task_75 = 60075, task_76 = 60076,
  task_77 = 60077, task_78 = 60078, task_79 = 60079, task_80 = 60080, task_81 = 60081,
  task_82 = 60082, task_83 = 60083, task_84 = 60084, task_85 = 60085, task_86 = 60086,
  task_87 = 60087, task_88 = 60088, task_89 = 60089, task_90 = 60090, task_91 = 60091,
  task_92 = 60092, task_93 = 60093, task_94 = 60094, task_95 = 60095, task_96 = 60096,
  task_97 = 60097, task_98 = 60098, task_99 = 60099, task_100 = 60100, task_101 = 60101,
  task_102 = 60102, task_103 = 60103, task_104 = 60104, task_105 = 60105, task_106 = 60106,
  task_107 = 60107, task_108 = 60108, task_109 = 60109, task_110 = 60110, task_111 = 60111,
  task_112 = 60112, task_113 = 60113, task_114 = 60114, task_115 = 60115, task_116 = 60116
};

// Diamond packs; the number is the pack size.
enum class KivPayID : int32_t {
  // The value is a running number and does not hold the size: 钻石100 is 70008, so an amount must
  // not be worked out from it.
  None = 70000, 钻石5 = 70001, 钻石10 = 70002, 钻石15 = 70003, 钻石25 = 70004, 钻石30 = 70005, 钻石35 = 70006,
  钻石50 = 70007, 钻石100 = 70008, 钻石150 = 70009, 钻石200 = 70010, 钻石300 = 70011, 钻石500 = 70012
};
template <class E>
struct EnumEntry {
  E value;
  // A view that owns nothing: the text must outlive the entry, as the string literals in the
  // tables do.
  std::string_view name;
};

// Every member of E in declaration order, None included.
template <class E>
std::span<const EnumEntry<E>> EnumEntries();

// The general template has no body, so each enumeration needs its own specialization, and using
// the lookups with any other type fails at link time. The specializations are declared before the
// templates below so that a caller's use of them binds to the definitions in DataIDs.cpp.
template <>
std::span<const EnumEntry<BuildingID>> EnumEntries<BuildingID>();
template <>
std::span<const EnumEntry<BuildingItemID>> EnumEntries<BuildingItemID>();
template <>
std::span<const EnumEntry<StudyItemID>> EnumEntries<StudyItemID>();
template <>
std::span<const EnumEntry<StudyUIID>> EnumEntries<StudyUIID>();
template <>
std::span<const EnumEntry<StaffID>> EnumEntries<StaffID>();
template <>
std::span<const EnumEntry<TaskID>> EnumEntries<TaskID>();
template <>
std::span<const EnumEntry<KivPayID>> EnumEntries<KivPayID>();

// The member's name; a value that names no member gives its decimal number.
template <class E>
std::string EnumName(E value) {
  for (const auto& e : EnumEntries<E>())
    if (e.value == value) return std::string(e.name);
  // Reached when a plain number was cast to E: 10042 as a BuildingID gives "10042". EnumParse does
  // not read such text back, so the round trip works for members only.
  return std::to_string(static_cast<int32_t>(value));
}

// The member with exactly this name, or none.
template <class E>
std::optional<E> EnumParse(std::string_view name) {
  // The match is exact, with no trimming and no change of case: "task_5 " with a trailing space
  // finds nothing.
  for (const auto& e : EnumEntries<E>())
    if (e.name == name) return e.value;
  return std::nullopt;
}

// Whether the name is a member other than None (a real row ID).
template <class E>
bool IsRowID(std::string_view name) {
  auto v = EnumParse<E>(name);
  // None is a valid name for EnumParse, so it must be ruled out here by its value: 60000 % 10000
  // is 0, while task_5 gives 5 and passes. This holds only while None keeps the round number and
  // no real member is given one. An unknown name leaves v empty and yields false before it is
  // dereferenced.
  return v && static_cast<int32_t>(*v) % 10000 != 0;
}

}  // namespace ZorviGame
