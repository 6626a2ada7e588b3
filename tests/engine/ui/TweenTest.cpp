// UI tween shortcuts: they move what they name, over the time given, and stop with their object.
#include <gtest/gtest.h>

#include "support/EngineWorld.h"
#include "engine/render/Screen.h"
#include "engine/ui/UI.h"

using namespace engine;
using namespace engine::ui;

namespace {

TEST(UITween, FadeFillMoveAndStopWithTheObject) {
  Screen::Reset();
  EngineWorld world;
  UIRoot root = CreateUIRoot(world.scene());
  SceneObject* tip = world.scene().CreateObject("Tip", root.Layer(Layer::PopUI));
  auto* rt = tip->AddComponent<RectTransform>();
  auto* group = tip->AddComponent<CanvasGroup>();
  auto* img = tip->AddComponent<Image>();
  img->type = ImageType::Filled;
  img->fillAmount = 0;

  DOFade(group, 0, 1).SetEase(tween::Ease::Linear);
  DOFillAmount(img, 1, 2).SetEase(tween::Ease::Linear);
  DOAnchorPosY(rt, 100, 0.5f).SetEase(tween::Ease::Linear);
  world.RunSeconds(0.25);
  EXPECT_NEAR(group->alpha, 0.75f, 0.03f);
  EXPECT_NEAR(img->fillAmount, 0.125f, 0.02f);
  EXPECT_NEAR(rt->anchoredPosition.y, 50, 2);
  world.RunSeconds(0.5);
  EXPECT_NEAR(rt->anchoredPosition.y, 100, 1e-3);
  // Deactivating the object stops what it was doing.
  tip->SetActive(false);
  float fill = img->fillAmount;
  world.RunSeconds(1);
  EXPECT_FLOAT_EQ(img->fillAmount, fill);
  EXPECT_FALSE(tween::IsTweening(tip));

  // Scale goes through the object: the layout sees it.
  tip->SetActive(true);
  DOScale(rt, 2, 0.1f);
  world.RunSeconds(0.2);
  EXPECT_FLOAT_EQ(tip->localScale().x, 2);
}

}  // namespace
