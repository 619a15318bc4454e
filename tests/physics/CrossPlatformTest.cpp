// The same throws bit for bit on every processor: a fixed fan of throws over every level, angle and
// wind hashes to the one constant that the native, arm64 and browser suites all assert.
#include <gtest/gtest.h>

#include "tests/support/GoldenFan.h"

namespace {

TEST(CrossPlatform, AFixedFanOfThrowsHashesToOneConstant) {
    const golden::FanResult fan = golden::ThrowFan();
    EXPECT_EQ(fan.throws, golden::FAN_THROWS);
    EXPECT_EQ(fan.accepted, golden::FAN_ACCEPTED);
    EXPECT_EQ(fan.scored, golden::FAN_SCORED);
    EXPECT_EQ(fan.hash, golden::FAN_HASH) << std::hex << std::showbase << fan.hash;
}

} // namespace
