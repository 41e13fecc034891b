#include "InterfaceFonts.h"

#include "GameHost.h"
#include "GameProjects.h"

TKitFontList* InterfaceFonts = nullptr;

TKitFont* LoadInterfaceFont(const std::string& FileName, const TKitColor& Color) {
  TKitFont* font = InterfaceFonts->Add();
  font->LoadFont(GameHost().Project->FindFile(FileName));
  font->SetName(FileName);
  font->SetColor(Color);
  return font;
}
