// The world renderer keeps the clear, the ground pass and the leading unchanged shadows as a
// picture between frames: after every kind of change the kept-picture frame must equal, byte for
// byte, a frame drawn from nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "DemoScene.h"
#include "engine/anim/Animation.h"
#include "engine/render/Frame.h"
#include "engine/render/Offscreen.h"
#include "engine/render/Primitives.h"
#include "engine/render/Screen.h"
#include "support/EngineWorld.h"

using namespace engine;
using render::Hex;

namespace {

struct GroundCacheTest : ::testing::Test {
  void SetUp() override {
    Screen::Reset();
    std::string why;
    kept = render::OffscreenTarget::Create(540, 960, &why);
    fresh = render::OffscreenTarget::Create(540, 960, &why);
    ASSERT_TRUE(kept && fresh) << why;
    cam = demo::BuildResort(world.scene());
  }
  // One frame each way; true when the kept-picture frame took its ground from the picture.
  bool DrawBoth() {
    keeping.Draw(world.scene(), kept->context());
    const bool cached = keeping.world().lastGroundCached();
    render::FrameRenderer full;
    full.world().SetGroundCache(false);
    full.Draw(world.scene(), fresh->context());
    return cached;
  }
  bool Same() const {
    const auto& a = kept->context();
    const auto& b = fresh->context();
    return std::memcmp(a.pixels(), b.pixels(), sizeof(uint32_t) * a.width() * a.height()) == 0;
  }
  render::QuadRenderer* Quad(const char* name) {
    SceneObject* o = world.scene().Find(name);
    return o ? o->GetComponent<render::QuadRenderer>() : nullptr;
  }

  EngineWorld world;
  render::Camera* cam = nullptr;
  std::unique_ptr<render::OffscreenTarget> kept, fresh;
  render::FrameRenderer keeping;
};

TEST_F(GroundCacheTest, EveryKindOfChangeGivesTheFrameOfAFullRedraw) {
  ASSERT_NE(Quad("Plaza"), nullptr);
  EXPECT_FALSE(DrawBoth());  // the first frame draws the ground
  EXPECT_TRUE(Same());
  EXPECT_TRUE(DrawBoth()) << "nothing changed: the kept ground is used";
  EXPECT_TRUE(Same());

  struct Change {
    const char* what;
    std::function<void()> apply;
    bool groundRedrawn;  // the view or the ground changed (else only what follows the change may be)
  };
  SceneObject* guest = world.scene().Find("Guest");
  SceneObject* building = world.scene().Find("前厅");
  ASSERT_TRUE(guest && building);
  const Change changes[] = {
      {"a guest walks", [&] { guest->SetPosition(guest->position() + Vec3{0.7f, 0, -0.4f}); }, false},
      {"a building levels up (taller, new roof colour)",
       [&] {
         auto* box = building->GetComponentInChildren<render::BoxRenderer>();
         box->size.y += 1;
         box->roofColor = Hex(0xE53935);
       },
       false},
      {"the camera pans", [&] { cam->LookFromDefault({2, 0, -1}); }, true},
      {"the camera zooms", [&] { cam->orthographicSize = 12; }, true},
      {"a ground patch changes colour", [&] { Quad("Plaza")->color = Hex(0xFFCC80); }, true},
      {"a ground patch moves", [&] { Quad("Plaza")->gameObject()->SetPosition({5, 0.02f, -3}); }, true},
      {"a ground patch is greyed through its material",
       [&] { Quad("Sea")->gameObject()->AddComponent<anim::MaterialSlot>()->SetMaterial("gray_mat"); }, true},
      {"a marker appears on the ground",
       [&] {
         SceneObject* o = world.scene().CreateObject("Marker");
         o->SetPosition({0, 0.07f, 4});
         o->AddComponent<render::DiscRenderer>()->color = Hex(0xFFEB3B);
       },
       true},
      {"a ground patch is hidden", [&] { Quad("Sea")->gameObject()->SetActive(false); }, true},
      {"the road is re-routed",
       [&] {
         auto* road = world.scene().Find("Road")->GetComponent<render::PolylineRenderer>();
         road->points.back().z += 3;
       },
       true},
      {"the sky changes", [&] { cam->backgroundColor = Hex(0x90CAF9); }, true},
  };
  for (const Change& c : changes) {
    c.apply();
    const bool cached = DrawBoth();
    if (c.groundRedrawn) {
      EXPECT_FALSE(cached) << c.what;
    }
    EXPECT_TRUE(Same()) << c.what;
    EXPECT_TRUE(DrawBoth()) << c.what << ", then nothing";
    EXPECT_TRUE(Same()) << c.what << ", then nothing";
  }
}

TEST_F(GroundCacheTest, AGuestWalkingOnKeepsTheShadowsBeforeHisInThePicture) {
  SceneObject* guest = world.scene().Find("Guest");
  ASSERT_NE(guest, nullptr);
  for (int i = 0; i < 3; ++i) DrawBoth();  // the ground, then the steady shadows join the picture
  const int all = keeping.world().lastShadowsCached();
  EXPECT_GT(all, 0);
  for (int frame = 0; frame < 4; ++frame) {
    guest->SetPosition(guest->position() + Vec3{0.3f, 0, 0});
    const bool cached = DrawBoth();
    EXPECT_TRUE(Same()) << "frame " << frame;
    // His shadow was in the picture the first time; from then on the picture stops before it.
    if (frame > 0) {
      EXPECT_TRUE(cached) << "frame " << frame;
      EXPECT_LT(keeping.world().lastShadowsCached(), all) << "frame " << frame;
    }
  }
}

TEST_F(GroundCacheTest, AViewWithoutAnOpaqueClearIsAlwaysDrawnInFull) {
  cam->backgroundColor.a = 0.5f;  // the ground would blend with what was there before
  DrawBoth();
  EXPECT_FALSE(DrawBoth());
  EXPECT_TRUE(Same());
}

}  // namespace
