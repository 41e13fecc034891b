// tarnvale project check: opens a project as the editor does and reports each catalog piece with
// the script messages of its set-up during the load and, for units, the statistics its scripts gave it.
// A bare project name is looked up in the data folder beside the program (or --data); a project file
// given by its path takes its own folder as the data folder unless --data says otherwise.
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Commands.h"
#include "GameGraphics.h"
#include "GameHost.h"
#include "GameProjects.h"
#include "GameScripts.h"
#include "GameUnits.h"
#include "ProjectOptions.h"

namespace {

const char SScriptSuccess[] = "Execution successful ";

// --- what is reported of a piece ---

struct TAttributeRow {
  const char* Key;
  TAttribute* (*Get)(TUnit&);
};

#define ATTRIBUTE(NAME) {#NAME, [](TUnit& u) -> TAttribute* { return u.NAME(); }}
// Every attribute and skill of a unit, in the order of its property table.
const TAttributeRow AttributeRows[] = {
    ATTRIBUTE(Strength),           ATTRIBUTE(Intelligence),       ATTRIBUTE(Constitution),
    ATTRIBUTE(Agility),            ATTRIBUTE(Wisdom),             ATTRIBUTE(Mana),
    ATTRIBUTE(Hitpoints),          ATTRIBUTE(ActionPoints),       ATTRIBUTE(MeleeAttack),
    ATTRIBUTE(RangedAttack),       ATTRIBUTE(PhysicalDefense),    ATTRIBUTE(MagicDefense),
    ATTRIBUTE(MeleeDamage),        ATTRIBUTE(RangedDamage),       ATTRIBUTE(RangedRange),
    ATTRIBUTE(HealthRegeneration), ATTRIBUTE(ManaRegeneration),   ATTRIBUTE(APPerMove),
    ATTRIBUTE(APPerAttack),        ATTRIBUTE(APPerSpell),         ATTRIBUTE(MeleeWeaponDamage),
    ATTRIBUTE(RangedWeaponDamage), ATTRIBUTE(RangedWeaponRange),  ATTRIBUTE(ArmorRating),
    ATTRIBUTE(MeleeCombat),        ATTRIBUTE(RangedCombat),       ATTRIBUTE(OrderMagic),
    ATTRIBUTE(ChaosMagic),         ATTRIBUTE(NatureMagic),        ATTRIBUTE(DeathMagic),
    ATTRIBUTE(Summoning),          ATTRIBUTE(Meditation),         ATTRIBUTE(Evasion),
};
#undef ATTRIBUTE

struct TAbilityRow {
  const char* Key;
  TAbility* (*Get)(TUnit&);
};
const TAbilityRow AbilityRows[] = {
    {"Undead", [](TUnit& u) { return u.Undead(); }},
    {"Ethereal", [](TUnit& u) { return u.Ethereal(); }},
    {"Flying", [](TUnit& u) { return u.Flying(); }},
};

using TJson = nlohmann::ordered_json;

// One field of a statistic: its key and value (a number or a truth value).
using TFields = std::vector<std::pair<std::string, TJson>>;

TFields AttributeFields(TAttribute& A) {
  TFields fields{{"Current", A.Current()}, {"Modifier", A.Modifier()}, {"Total", A.Total()}};
  if (auto* bonus = dynamic_cast<TBonusAttribute*>(&A)) fields.emplace_back("Bonus", bonus->Bonus());
  if (auto* pool = dynamic_cast<TRegeneratingAttribute*>(&A)) fields.emplace_back("Max", pool->Max());
  return fields;
}

TFields AbilityFields(const TAbility& A) {
  return {{"Natural", A.Natural()}, {"Given", A.Given()}, {"Taken", A.Taken()}, {"HasAbility", A.HasAbility()}};
}

const char* Bool(bool Value) { return Value ? "true" : "false"; }

struct TPieceReport {
  TMapPiece* Piece;
  std::string ImageFile;  // as FindFile resolved it; empty when the piece names no image
  bool ImageFound;
  std::vector<std::string> Messages;
  // Content faults beside the scripts: an unreadable picture, an ancestor that is not there, a cycle.
  std::vector<std::string> Problems;

