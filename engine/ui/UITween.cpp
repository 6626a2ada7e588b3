/*
 * Wraps properties of UI elements as tweens by pairing a getter with a setter. The lambdas hold
 * the raw element pointer, which is why the tween is also given the element as its target. A null
 * element yields a default Tween instead of a crash.
 */
#include "engine/ui/UITween.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine::ui {

tween::Tween DOFade(CanvasGroup* g, float to, float duration) {
  if (!g) return {};
  return tween::To([g] { return g->alpha; }, [g](float v) { g->alpha = v; }, to, duration).SetTarget(g);
}

tween::Tween DOFade(Graphic* g, float to, float duration) {
  if (!g) return {};
  return tween::To([g] { return g->color.a; }, [g](float v) { g->color.a = v; }, to, duration).SetTarget(g);
}

// Drives alpha along with the colour, so a DOFade on the same graphic at the same time would
// compete for it.
tween::Tween DOColor(Graphic* g, Color to, float duration) {
  if (!g) return {};
  return tween::To([g] { return g->color; }, [g](Color v) { g->color = v; }, to, duration).SetTarget(g);
}

tween::Tween DOFillAmount(Image* img, float to, float duration) {
  if (!img) return {};
  return tween::To([img] { return img->fillAmount; }, [img](float v) { img->fillAmount = v; }, to, duration)
      .SetTarget(img);
}

tween::Tween DOAnchorPos(RectTransform* rt, Vec2 to, float duration) {
  if (!rt) return {};
  return tween::To([rt] { return rt->anchoredPosition; }, [rt](Vec2 v) { rt->anchoredPosition = v; }, to, duration)
      .SetTarget(rt);
}

// Writes x alone, so it can run beside DOAnchorPosY; DOAnchorPos writes both axes and would
// overwrite either.
tween::Tween DOAnchorPosX(RectTransform* rt, float to, float duration) {
  if (!rt) return {};
  return tween::To([rt] { return rt->anchoredPosition.x; }, [rt](float v) { rt->anchoredPosition.x = v; }, to, duration)
      .SetTarget(rt);
}

tween::Tween DOAnchorPosY(RectTransform* rt, float to, float duration) {
  if (!rt) return {};
  return tween::To([rt] { return rt->anchoredPosition.y; }, [rt](float v) { rt->anchoredPosition.y = v; }, to, duration)
      .SetTarget(rt);
}

tween::Tween DOSizeDelta(RectTransform* rt, Vec2 to, float duration) {
  if (!rt) return {};
  return tween::To([rt] { return rt->sizeDelta; }, [rt](Vec2 v) { rt->sizeDelta = v; }, to, duration).SetTarget(rt);
}

tween::Tween DOScale(RectTransform* rt, float to, float duration) {
  if (!rt) return {};
  // Scale belongs to the scene object, not the rectangle, so this hands over to the object's own
  // tween.
  return tween::DOScale(rt->gameObject(), to, duration);
}

tween::Tween DOValue(Slider* s, float to, float duration) {
  if (!s) return {};
  // Goes through SetValue, the notifying setter, rather than SetValueWithoutNotify.
  return tween::To([s] { return s->value(); }, [s](float v) { s->SetValue(v); }, to, duration).SetTarget(s);
}

tween::Tween DOText(Text* t, std::string text, float duration) {
  if (!t) return {};
  // The markup flag is read once, when the tween is made; switching richText later doesn't change
  // how this one types.
  return tween::DOText([t](const std::string& s) { t->text = s; }, std::move(text), duration, t->richText)
      .SetTarget(t);
}

}  // namespace engine::ui
