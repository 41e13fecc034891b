/*
 * Loads a font through the project's file look-up into the host's shared list and returns it.
 */
#include "InterfaceFonts.h"

#include "GameHost.h"
#include "GameProjects.h"

TKitFont* LoadInterfaceFont(const std::string& FileName, const TKitColor& Color) {
  TKitFont* font = GameHost().InterfaceFonts->Add();
  font->LoadFont(GameHost().Project->FindFile(FileName));
  font->SetName(FileName);
  font->SetColor(Color);
  return font;
}
