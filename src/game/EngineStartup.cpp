#include "EngineStartup.h"

#include "GameGraphics.h"
#include "GameHost.h"
#include "GameMaps.h"
#include "GameProjects.h"
#include "GameScripts.h"
#include "GameUtility.h"
#include "InterfaceFonts.h"
#include "ScriptGameBase.h"
#include "ScriptGameUnits.h"
#include "ScriptGameUtility.h"

namespace {

// The parts StartEngine made, which StopEngine frees (a program that never calls StopEngine leaves
// them to the end of the process, never to static destruction).
TGameHost Owned;

// Frees a part and takes it out of the host, so nothing freed after it reaches it.
template <class T>
void Free(T* TGameHost::*APart) {
  delete (Owned.*APart);
  Owned.*APart = nullptr;
  TGameHost host = GameHost();
  host.*APart = nullptr;
  SetGameHost(host);
}

}  // namespace

// The engine's objects, in the program's start-up order (freed in reverse):
//   1. Dice (GameUtility)
//   2. the archive picture formats register with the image library (media; done by the programs that link it)
//   3. the project, named "Unknown Game Project" (GameProjects)
//   4. the map and the interface fonts (the game object puts its own in the host while it exists)
//   5. the image manager (GameGraphics)
//   6. the script engine (GameScripts)
// Each joins the host as it is made and leaves it as it is freed.
void StartEngine() {
  Dice = new TDice;  // 1.
  Owned.Project = new TGameProject("Unknown Game Project");  // 3.
  Owned.Map = new TGameMap;  // 4.
  Owned.InterfaceFonts = new TKitFontList;
  Owned.ImageManager = new TImageManager(true, true);  // 5.
  Owned.ScriptEngine = new TPascalScriptEngine;  // 6., with the game classes' interface in its declaration order
  Owned.ScriptEngine->AddInterface(ScriptGameUtilityInterface());
  Owned.ScriptEngine->AddInterface(ScriptGameBaseInterface());
  Owned.ScriptEngine->AddInterface(ScriptGameUnitsInterface());
  SetGameHost(Owned);
}

void StopEngine() {
  // Catalog pieces hold scripts of the engine and pictures of the manager: free them while both exist.
  Owned.Project->Clear();
  Free(&TGameHost::ScriptEngine);  // 6.
  Free(&TGameHost::ImageManager);  // 5.
  Free(&TGameHost::InterfaceFonts);  // 4.
  Free(&TGameHost::Map);
  Free(&TGameHost::Project);  // 3.
  delete Dice;  // 1., last
  Dice = nullptr;
}
