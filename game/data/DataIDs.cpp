/*
 * Holds the value and name tables behind EnumName, EnumParse and IsRowID, one constant array for
 * each ID enumeration. The arrays are private to this source file; the EnumEntries specializations
 * at the end hand them out as spans, which is how the header's templates reach them. Arrays and
 * names have static storage, so spans and name views stay valid for the whole run. A member added
 * in the header needs a row here too: the compiler accepts a table that lacks it, but EnumName
 * would then give its number and EnumParse would not find it.
 */
#include "game/data/DataIDs.h"

namespace ZorviGame {
namespace {

// EnumParse compares names byte for byte, so the spelling here must match the row IDs exactly, and
// the literals must be compiled in the encoding the tables use. Rows follow the order of the
// enumeration, None first, as EnumEntries promises. If two rows held the same value or name, the
// scan would stop at the first. GetBuildGroupNum also parses its building name through this table.
constexpr EnumEntry<BuildingID> kBuildingID[] = {
  {BuildingID::None, "None"}, {BuildingID::停车场1, "停车场1"}, {BuildingID::停车场2, "停车场2"},
  {BuildingID::前厅, "前厅"}, {BuildingID::淋浴室, "淋浴室"}, {BuildingID::温泉, "温泉"},
  {BuildingID::按摩室, "按摩室"}, {BuildingID::金库, "金库"}, {BuildingID::火锅温泉, "火锅温泉"}
};

// There are 106 rows: None and seven blocks of 15. A block runs 单价1 to 5, then 效率1 to 5, then five
// rows of its own kind. The parking lots differ in those last five: 停车位 runs from 2 to 5 and 服务
// takes the fifth place, so 停车场1停车位1 is not a member and EnumParse gives none for it. 金库 has no
// block.
constexpr EnumEntry<BuildingItemID> kBuildingItemID[] = {
  {BuildingItemID::None, "None"}, {BuildingItemID::前厅单价1, "前厅单价1"},
  {BuildingItemID::前厅单价2, "前厅单价2"}, {BuildingItemID::前厅单价3, "前厅单价3"},
  {BuildingItemID::前厅单价4, "前厅单价4"}, {BuildingItemID::前厅单价5, "前厅单价5"},
  {BuildingItemID::前厅效率1, "前厅效率1"}, {BuildingItemID::前厅效率2, "前厅效率2"},
  {BuildingItemID::前厅效率3, "前厅效率3"}, {BuildingItemID::前厅效率4, "前厅效率4"},
  {BuildingItemID::前厅效率5, "前厅效率5"}, {BuildingItemID::前厅排队队列1, "前厅排队队列1"},
  {BuildingItemID::前厅排队队列2, "前厅排队队列2"}, {BuildingItemID::前厅排队队列3, "前厅排队队列3"},
  {BuildingItemID::前厅排队队列4, "前厅排队队列4"}, {BuildingItemID::前厅排队队列5, "前厅排队队列5"},
  {BuildingItemID::停车场1单价1, "停车场1单价1"}, {BuildingItemID::停车场1单价2, "停车场1单价2"},
  {BuildingItemID::停车场1单价3, "停车场1单价3"}, {BuildingItemID::停车场1单价4, "停车场1单价4"},
  {BuildingItemID::停车场1单价5, "停车场1单价5"}, {BuildingItemID::停车场1效率1, "停车场1效率1"},
  {BuildingItemID::停车场1效率2, "停车场1效率2"}, {BuildingItemID::停车场1效率3, "停车场1效率3"},
  {BuildingItemID::停车场1效率4, "停车场1效率4"}, {BuildingItemID::停车场1效率5, "停车场1效率5"},
  {BuildingItemID::停车场1停车位2, "停车场1停车位2"}, {BuildingItemID::停车场1停车位3, "停车场1停车位3"},
  {BuildingItemID::停车场1停车位4, "停车场1停车位4"}, {BuildingItemID::停车场1停车位5, "停车场1停车位5"},
  {BuildingItemID::停车场1服务, "停车场1服务"}, {BuildingItemID::停车场2单价1, "停车场2单价1"},
  {BuildingItemID::停车场2单价2, "停车场2单价2"}, {BuildingItemID::停车场2单价3, "停车场2单价3"},
  {BuildingItemID::停车场2单价4, "停车场2单价4"}, {BuildingItemID::停车场2单价5, "停车场2单价5"},
  {BuildingItemID::停车场2效率1, "停车场2效率1"}, {BuildingItemID::停车场2效率2, "停车场2效率2"},
  {BuildingItemID::停车场2效率3, "停车场2效率3"}, {BuildingItemID::停车场2效率4, "停车场2效率4"},
  {BuildingItemID::停车场2效率5, "停车场2效率5"}, {BuildingItemID::停车场2停车位2, "停车场2停车位2"},
  {BuildingItemID::停车场2停车位3, "停车场2停车位3"}, {BuildingItemID::停车场2停车位4, "停车场2停车位4"},
  {BuildingItemID::停车场2停车位5, "停车场2停车位5"}, {BuildingItemID::停车场2服务, "停车场2服务"},
  {BuildingItemID::淋浴室单价1, "淋浴室单价1"}, {BuildingItemID::淋浴室单价2, "淋浴室单价2"},
  {BuildingItemID::淋浴室单价3, "淋浴室单价3"}, {BuildingItemID::淋浴室单价4, "淋浴室单价4"},
  {BuildingItemID::淋浴室单价5, "淋浴室单价5"}, {BuildingItemID::淋浴室效率1, "淋浴室效率1"},
  {BuildingItemID::淋浴室效率2, "淋浴室效率2"}, {BuildingItemID::淋浴室效率3, "淋浴室效率3"},
  {BuildingItemID::淋浴室效率4, "淋浴室效率4"}, {BuildingItemID::淋浴室效率5, "淋浴室效率5"},
  {BuildingItemID::淋浴室淋浴间1, "淋浴室淋浴间1"}, {BuildingItemID::淋浴室淋浴间2, "淋浴室淋浴间2"},
  {BuildingItemID::淋浴室淋浴间3, "淋浴室淋浴间3"}, {BuildingItemID::淋浴室淋浴间4, "淋浴室淋浴间4"},
  {BuildingItemID::淋浴室淋浴间5, "淋浴室淋浴间5"}, {BuildingItemID::温泉单价1, "温泉单价1"},
  {BuildingItemID::温泉单价2, "温泉单价2"}, {BuildingItemID::温泉单价3, "温泉单价3"},
  {BuildingItemID::温泉单价4, "温泉单价4"}, {BuildingItemID::温泉单价5, "温泉单价5"},
  {BuildingItemID::温泉效率1, "温泉效率1"}, {BuildingItemID::温泉效率2, "温泉效率2"},
  {BuildingItemID::温泉效率3, "温泉效率3"}, {BuildingItemID::温泉效率4, "温泉效率4"},
  {BuildingItemID::温泉效率5, "温泉效率5"}, {BuildingItemID::温泉位置1, "温泉位置1"},
  {BuildingItemID::温泉位置2, "温泉位置2"}, {BuildingItemID::温泉位置3, "温泉位置3"},
  {BuildingItemID::温泉位置4, "温泉位置4"}, {BuildingItemID::温泉位置5, "温泉位置5"},
  {BuildingItemID::按摩室单价1, "按摩室单价1"}, {BuildingItemID::按摩室单价2, "按摩室单价2"},
  {BuildingItemID::按摩室单价3, "按摩室单价3"}, {BuildingItemID::按摩室单价4, "按摩室单价4"},
  {BuildingItemID::按摩室单价5, "按摩室单价5"}, {BuildingItemID::按摩室效率1, "按摩室效率1"},
  {BuildingItemID::按摩室效率2, "按摩室效率2"}, {BuildingItemID::按摩室效率3, "按摩室效率3"},
  {BuildingItemID::按摩室效率4, "按摩室效率4"}, {BuildingItemID::按摩室效率5, "按摩室效率5"},
  {BuildingItemID::按摩室按摩床1, "按摩室按摩床1"}, {BuildingItemID::按摩室按摩床2, "按摩室按摩床2"},
  {BuildingItemID::按摩室按摩床3, "按摩室按摩床3"}, {BuildingItemID::按摩室按摩床4, "按摩室按摩床4"},
  {BuildingItemID::按摩室按摩床5, "按摩室按摩床5"}, {BuildingItemID::火锅温泉单价1, "火锅温泉单价1"},
  {BuildingItemID::火锅温泉单价2, "火锅温泉单价2"}, {BuildingItemID::火锅温泉单价3, "火锅温泉单价3"},
  {BuildingItemID::火锅温泉单价4, "火锅温泉单价4"}, {BuildingItemID::火锅温泉单价5, "火锅温泉单价5"},
  {BuildingItemID::火锅温泉效率1, "火锅温泉效率1"}, {BuildingItemID::火锅温泉效率2, "火锅温泉效率2"},
  {BuildingItemID::火锅温泉效率3, "火锅温泉效率3"}, {BuildingItemID::火锅温泉效率4, "火锅温泉效率4"},
  {BuildingItemID::火锅温泉效率5, "火锅温泉效率5"}, {BuildingItemID::火锅温泉位置1, "火锅温泉位置1"},
  {BuildingItemID::火锅温泉位置2, "火锅温泉位置2"}, {BuildingItemID::火锅温泉位置3, "火锅温泉位置3"},
  {BuildingItemID::火锅温泉位置4, "火锅温泉位置4"}, {BuildingItemID::火锅温泉位置5, "火锅温泉位置5"}
};

constexpr EnumEntry<StudyItemID> kStudyItemID[] = {
  {StudyItemID::None, "None"}, {StudyItemID::前厅Ⅰ, "前厅Ⅰ"}, {StudyItemID::前厅Ⅱ, "前厅Ⅱ"},
  {StudyItemID::前厅Ⅲ, "前厅Ⅲ"}, {StudyItemID::前厅折扣, "前厅折扣"}, {StudyItemID::前厅效率, "前厅效率"},
  {StudyItemID::金库Ⅰ, "金库Ⅰ"}, {StudyItemID::金库Ⅱ, "金库Ⅱ"}, {StudyItemID::金库Ⅲ, "金库Ⅲ"},
  {StudyItemID::金库Ⅳ, "金库Ⅳ"}, {StudyItemID::停车场2Ⅰ, "停车场2Ⅰ"}, {StudyItemID::保安2, "保安2"},
  {StudyItemID::停车场2折扣, "停车场2折扣"}, {StudyItemID::停车场2Ⅱ, "停车场2Ⅱ"}, {StudyItemID::停车场2Ⅲ, "停车场2Ⅲ"},
  {StudyItemID::停车场1Ⅰ, "停车场1Ⅰ"}, {StudyItemID::保安1, "保安1"}, {StudyItemID::停车场1折扣, "停车场1折扣"},
  {StudyItemID::停车场1Ⅱ, "停车场1Ⅱ"}, {StudyItemID::停车场1Ⅲ, "停车场1Ⅲ"}, {StudyItemID::淋浴室Ⅰ, "淋浴室Ⅰ"},
  {StudyItemID::淋浴室Ⅱ, "淋浴室Ⅱ"}, {StudyItemID::淋浴室Ⅲ, "淋浴室Ⅲ"}, {StudyItemID::古皂, "古皂"},
  {StudyItemID::淋浴室折扣, "淋浴室折扣"}, {StudyItemID::按摩室Ⅰ, "按摩室Ⅰ"}, {StudyItemID::按摩室Ⅱ, "按摩室Ⅱ"},
  {StudyItemID::按摩室Ⅲ, "按摩室Ⅲ"}, {StudyItemID::美容按摩, "美容按摩"}, {StudyItemID::按摩室折扣, "按摩室折扣"},
  {StudyItemID::温泉Ⅰ, "温泉Ⅰ"}, {StudyItemID::温泉Ⅱ, "温泉Ⅱ"}, {StudyItemID::温泉Ⅲ, "温泉Ⅲ"},
  {StudyItemID::清凉饮品, "清凉饮品"}, {StudyItemID::温泉折扣, "温泉折扣"}, {StudyItemID::轻音乐, "轻音乐"},
  {StudyItemID::合适温度, "合适温度"}, {StudyItemID::高雅环境, "高雅环境"}, {StudyItemID::扑克牌, "扑克牌"},
  {StudyItemID::火锅温泉Ⅰ, "火锅温泉Ⅰ"}, {StudyItemID::火锅温泉Ⅱ, "火锅温泉Ⅱ"}, {StudyItemID::火锅温泉Ⅲ, "火锅温泉Ⅲ"},
  {StudyItemID::仿真蔬菜, "仿真蔬菜"}, {StudyItemID::火锅温泉折扣, "火锅温泉折扣"}
};

// The names equal those of BuildingID, but the order and most offsets do not: 前厅 is 40001 here and
// 10003 there. Go from one enumeration to the other by name, never by adding 30000: EnumName of
// the building gives 前厅, and EnumParse for StudyUIID turns that into 40001.
constexpr EnumEntry<StudyUIID> kStudyUIID[] = {
  {StudyUIID::None, "None"}, {StudyUIID::前厅, "前厅"}, {StudyUIID::淋浴室, "淋浴室"},
  {StudyUIID::停车场1, "停车场1"}, {StudyUIID::按摩室, "按摩室"}, {StudyUIID::温泉, "温泉"},
  {StudyUIID::停车场2, "停车场2"}, {StudyUIID::金库, "金库"}, {StudyUIID::火锅温泉, "火锅温泉"}
};

// 停车场员工 is a full name and also the ending of others, such as 坦克停车场员工. The lookup compares whole
// names, so they stay apart; a search by ending or by part of the name would mix them up.
constexpr EnumEntry<StaffID> kStaffID[] = {
  {StaffID::None, "None"}, {StaffID::吉普车停车场员工, "吉普车停车场员工"}, {StaffID::装甲车停车场员工, "装甲车停车场员工"},
  {StaffID::坦克停车场员工, "坦克停车场员工"}, {StaffID::军用卡车停车场员工, "军用卡车停车场员工"}, {StaffID::医院员工, "医院员工"},
  {StaffID::武器店员工, "武器店员工"}, {StaffID::餐厅员工, "餐厅员工"}, {StaffID::浴室员工, "浴室员工"},
  {StaffID::训练靶场员工, "训练靶场员工"}, {StaffID::维修车间员工, "维修车间员工"}, {StaffID::改装车间员工, "改装车间员工"},
  {StaffID::弹药补给车间员工, "弹药补给车间员工"}, {StaffID::直升机停车场员工, "直升机停车场员工"}, {StaffID::前厅员工, "前厅员工"},
  {StaffID::初级温泉员工, "初级温泉员工"}, {StaffID::停车场员工, "停车场员工"}
};

// The numbers in the names are not padded, so task_01 does not parse, and whole-name comparison
// keeps task_1 apart from task_11. This is the longest table, and both lookups scan from the top:
// finding task_116 takes 117 comparisons, which matters if it is done in a tight loop.
constexpr EnumEntry<TaskID> kTaskID[] = {
  {TaskID::None, "None"}, {TaskID::task_1, "task_1"}, {TaskID::task_2, "task_2"},
  {TaskID::task_3, "task_3"}, {TaskID::task_4, "task_4"}, {TaskID::task_5, "task_5"},
  {TaskID::task_6, "task_6"}, {TaskID::task_7, "task_7"}, {TaskID::task_8, "task_8"},
  {TaskID::task_9, "task_9"}, {TaskID::task_10, "task_10"}, {TaskID::task_11, "task_11"},
  {TaskID::task_12, "task_12"}, {TaskID::task_13, "task_13"}, {TaskID::task_14, "task_14"},
  {TaskID::task_15, "task_15"}, {TaskID::task_16, "task_16"}, {TaskID::task_17, "task_17"},
  {TaskID::task_18, "task_18"}, {TaskID::task_19, "task_19"}, {TaskID::task_20, "task_20"},
  {TaskID::task_21, "task_21"}, {TaskID::task_22, "task_22"}, {TaskID::task_23, "task_23"},
  {TaskID::task_24, "task_24"}, {TaskID::task_25, "task_25"}, {TaskID::task_26, "task_26"},
  {TaskID::task_27, "task_27"}, {TaskID::task_28, "task_28"}, {TaskID::task_29, "task_29"},
  {TaskID::task_30, "task_30"}, {TaskID::task_31, "task_31"}, {TaskID::task_32, "task_32"},
  {TaskID::task_33, "task_33"}, {TaskID::task_34, "task_34"}, {TaskID::task_35, "task_35"},
  {TaskID::task_36, "task_36"}, {TaskID::task_37, "task_37"}, {TaskID::task_38, "task_38"},
  {TaskID::task_39, "task_39"}, {TaskID::task_40, "task_40"}, {TaskID::task_41, "task_41"},
  {TaskID::task_42, "task_42"}, {TaskID::task_43, "task_43"}, {TaskID::task_44, "task_44"},
  {TaskID::task_45, "task_45"}, {TaskID::task_46, "task_46"}, {TaskID::task_47, "task_47"},
  {TaskID::task_48, "task_48"}, {TaskID::task_49, "task_49"}, {TaskID::task_50, "task_50"},
  {TaskID::task_51, "task_51"}, {TaskID::task_52, "task_52"}, {TaskID::task_53, "task_53"},
  {TaskID::task_54, "task_54"}, {TaskID::task_55, "task_55"}, {TaskID::task_56, "task_56"},
  {TaskID::task_57, "task_57"}, {TaskID::task_58, "task_58"}, {TaskID::task_59, "task_59"},
  {TaskID::task_60, "task_60"}, {TaskID::task_61, "task_61"}, {TaskID::task_62, "task_62"},
  {TaskID::task_63, "task_63"}, {TaskID::task_64, "task_64"}, {TaskID::task_65, "task_65"},
  {TaskID::task_66, "task_66"}, {TaskID::task_67, "task_67"}, {TaskID::task_68, "task_68"},
  {TaskID::task_69, "task_69"}, {TaskID::task_70, "task_70"}, {TaskID::task_71, "task_71"},
  {TaskID::task_72, "task_72"}, {TaskID::task_73, "task_73"}, {TaskID::task_74, "task_74"},
  {TaskID::task_75, "task_75"}, {TaskID::task_76, "task_76"}, {TaskID::task_77, "task_77"},
  {TaskID::task_78, "task_78"}, {TaskID::task_79, "task_79"}, {TaskID::task_80, "task_80"},
  {TaskID::task_81, "task_81"}, {TaskID::task_82, "task_82"}, {TaskID::task_83, "task_83"},
  {TaskID::task_84, "task_84"}, {TaskID::task_85, "task_85"}, {TaskID::task_86, "task_86"},
  {TaskID::task_87, "task_87"}, {TaskID::task_88, "task_88"}, {TaskID::task_89, "task_89"},
  {TaskID::task_90, "task_90"}, {TaskID::task_91, "task_91"}, {TaskID::task_92, "task_92"},
  {TaskID::task_93, "task_93"}, {TaskID::task_94, "task_94"}, {TaskID::task_95, "task_95"},
  {TaskID::task_96, "task_96"}, {TaskID::task_97, "task_97"}, {TaskID::task_98, "task_98"},
  {TaskID::task_99, "task_99"}, {TaskID::task_100, "task_100"}, {TaskID::task_101, "task_101"},
  {TaskID::task_102, "task_102"}, {TaskID::task_103, "task_103"}, {TaskID::task_104, "task_104"},
  {TaskID::task_105, "task_105"}, {TaskID::task_106, "task_106"}, {TaskID::task_107, "task_107"},
  {TaskID::task_108, "task_108"}, {TaskID::task_109, "task_109"}, {TaskID::task_110, "task_110"},
  {TaskID::task_111, "task_111"}, {TaskID::task_112, "task_112"}, {TaskID::task_113, "task_113"},
  {TaskID::task_114, "task_114"}, {TaskID::task_115, "task_115"}, {TaskID::task_116, "task_116"}
};

// The packs stand in rising size but with uneven steps, so a size cannot be assumed to exist: 钻石20
// is not a member and EnumParse gives none for it.
constexpr EnumEntry<KivPayID> kKivPayID[] = {
  {KivPayID::None, "None"}, {KivPayID::钻石5, "钻石5"}, {KivPayID::钻石10, "钻石10"},
  {KivPayID::钻石15, "钻石15"}, {KivPayID::钻石25, "钻石25"}, {KivPayID::钻石30, "钻石30"},
  {KivPayID::钻石35, "钻石35"}, {KivPayID::钻石50, "钻石50"}, {KivPayID::钻石100, "钻石100"},
  {KivPayID::钻石150, "钻石150"}, {KivPayID::钻石200, "钻石200"}, {KivPayID::钻石300, "钻石300"},
  {KivPayID::钻石500, "钻石500"}
};
}  // namespace

// The span takes its length from the array type, so adding a row needs no change here. A full
// specialization is an ordinary function and not a template, so its body stands in one source
// file; in the header, without inline, it would be defined again by each including source file and
// break the link.
template <>
std::span<const EnumEntry<BuildingID>> EnumEntries<BuildingID>() { return kBuildingID; }
template <>
std::span<const EnumEntry<BuildingItemID>> EnumEntries<BuildingItemID>() { return kBuildingItemID; }
template <>
std::span<const EnumEntry<StudyItemID>> EnumEntries<StudyItemID>() { return kStudyItemID; }
template <>
std::span<const EnumEntry<StudyUIID>> EnumEntries<StudyUIID>() { return kStudyUIID; }
template <>
std::span<const EnumEntry<StaffID>> EnumEntries<StaffID>() { return kStaffID; }
// Returning a span copies a pointer and a length, not the 117 rows, so the lookups can ask for it
// on each call.
template <>
std::span<const EnumEntry<TaskID>> EnumEntries<TaskID>() { return kTaskID; }
// A further ID enumeration needs the same three parts: its array, a definition like this one, and
// a declaration in the header.
template <>
std::span<const EnumEntry<KivPayID>> EnumEntries<KivPayID>() { return kKivPayID; }

}  // namespace ZorviGame
