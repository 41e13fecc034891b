#include "EngineStartup.h"

#include "GameGraphics.h"
#include "GameMaps.h"
#include "GameProjects.h"
#include "GameScripts.h"
#include "GameUtility.h"
#include "InterfaceFonts.h"
#include "ScriptGameBase.h"
#include "ScriptGameUnits.h"
#include "ScriptGameUtility.h"

// The engine's global objects, in the program's start-up order (freed in reverse):
//   1. Dice (GameUtility)
//   2. the archive picture formats register with the image library (media; done by the programs that link it)
//   3. GameProject, named "Unknown Game Project" (GameProjects)
//   4. the game object, GameMap and the interface fonts (GameMaps, InterfaceFonts until the game object exists)
//   5. ImageManager (GameGraphics)
//   6. ScriptEngine (GameScripts)
void StartEngine() {
  Dice = new TDice;  // 1.
  GameProject = new TGameProject("Unknown Game Project");  // 3.
  GameMap = new TGameMap;  // 4.
  InterfaceFonts = new TKitFontList;
  ImageManager = new TImageManager(true, true);  // 5.
  ScriptEngine = new TPascalScriptEngine;  // 6., with the game classes' interface in its declaration order
  ScriptEngine->AddInterface(ScriptGameUtilityInterface());
  ScriptEngine->AddInterface(ScriptGameBaseInterface());
  ScriptEngine->AddInterface(ScriptGameUnitsInterface());
}

void StopEngine() {
  // Catalog pieces hold scripts of the engine and pictures of the manager: free them while both exist.
  GameProject->Clear();
  delete ScriptEngine;  // 6.
  ScriptEngine = nullptr;
  delete ImageManager;  // 5.
  ImageManager = nullptr;
  delete InterfaceFonts;  // 4.
  InterfaceFonts = nullptr;
  delete GameMap;
  GameMap = nullptr;
  delete GameProject;  // 3.
  GameProject = nullptr;
  delete Dice;  // 1., last
  Dice = nullptr;
}
