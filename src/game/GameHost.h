#pragma once
// The game host: the project, map, image manager and script engine the pieces reach outside
// themselves (their catalogs and files, the map they act on, their pictures, the engine that makes
// their scripts), and the interface fonts the map writes with. StartEngine wires the one host of a
// program; the game object and tests put a map (or any other part) of their own in it for a while
// through TGameHostScope.
class TGameProject;
class TGameMap;
class TImageManager;
class TPascalScriptEngine;
class TKitFontList;

struct TGameHost {
  TGameProject* Project = nullptr;
  TGameMap* Map = nullptr;
  TImageManager* ImageManager = nullptr;
  TPascalScriptEngine* ScriptEngine = nullptr;
  TKitFontList* InterfaceFonts = nullptr;
};

// The host wired now (all null before StartEngine and after StopEngine).
const TGameHost& GameHost();

// Replaces the whole host; for StartEngine and StopEngine.
void SetGameHost(const TGameHost& AHost);

// Puts the parts AParts names (its non-null fields) in the host for the scope's lifetime, and the
// previous ones back after, each unless something else has replaced it since. Scopes may end in
// any order: a part is never put back once the scope that brought it has ended.
class TGameHostScope {
public:
  explicit TGameHostScope(const TGameHost& AParts);
  ~TGameHostScope();
  TGameHostScope(const TGameHostScope&) = delete;
  TGameHostScope& operator=(const TGameHostScope&) = delete;

private:
  TGameHost FParts;
  TGameHost FPrevious;
  TGameHostScope* FOlder;  // the scope made before this one, while it is alive
};
