/*
 * Compares the easing functions with values worked out beforehand and checks the keyframed Curve
 * type. One table drives both the numeric test and the name round trip, so a new ease needs a row
 * there to be covered by either. The remaining tests look at the overshoot of the back eases and
 * at how a Curve behaves between, before and after its keys.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/tween/Ease.h"

using engine::tween::Curve;
using engine::tween::Ease;
using engine::tween::EaseName;
using engine::tween::Evaluate;
using engine::tween::ParseEase;

namespace {

// Holds only the inner points, because the ends are the same for every curve: 0 at 0 and 1 at 1.
struct EaseRow {
  Ease ease;
  float at25, at50, at75;  // worked out by hand from the curve's formula
};

// Back values use the overshoot 1.70158 (1.70158 * 1.525 for in-out).
const EaseRow kRows[] = {
    {Ease::Linear, 0.25f, 0.5f, 0.75f},
    {Ease::InSine, 0.0761205f, 0.2928932f, 0.6173166f},
    {Ease::OutSine, 0.3826834f, 0.7071068f, 0.9238795f},
    {Ease::InOutSine, 0.1464466f, 0.5f, 0.8535534f},
    {Ease::InQuad, 0.0625f, 0.25f, 0.5625f},
    {Ease::OutQuad, 0.4375f, 0.75f, 0.9375f},
    {Ease::InOutQuad, 0.125f, 0.5f, 0.875f},
    {Ease::InCubic, 0.015625f, 0.125f, 0.421875f},
    {Ease::OutCubic, 0.578125f, 0.875f, 0.984375f},
    {Ease::InOutCubic, 0.0625f, 0.5f, 0.9375f},
    {Ease::InBack, -0.0641366f, -0.0876975f, 0.1825903f},
    {Ease::OutBack, 0.8174097f, 1.0876975f, 1.0641366f},
    {Ease::InOutBack, -0.0996818f, 0.5f, 1.0996818f},
};

}  // namespace

TEST(Ease, EachCurveMatchesHandValuesAndKeepsItsEnds) {
  for (const auto& row : kRows) {
    SCOPED_TRACE(std::string(EaseName(row.ease)));
    EXPECT_NEAR(Evaluate(row.ease, 0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(Evaluate(row.ease, 0.25f), row.at25, 1e-5f);
    EXPECT_NEAR(Evaluate(row.ease, 0.5f), row.at50, 1e-5f);
    EXPECT_NEAR(Evaluate(row.ease, 0.75f), row.at75, 1e-5f);
    EXPECT_NEAR(Evaluate(row.ease, 1.0f), 1.0f, 1e-6f);
  }
}

TEST(Ease, BackOvershootPeaksAtTenPercentAndFollowsItsParameter) {
  float peak = 0, dip = 0;
  // InBack is t^2 * ((s + 1) * t - s), lowest at t = 2s / (3(s + 1)), about 0.42 for s = 1.70158,
  // where it is about -0.1. OutBack mirrors it and peaks near t = 0.58. Steps of 0.0001 land close
  // enough to both for the 2e-4 tolerance.
  for (int i = 0; i <= 10000; ++i) {
    float t = i / 10000.0f;
    peak = std::max(peak, Evaluate(Ease::OutBack, t));
    dip = std::min(dip, Evaluate(Ease::InBack, t));
  }
  EXPECT_NEAR(peak, 1.1f, 2e-4f);
  EXPECT_NEAR(dip, -0.1f, 2e-4f);
  // Without overshoot the back ease is a plain cubic.
  EXPECT_NEAR(Evaluate(Ease::InBack, 0.5f, 0.0f), 0.125f, 1e-6f);
}

TEST(Ease, NamesRoundTripAndUnknownNamesAreRefused) {
  for (const auto& row : kRows) EXPECT_EQ(ParseEase(EaseName(row.ease)), row.ease);
  EXPECT_FALSE(ParseEase("outquad").has_value());
  EXPECT_FALSE(ParseEase("").has_value());
}

TEST(Ease, KeyframedCurvesInterpolateAndClamp) {
  EXPECT_NEAR(Curve::Linear().Evaluate(0.3f), 0.3f, 1e-6f);
  // Flat tangents give smoothstep: 3t^2 - 2t^3.
  EXPECT_NEAR(Curve::EaseInOut().Evaluate(0.25f), 0.15625f, 1e-6f);

  // Keys given out of order; a rise to 1 at 0.5 and a flat line after it.
  Curve c({{1.0f, 1.0f, 0, 0}, {0.0f, 0.0f, 2, 2}, {0.5f, 1.0f, 2, 0}});
  // Key fields are time, value, incoming and outgoing tangent. Both tangents of this segment are
  // 2, the same as its slope (1 - 0) / 0.5, so the cubic becomes a straight line and gives 0.5
  // halfway.
  EXPECT_NEAR(c.Evaluate(0.25f), 0.5f, 1e-6f);
  EXPECT_NEAR(c.Evaluate(0.75f), 1.0f, 1e-6f);
  EXPECT_EQ(c.Evaluate(-1.0f), 0.0f);
  EXPECT_EQ(c.Evaluate(2.0f), 1.0f);
  // A curve without keys gives 0.
  EXPECT_EQ(Curve().Evaluate(0.5f), 0.0f);
}
