/*
 * Turns a pooled object into a tappable pointer with a hand that bobs beside its target. Of builds
 * the parts once and later returns the same component; Create also brings it to the front and
 * starts the bob. Position and click callbacks come from the caller, and OnRecycle resets the
 * object for its next user.
 */
#include "game/ui/guide/Guide2D.h"

#include "engine/log/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITween.h"
#include "game/core/Util.h"
#include "game/ui/Page_Widgets.h"
#include "game/ui/SmallWidgets.h"

namespace ZorviGame {

namespace {
constexpr engine::Vec2 kSize{170, 170};
}

Guide2D* Guide2D::Of(engine::SceneObject* pooled) {
  if (!pooled) return nullptr;
  if (auto* g = pooled->GetComponent<Guide2D>(); g && g->MyButton) return g;
  // The pool's template names the parts; the widgets themselves are the layout's.
  for (int i = pooled->childCount() - 1; i >= 0; --i) {
    engine::SceneObject* c = pooled->GetChild(i);
    // Only bare leaf children go, those without components or children of their own. Counting down
    // keeps the remaining indices valid as children are removed.
    if (c->components().empty() && c->childCount() == 0) pooled->scene()->DestroyImmediate(c);
  }
  auto* rt = Util::GetOrAddComponent<engine::ui::RectTransform>(pooled);
  rt->sizeDelta = kSize;
  RegisterSmallWidgets();
  const auto layout = engine::ui::LoadLayout(kPoolName, pooled);
  if (!layout) engine::log::Error("引导手指布局加载失败:" + layout.error);
  auto* g = pooled->GetComponent<Guide2D>();
  if (!g) {
    // The template's plain pooled part gives way to the pointer's own.
    if (auto* plain = pooled->GetComponent<PoolObj>()) pooled->RemoveComponent(plain);
    g = pooled->AddComponent<Guide2D>();
  }
  g->PoolName = kPoolName;
  engine::SceneObject* button = widgets::Find(pooled, "MyButton");
  // If no MyButton child is found this stays null: adding listeners then does nothing, and the
  // next call to Of runs the whole setup again.
  g->MyButton = button ? button->GetComponent<ZorviGame::MyButton>() : nullptr;
  if (button && !g->MyButton) g->MyButton = button->AddComponent<ZorviGame::MyButton>();
  return g;
}

Guide2D* Guide2D::Create(engine::SceneObject* parent) {
  Guide2D* g = Of(PoolManager::Instance()->CreateObj(kPoolName, parent));
  if (g) {
    g->gameObject()->SetAsLastSibling();
    // Each use starts from above; a caller wanting another side calls PointFrom afterwards.
    g->PointFrom(Side::Above);
  }
  return g;
}

void Guide2D::GuideSkeletonSetPos(float x, float y, float) {
  if (auto* rt = gameObject()->GetComponent<engine::ui::RectTransform>()) rt->anchoredPosition = {x, y};
}

void Guide2D::GuideSkeletAddListen(std::function<void()> callback) {
  if (MyButton && callback) MyButton->onClick.AddListener(std::move(callback));
}

void Guide2D::GuideSkeletAddListen(std::function<void(BuildingID)> callback, BuildingID id) {
  // Listeners add up until OnRecycle, so calling this twice on one pointer runs both callbacks on
  // a tap.
  if (MyButton && callback) MyButton->onClick.AddListener([callback = std::move(callback), id] { callback(id); });
}

void Guide2D::OnCreate(const std::string& poolName) { PoolObj::OnCreate(poolName); }

void Guide2D::OnRecycle() {
  PoolObj::OnRecycle();
  if (auto* rt = gameObject()->GetComponent<engine::ui::RectTransform>()) {
    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    rt->pivot = {0.5f, 0.5f};
    rt->sizeDelta = kSize;
  }
  if (engine::SceneObject* hand = widgets::Find(gameObject(), "Hand")) {
    // The bob loops without end, so it has to be killed here or it would go on moving the pooled
    // hand.
    engine::tween::Kill(hand);
    hand->SetLocalEulerAngles({0, 0, 0});
  }
  _side = Side::Above;
  if (MyButton) {
    // The click sound stays: it is the button's own.
    MyButton->onClick.RemoveAllListeners();
    // The removal takes every listener, so the sound is added back after it.
    MyButton->onClick.AddListener([] { widgets::PlayClick(); });
  }
}

void Guide2D::PointFrom(Side side) {
  _side = side;
  Bounce();
}

void Guide2D::Bounce() {
  // The arrow bobs towards its target on real time: the world is usually paused meanwhile.
  engine::SceneObject* hand = widgets::Find(gameObject(), "Hand");
  auto* rt = hand ? hand->GetComponent<engine::ui::RectTransform>() : nullptr;
  auto* own = gameObject()->GetComponent<engine::ui::RectTransform>();
  if (!rt || !own) return;
  // A bob from an earlier side would otherwise keep running and pull the hand against the new one.
  engine::tween::Kill(hand);
  const engine::Vec2 size = own->sizeDelta;
  // Measured from the centre: at the default 170 the hand rests 85 plus kHandGap away. The size is
  // read once, so after a resize PointFrom must be called again.
  const float reachY = size.y / 2 + kHandGap, reachX = size.x / 2 + kHandGap;
  engine::tween::Tween bob;
  switch (_side) {
    case Side::Above:
      hand->SetLocalEulerAngles({0, 0, 0});
      rt->anchoredPosition = {0, reachY};
      // Swings 36 units further out and back, 0.45 seconds each way, so the hand never comes
      // closer than its resting place.
      bob = engine::ui::DOAnchorPosY(rt, reachY + 36, 0.45f);
      break;
    case Side::Below:
      hand->SetLocalEulerAngles({0, 0, 180});
      rt->anchoredPosition = {0, -reachY};
      bob = engine::ui::DOAnchorPosY(rt, -reachY - 36, 0.45f);
      break;
    case Side::Left:
      hand->SetLocalEulerAngles({0, 0, 90});
      rt->anchoredPosition = {-reachX, 0};
      bob = engine::ui::DOAnchorPosX(rt, -reachX - 36, 0.45f);
      break;
  }
  bob.SetEase(engine::tween::Ease::InOutSine).SetLoops(-1, engine::tween::LoopType::Yoyo).SetUpdate(true);
}

}  // namespace ZorviGame
