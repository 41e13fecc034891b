#pragma once
// Starts the engine's global objects once for a whole test binary, whichever of its files include this.
#include <gtest/gtest.h>

#include "EngineStartup.h"

class TEngineTestEnvironment : public ::testing::Environment {
public:
  void SetUp() override { StartEngine(); }
  void TearDown() override { StopEngine(); }
};

inline ::testing::Environment* const EngineTestEnvironment =
    ::testing::AddGlobalTestEnvironment(new TEngineTestEnvironment);
