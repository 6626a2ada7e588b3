/*
 * Makes the game's own UI and scene components known to the engine's loaders, so that content can
 * create them by name. Panel layouts go through a function that adds the label and reads its
 * settings, while scene data goes through the component registry. It has to run before content
 * naming these types is loaded.
 */
#include "game/ui/GameUIComponents.h"

#include <nlohmann/json.hpp>

#include "engine/assets/SceneLoader.h"
#include "engine/ui/LayoutLoader.h"
#include "game/core/LocalizationText.h"
#include "game/ui/RichClick.h"
#include "game/world/CameraManager.h"
#include "game/world/MapTapHandler.h"

namespace ZorviGame {

void RegisterGameUIComponents() {
  static bool done = false;
  if (done) return;
  done = true;

  engine::ui::RegisterLayoutComponent(
      "LocalizationText", [](engine::SceneObject* o, const nlohmann::json& settings, engine::ui::LayoutReader& reader) {
        auto* label = o->AddComponent<LocalizationText>();
        // The label is already attached at this point, so bad settings are reported but leave a
        // bare label on the object.
        if (!settings.is_object()) {
          reader.Fail("LocalizationText: expected an object of settings");
          return;
        }
        engine::ui::ApplyTextSettings(*label, settings, reader, {"Key"});
        if (auto it = settings.find("Key"); it != settings.end()) {
          if (!it->is_string()) {
            reader.Fail("LocalizationText.Key: expected a text");
            return;
          }
          label->Key = it->get<std::string>();
        }
        // The label started before its key was read: show the key's value now.
        if (label->m_isRegister) label->OnLocalize();
        else if (label->text.empty()) label->SetText(label->Key);
      });

  using engine::assets::ComponentRegistry;
  using engine::assets::FieldReader;
  // The quoted names are the keys used in scene data; renaming one here disconnects the data that
  // uses it.
  ComponentRegistry::Register<CameraManager>("CameraManager", [](CameraManager& c, FieldReader& f) {
    f.Read("_unlockOffset", c._unlockOffset);
    f.Read("_unlockShowerOffset", c._unlockShowerOffset);
    f.Read("_levelUpOffset", c._levelUpOffset);
    f.Read("_parkingLevelUpOffset", c._parkingLevelUpOffset);
    f.Read("_showerRoomLevelUpOffset", c._showerRoomLevelUpOffset);
    f.Read("_moveSpeed", c._moveSpeed);
    f.Read("_orthographic", c._orthographic);
  });
  ComponentRegistry::Register<MapTapHandler>("MapTapHandler");
  ComponentRegistry::Register<RichClick>("RichClick");
}

}  // namespace ZorviGame
