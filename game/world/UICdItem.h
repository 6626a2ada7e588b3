#pragma once
// Countdown bubbles: the building's build countdown (UICdItem) and a plain timed bubble
// (UICdItem_Human, not used in the resort).
#include <functional>
#include <string>

#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/core/SceneObject_Ex.h"
#include "game/world/HeadTips.h"

namespace ZorviGame {

class BuildingData;

class UICdItem : public SceneObject_Ex {
 public:
  // Scene data (objects; defaults: itself, "Bar/Progress", "Times").
  engine::SceneObject* _canvasObj = nullptr;
  engine::SceneObject* _imgProgressObj = nullptr;
  engine::SceneObject* _txtTimesObj = nullptr;

  // Starts counting the build of data; onComplete runs when the time is up (or on Complete()).
  void Init(BuildingData* data, std::function<void()> onComplete);
  // Finishes at once: runs the completion, hides the bubble, forgets the build.
  void Complete();
  // Hides the bubble and forgets the build without running its completion.
  void Stop();
  bool IsCounting() const { return _data != nullptr; }
  BuildingData* CountingData() const { return _data; }

  void LateUpdate() override;

  engine::ui::Canvas* _canvas = nullptr;
  engine::ui::Image* _imgProgress = nullptr;
  engine::ui::Text* _txtTimes = nullptr;

 protected:
  void Awake() override;

 private:
  void Resolve();
  void Refresh();
  std::function<void()> _onComplete;
  BuildingData* _data = nullptr;
  bool _resolved = false;
};

class UICdItem_Human : public SceneObject_Ex {
 public:
  // Scene data (objects; defaults "Bar/Progress", "Msg").
  engine::SceneObject* _imgProgressObj = nullptr;
  engine::SceneObject* txtMsgObj = nullptr;

  // Fills the bar over `seconds`, hides it, then calls back.
  void DoAction(float seconds, std::function<void()> callback);
  // Shows the text, fades it out over 1 s after 1 s, then hides it.
  void ShowMsg(const std::string& text);

  engine::ui::Image* _imgProgress = nullptr;
  engine::ui::Text* txtMsg = nullptr;

  void LateUpdate() override;

 private:
  void Resolve();
  bool _resolved = false;
  CameraFacing _facing;
};

}  // namespace ZorviGame
