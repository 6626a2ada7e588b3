#pragma once
// Tween shortcuts for UI elements (on engine/tween). Each is bound to the element's object: it
// stops when the object is deactivated or destroyed, and tween::Kill(object) finds it.
#include <string>

#include "engine/tween/Tween.h"

namespace engine::ui {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
class Slider;
class Text;

tween::Tween DOFade(CanvasGroup* g, float to, float duration);
tween::Tween DOFade(Graphic* g, float to, float duration);
tween::Tween DOColor(Graphic* g, Color to, float duration);
tween::Tween DOFillAmount(Image* img, float to, float duration);
tween::Tween DOAnchorPos(RectTransform* rt, Vec2 to, float duration);
tween::Tween DOAnchorPosX(RectTransform* rt, float to, float duration);
tween::Tween DOAnchorPosY(RectTransform* rt, float to, float duration);
tween::Tween DOSizeDelta(RectTransform* rt, Vec2 to, float duration);
// Uniform scale of the element's object.
tween::Tween DOScale(RectTransform* rt, float to, float duration);
tween::Tween DOValue(Slider* s, float to, float duration);
// Types the text into the label character by character.
tween::Tween DOText(Text* t, std::string text, float duration);

}  // namespace engine::ui