  // Every script of the chain said so, its picture (if it names one) was there and read, and its
  // ancestors are in order.
  bool Passed() const {
    return Messages.size() == 1 && Messages[0] == SScriptSuccess && (ImageFile.empty() || ImageFound) &&
           Problems.empty();
  }
};

// What the piece's set-up chain said while the project loaded, taken before a later piece's chain
// runs the same scripts again. An ancestor's script that failed on this piece (say, one written for
// another class) is reported here too.
TPieceReport LoadedPiece(TMapPiece& Piece) {
  TPieceReport report{&Piece, "", false, Piece.Script()->Messages(), {}};
  for (const TMapPiece* link : Piece.SetUpChain().Pieces) {
    const std::vector<std::string>& messages = link->Script()->Messages();
    if (link == &Piece || (messages.size() == 1 && messages[0] == SScriptSuccess)) continue;
    for (const std::string& m : messages) report.Messages.push_back("Ancestor " + link->Name() + ": " + m);
  }
  return report;
}

// Adds the picture and ancestor checks, once every catalog is loaded.
void CheckPiece(TPieceReport& Report) {
  TMapPiece& piece = *Report.Piece;
  const std::string& image = piece.Image()->Name();
  if (!image.empty()) {
    Report.ImageFile = GameHost().Project->FindFile(image);
    std::error_code error;
    Report.ImageFound = std::filesystem::is_regular_file(Report.ImageFile, error);
  }
  if (!piece.ImageError().empty()) Report.Problems.push_back(piece.ImageError());
  if (!piece.Ancestor().empty() && !piece.AncestorPiece()) {
    Report.Problems.push_back("ancestor \"" + piece.Ancestor() + "\" names no piece");
  }
  // A piece set up before the rest of its cycle was loaded did not see the cycle then.
  const std::string cycle = piece.SetUpChain().Cycle;
  if (cycle.empty()) return;
  const std::string anyCycle = TMapPiece::AncestorCycleNote("");
  const auto noted = [&](const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
      if (line.find(anyCycle) != std::string::npos) return true;
    return false;
  };
  if (!noted(Report.Messages)) Report.Problems.push_back(TMapPiece::AncestorCycleNote(cycle));
}

// What each catalog file held; a catalog whose "Count" cannot be right is an error.
struct TCatalogReport {
  const TCatalogLoad* Load;
  std::vector<std::string> Errors, Warnings;
};

std::vector<TCatalogReport> CatalogReports() {
  std::vector<TCatalogReport> reports;
  for (const TCatalogLoad& load : GameHost().Project->CatalogLoads()) {
    TCatalogReport& r = reports.emplace_back(TCatalogReport{&load, {}, {}});
    if (!load.Found) continue;
    if (load.Count < 0) r.Errors.push_back("Count " + std::to_string(load.Count) + " is negative");
    else if (load.Count > load.Items)
      r.Errors.push_back("Count " + std::to_string(load.Count) + " but only " + std::to_string(load.Items) +
                         " items below it");
    if (!load.Dropped.empty()) {
      std::string names;
      for (const std::string& item : load.Dropped) names += (names.empty() ? "" : ", ") + item;
      r.Warnings.push_back("items at or past Count not loaded: " + names);
    }
  }
  return reports;
}

TJson FieldsJson(const TFields& Fields) {
  TJson object = TJson::object();
  for (const auto& [name, value] : Fields) object[name] = value;
  return object;
}

TJson PieceJson(const TPieceReport& Report) {
  TMapPiece& piece = *Report.Piece;
  TJson json = {{"class", piece.ClassName()}, {"name", piece.Name()},          {"category", piece.Category()},
                {"ancestor", piece.Ancestor()}, {"image", piece.Image()->Name()}, {"imageFound", Report.ImageFound},
                {"messages", Report.Messages}};
  if (auto* unit = dynamic_cast<TUnit*>(&piece)) {
    TJson stats = {{"Level", unit->Level()}, {"Experience", unit->Experience()}};
    for (const TAttributeRow& row : AttributeRows) stats[row.Key] = FieldsJson(AttributeFields(*row.Get(*unit)));
    for (const TAbilityRow& row : AbilityRows) stats[row.Key] = FieldsJson(AbilityFields(*row.Get(*unit)));
    json["stats"] = std::move(stats);
  } else if (auto* tile = dynamic_cast<TMapTile*>(&piece)) {
    json["stats"] = {{"Walkable", tile->Walkable()}};
  }
  json["problems"] = Report.Problems;
  json["ok"] = Report.Passed();
  return json;
}

void WriteJson(std::ostream& Out, const std::vector<TCatalogReport>& Catalogs,
               const std::vector<TPieceReport>& Reports) {
  TJson json = {{"name", GameHost().Project->Name()}, {"directory", GameHost().Project->Directory()}};
  json["pieces"] = TJson::array();
  for (const TPieceReport& r : Reports) json["pieces"].push_back(PieceJson(r));
  json["catalogs"] = TJson::array();
  for (const TCatalogReport& c : Catalogs) {
    const TCatalogLoad& load = *c.Load;
    json["catalogs"].push_back({{"file", load.FileName}, {"found", load.Found}, {"count", load.Count},
                                {"items", load.Items}, {"dropped", load.Dropped}, {"errors", c.Errors},
                                {"ok", c.Errors.empty()}});
  }
  // Bytes of a name or script that are not UTF-8 become U+FFFD: the report stays valid JSON.
  Out << json.dump(2, ' ', false, TJson::error_handler_t::replace) << "\n";
}

void WriteFieldsText(std::ostream& Out, const char* Key, const TFields& Fields) {
  Out << "    " << Key << ":";
  for (const auto& [name, value] : Fields) Out << " " << name << " " << value.dump();
  Out << "\n";
}

void WriteText(std::ostream& Out, const std::vector<TCatalogReport>& Catalogs,
               const std::vector<TPieceReport>& Reports) {
  Out << "Project " << GameHost().Project->Name() << " in " << GameHost().Project->ProjectDir() << "\n";
  for (const TCatalogReport& c : Catalogs) {
    Out << (c.Errors.empty() ? "ok   " : "FAIL ") << "catalog " << c.Load->FileName << ": ";
    if (c.Load->Found) Out << c.Load->Items << " items\n";
    else Out << "no catalog\n";
    for (const std::string& e : c.Errors) Out << "    error: " << e << "\n";
    for (const std::string& w : c.Warnings) Out << "    warning: " << w << "\n";
  }
  int failed = 0;
  for (const TPieceReport& r : Reports) {
    TMapPiece& piece = *r.Piece;
    if (!r.Passed()) ++failed;
    Out << "\n" << (r.Passed() ? "ok   " : "FAIL ") << piece.ClassName() << " " << piece.Name()
        << "  category " << piece.Category() << "  ancestor " << (piece.Ancestor().empty() ? "-" : piece.Ancestor())
        << "\n    image: ";
    if (piece.Image()->Name().empty())
      Out << "-\n";
    else
      Out << piece.Image()->Name() << (r.ImageFound ? " (found: " : " (NOT FOUND: ") << r.ImageFile << ")\n";
    for (const std::string& m : r.Messages) Out << "    script: " << m << "\n";
    for (const std::string& p : r.Problems) Out << "    problem: " << p << "\n";
    if (auto* unit = dynamic_cast<TUnit*>(&piece)) {
      Out << "    Level " << unit->Level() << "  Experience " << unit->Experience() << "\n";
      for (const TAttributeRow& row : AttributeRows) WriteFieldsText(Out, row.Key, AttributeFields(*row.Get(*unit)));
      for (const TAbilityRow& row : AbilityRows) WriteFieldsText(Out, row.Key, AbilityFields(*row.Get(*unit)));
    } else if (auto* tile = dynamic_cast<TMapTile*>(&piece)) {
      Out << "    Walkable " << Bool(tile->Walkable()) << "\n";
    }
  }
  Out << "\n" << Reports.size() << " pieces, " << failed << " with problems\n";
}

const char SCheckUsage[] = "NAME|PATH [--data DIR] [--json]";

int ProjectCheck(const std::vector<std::string>& Args) {
  TProjectOptions options;
  if (!ParseProjectOptions(Args, "project check", SCheckUsage, false, true, options)) return 2;

  TEngineSession engine;
  std::map<const TMapPiece*, TPieceReport> loaded;
  GameHost().Project->SetOnPieceLoaded([&loaded](TMapPiece& piece) { loaded.emplace(&piece, LoadedPiece(piece)); });
  try {
    OpenProject(options.Target, options.DataDir);
  } catch (const std::exception& e) {
    std::cerr << "tarnvale: " << e.what() << "\n";
    return 1;
  }
  GameHost().Project->SetOnPieceLoaded(nullptr);
  // A project file whose folder is not there would report "0 pieces" as if that were true.
  std::error_code error;
  const std::string folder = GameHost().Project->ProjectDir();
  if (!std::filesystem::is_directory(folder, error) || access(folder.c_str(), R_OK | X_OK) != 0) {
    std::cerr << "tarnvale: the project folder " << folder << " is missing or cannot be read\n";
    return 1;
  }

  // Reported in catalog order, as the load left them.
  std::vector<TPieceReport> reports;
  for (const TGameProject::TCatalog& catalog : GameHost().Project->Catalogs())
    for (TMapPiece* piece : *catalog.List) {
      reports.push_back(loaded.at(piece));
      CheckPiece(reports.back());
    }
  const std::vector<TCatalogReport> catalogs = CatalogReports();

  if (options.Json)
    WriteJson(std::cout, catalogs, reports);
  else
    WriteText(std::cout, catalogs, reports);
  for (const TCatalogReport& c : catalogs)
    if (!c.Errors.empty()) return 1;
  for (const TPieceReport& r : reports)
    if (!r.Passed()) return 1;
  return 0;
}

const TCommandRegistration ProjectCheckCommand({
    "project check",
    SCheckUsage,
    "Open a project as the editor does, run every piece's set-up and report each piece, its script "
    "messages and its statistics; exit 1 unless every file loaded and every script succeeded.",
    ProjectCheck,
});

}  // namespace
