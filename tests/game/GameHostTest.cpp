// The game host's scopes: each brings only the parts it names, and however scopes end, the host
// holds the newest live scope's part for each field, else the engine's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "EngineTestEnvironment.h"
#include "GameHost.h"
#include "GameMaps.h"
#include "GameProjects.h"

namespace {

TEST(GameHostTest, AScopeBringsOnlyThePartsItNames) {
  const TGameHost engine = GameHost();
  ASSERT_NE(engine.Project, nullptr);
  ASSERT_NE(engine.Map, nullptr);
  ASSERT_NE(engine.ImageManager, nullptr);
  ASSERT_NE(engine.ScriptEngine, nullptr);
  ASSERT_NE(engine.InterfaceFonts, nullptr);
  TGameMap map;
  {
    const TGameHostScope scope({.Map = &map});
    EXPECT_EQ(GameHost().Map, &map);
    EXPECT_EQ(GameHost().Project, engine.Project);
    EXPECT_EQ(GameHost().ImageManager, engine.ImageManager);
    EXPECT_EQ(GameHost().ScriptEngine, engine.ScriptEngine);
    EXPECT_EQ(GameHost().InterfaceFonts, engine.InterfaceFonts);
  }
  EXPECT_EQ(GameHost().Map, engine.Map);
  EXPECT_EQ(GameHost().Project, engine.Project);
}

// Three overlapping scopes (map; project; map and project) end in every order; after each end the
// host is checked against the newest scope still alive that names each part.
TEST(GameHostTest, ScopesEndingInAnyOrderNeverLeaveAnEndedPartInTheHost) {
  const TGameHost engine = GameHost();
  TGameMap map0, map2;
  TGameProject project1("One"), project2("Two");
  const std::array<TGameHost, 3> parts = {
      TGameHost{.Map = &map0}, TGameHost{.Project = &project1}, TGameHost{.Project = &project2, .Map = &map2}};
  std::array<int, 3> order = {0, 1, 2};
  do {
    const std::string label = std::to_string(order[0]) + std::to_string(order[1]) + std::to_string(order[2]);
    std::array<std::unique_ptr<TGameHostScope>, 3> scopes;
    for (size_t i = 0; i < parts.size(); ++i) scopes[i] = std::make_unique<TGameHostScope>(parts[i]);
    for (int ending : order) {
      scopes[ending].reset();
      TGameHost expected = engine;
      for (size_t i = 0; i < parts.size(); ++i) {
        if (!scopes[i]) continue;
        if (parts[i].Map) expected.Map = parts[i].Map;
        if (parts[i].Project) expected.Project = parts[i].Project;
      }
      EXPECT_EQ(GameHost().Map, expected.Map) << "end order " << label << ", after " << ending;
      EXPECT_EQ(GameHost().Project, expected.Project) << "end order " << label << ", after " << ending;
    }
  } while (std::next_permutation(order.begin(), order.end()));
  EXPECT_EQ(GameHost().ImageManager, engine.ImageManager);
  EXPECT_EQ(GameHost().ScriptEngine, engine.ScriptEngine);
  EXPECT_EQ(GameHost().InterfaceFonts, engine.InterfaceFonts);
}

}  // namespace
