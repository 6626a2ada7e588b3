/*
 * Maps tutorial identifiers to names and keeps each tutorial's completion flag in the store under
 * a key built from that name. The flag functions all go through GuideKey, so reading and writing
 * agree on the key.
 */
#include "game/progression/GuideID.h"

#include <array>

#include "game/data/GameDataManager.h"
#include "game/data/UserData.h"

namespace ZorviGame {

namespace {

struct GuideEntry {
  GuideID id;
  std::string_view name;
};

// These names are part of the stored keys: changing one makes a finished tutorial read as not
// done.
constexpr std::array<GuideEntry, 8> kGuides{{
    {GuideID::新手引导, "新手引导"},
    {GuideID::车间区域引导, "车间区域引导"},
    {GuideID::金库升级引导, "金库升级引导"},
    {GuideID::研究系统引导, "研究系统引导"},
    {GuideID::前厅区域引导, "前厅区域引导"},
    {GuideID::浴室引导, "浴室引导"},
    {GuideID::浴室升级引导, "浴室升级引导"},
    {GuideID::人物引导, "人物引导"},
}};

// Kept apart from kGuides, so a new identifier has to be added to both.
constexpr std::array<GuideID, 8> kAll{GuideID::新手引导,   GuideID::车间区域引导, GuideID::金库升级引导,
                                      GuideID::研究系统引导, GuideID::前厅区域引导, GuideID::浴室引导,
                                      GuideID::浴室升级引导, GuideID::人物引导};

}  // namespace

std::span<const GuideID> AllGuideIDs() { return kAll; }

std::string GuideName(GuideID id) {
  for (const auto& g : kGuides)
    if (g.id == id) return std::string(g.name);
  // Such a value still gets its own key: 9 gives "GuideID9".
  return std::to_string(static_cast<int32_t>(id));
}

std::optional<GuideID> ParseGuideID(std::string_view name) {
  for (const auto& g : kGuides)
    if (g.name == name) return g.id;
  return std::nullopt;
}

std::string GuideKey(GuideID id) { return UserData::GuideID + GuideName(id); }

bool IsGuideClear(GuideID id) { return GameDataManager::Instance()->GetInt(GuideKey(id), 0) == 1; }

bool InFirstTutorial() { return !IsGuideClear(GuideID::新手引导); }

void MarkGuideClear(GuideID id) { GameDataManager::Instance()->SetInt(GuideKey(id), 1); }

}  // namespace ZorviGame
