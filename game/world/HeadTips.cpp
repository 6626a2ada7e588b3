/*
 * Shows a progress bar, a money pop-up and a state icon over an agent and keeps them turned to the
 * main camera. Resolve finds or makes the parts once, on enable or at the first Show call, and the
 * Show methods rely on the component pointers it sets. Their tweens are targeted at this object
 * and hide the part again on completion. LateUpdate turns the whole object through CameraFacing,
 * so the displays turn together.
 */
#include "game/world/HeadTips.h"

#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "game/core/AudioManager.h"
#include "game/core/Util.h"
#include "game/data/DataManager.h"
#include "game/world/OverlayParts.h"

namespace ZorviGame {

namespace tw = engine::tween;

namespace {
constexpr float kStateIn = 0.25f;
constexpr float kStateOutAfter = 1.25f;
constexpr float kStateOut = 0.25f;
}  // namespace

void FaceCamera(engine::SceneObject* o) {
  engine::render::Camera* cam = engine::render::Camera::main();
  if (!o || !cam) return;
  o->SetRotation(cam->gameObject()->rotation());
}

void CameraFacing::Face(engine::SceneObject* o) {
  engine::render::Camera* cam = engine::render::Camera::main();
  if (!o || !cam) return;
  const engine::Quat want = cam->gameObject()->rotation();
  const engine::Quat parent = o->parent() ? o->parent()->rotation() : engine::Quat{};
  using engine::SameBits;
  // The local rotation test notices when something else has turned the overlay. The rooted_ test
  // is needed because having no parent and having an unturned one both give the same parent
  // rotation.
  if (faced_ && rooted_ == !o->parent() && SameBits(want, cameraRotation_) && SameBits(parent, lastParent_) &&
      SameBits(o->localRotation(), local_) && !o->localEulerAnglesAsSet())
    return;
  o->SetRotation(want);
  faced_ = true;
  rooted_ = !o->parent();
  cameraRotation_ = want;
  lastParent_ = parent;
  // Read back after SetRotation, which takes a world rotation; the local value from before the
  // turn would not match on the next call.
  local_ = o->localRotation();
}

void HeadTips::OnEnable() {
  SceneObject_Ex::OnEnable();
  Resolve();
}

void HeadTips::Resolve() {
  if (_resolved) return;
  // Set once and not reset here, so part objects assigned after the first run are not picked up.
  _resolved = true;
  engine::SceneObject* self = gameObject();
  // Parts the object lacks are made, idle as the displays start.
  auto part = [self](engine::SceneObject*& field, const char* path, bool hideParent, bool hideSelf) {
    if (field) return;
    // Has to be asked before Ensure, after which the path exists either way. Parts already in the
    // scene keep their own active state.
    const bool made = !self->Find(path);
    field = OverlayParts::Ensure(self, path);
    if (!made) return;
    // For a part directly under this object the parent is the object itself, and hiding that would
    // hide every display.
    if (hideParent && field->parent() != self) field->parent()->SetActive(false);
    if (hideSelf) field->SetActive(false);
  };
  part(_imgProgressObj, "Bar/Progress", true, false);
  // The text is hidden as well as its parent because ShowPay shows the pop-up at once but the text
  // only after kPopDelay.
  part(_txtMsgObj, "Pop/Msg", true, true);
  part(_psMoneyObj, "Money", false, false);
  part(_imgStateObj, "State/Icon", true, false);
  _imgProgress = Util::GetOrAddComponent<engine::ui::Image>(_imgProgressObj);
  _txtMsg = Util::GetOrAddComponent<engine::ui::Text>(_txtMsgObj);
  _psMoney = _psMoneyObj->GetComponentInChildren<engine::anim::ParticleEffect>(true);
  if (!_psMoney) {
    _psMoney = _psMoneyObj->AddComponent<engine::anim::ParticleEffect>();
    // ShowPay starts the effect, so one made here neither starts itself nor repeats.
    _psMoney->playOnAwake = false;
    _psMoney->loop = false;
  }
  _imgState = Util::GetOrAddComponent<engine::ui::Image>(_imgStateObj);
  // The fade group sits above the text (on the pop-up when the scene gives none).
  for (engine::SceneObject* o = _txtMsgObj; o && o != self->parent(); o = o->parent())
    if ((_fade = o->GetComponent<engine::ui::CanvasGroup>())) break;
  if (!_fade) _fade = Util::GetOrAddComponent<engine::ui::CanvasGroup>(Pop());
}

engine::SceneObject* HeadTips::Bar() const { return _imgProgressObj ? _imgProgressObj->parent() : nullptr; }
engine::SceneObject* HeadTips::Pop() const { return _txtMsgObj ? _txtMsgObj->parent() : nullptr; }
engine::SceneObject* HeadTips::StateFrame() const { return _imgStateObj ? _imgStateObj->parent() : nullptr; }

void HeadTips::ShowProgress(float seconds, std::function<void()> callback) {
  Resolve();
  engine::ui::Image* img = _imgProgress;
  if (Bar()) Bar()->SetActive(true);
  img->fillAmount = 0;
  tw::To([img] { return img->fillAmount; }, [img](float v) { img->fillAmount = v; }, 1.0f, seconds)
      .SetEase(tw::Ease::Linear)
      .SetTarget(gameObject())
      .OnComplete([this, callback = std::move(callback)] {
        // The bar is hidden before the callback runs, so a callback that starts the next
        // ShowProgress keeps its bar visible.
        if (Bar()) Bar()->SetActive(false);
        if (callback) callback();
      });
}

void HeadTips::ShowPay(int value) {
  Resolve();
  // The money is credited at once and does not depend on the pop-up finishing.
  DataManager::Instance()->AddMoney(value);
  AudioManager::Instance()->PlaySound("yx_money");
  if (Pop()) Pop()->SetActive(true);
  _txtMsg->SetText("+" + std::to_string(value));
  _psMoney->Play();

  engine::SceneObject* text = _txtMsgObj;
  engine::ui::CanvasGroup* fade = _fade;
  auto moveY = tw::To([text] { return text->localPosition().y; },
                      [text](float y) {
                        auto p = text->localPosition();
                        p.y = y;
                        text->SetLocalPosition(p);
                      },
                      kPopTopY, kPopRise)
                   .SetEase(tw::Ease::Linear);
  auto fadeOut = tw::To([fade] { return fade->alpha; }, [fade](float a) { fade->alpha = a; }, 0.0f, kPopFade)
                     .SetEase(tw::Ease::Linear);
  tw::Sequence seq = tw::NewSequence();
  seq.SetTarget(gameObject());
  // The text appears at 0.2 s and rises until 1.7 s. The fade is inserted at 0.2 + 1.0 = 1.2 s and
  // lasts 0.5 s, so both end together.
  seq.AppendInterval(kPopDelay)
      .AppendCallback([text, fade] {
        text->SetActive(true);
        // The previous pop-up left the group at alpha 0.
        fade->alpha = 1;
      })
      .Append(moveY)
      .Insert(kPopDelay + kPopFadeAfter, fadeOut);
  seq.OnComplete([this, text] {
    if (Pop()) Pop()->SetActive(false);
    text->SetActive(false);
    auto p = text->localPosition();
    // Back to the rest height, or the next rise would start at the top.
    p.y = kPopRestY;
    text->SetLocalPosition(p);
  });
}

void HeadTips::ShowState(StateIcon icon) {
  Resolve();
  engine::SceneObject* frame = StateFrame();
  if (!frame) return;
  frame->SetActive(true);
  frame->SetLocalScale({0, 0, 0});
  // Icons other than these two leave the sprite as it was.
  if (icon == StateIcon::排队已满) _imgState->SetSprite("img_zy_pdm");
  else if (icon == StateIcon::停车位已满) _imgState->SetSprite("img_zy_cwm");
  auto get = [frame] { return frame->localScale().x; };
  auto set = [frame](float s) { frame->SetLocalScale({s, s, s}); };
  tw::To(get, set, 1.0f, kStateIn).SetEase(tw::Ease::OutBack).SetTarget(gameObject());
  // The delay counts from the call: in by 0.25 s, held until 1.25 s, gone at 1.5 s. The frame is
  // switched off only after this second tween.
  tw::To(get, set, 0.0f, kStateOut)
      .SetEase(tw::Ease::InBack)
      .SetDelay(kStateOutAfter)
      .SetTarget(gameObject())
      .OnComplete([frame] { frame->SetActive(false); });
}

void HeadTips::LateUpdate() { _facing.Face(gameObject()); }

// Just a hint to the processor; it changes no state.
void HeadTips::Prefetch() const { __builtin_prefetch(&_facing); }

}  // namespace ZorviGame
