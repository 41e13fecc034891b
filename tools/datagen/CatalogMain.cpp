// catalogmaker: the sample project's catalogs and map files from their readable sources. Every
// output is a pure function of the inputs, so a rebuild writes the same bytes.
//   catalogmaker catalog pieces.txt OUT.xml     a piece catalog from its manifest and scripts
//   catalogmaker map SOURCE.map OUT.gamemap     a map file from a map source
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "Catalogs.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() == 3 && args[0] == "catalog") {
      WriteCatalog(args[1], args[2]);
      return 0;
    }
    if (args.size() == 3 && args[0] == "map") {
      WriteMap(args[1], args[2]);
      return 0;
    }
    std::fprintf(stderr, "usage: catalogmaker catalog pieces.txt OUT.xml\n"
                         "       catalogmaker map SOURCE.map OUT.gamemap\n");
    return 2;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "catalogmaker: %s\n", error.what());
    return 1;
  }
}
