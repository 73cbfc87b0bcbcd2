// mdbbuild SCHEMA.TXT OUT.MDB [EXTRA-COLUMNS.TXT]: builds a database file of this system from a
// schema text; the tables of the optional second text add the columns their namesakes lack.
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/rtl/CodePage874.h"
#include "platform/rtl/Exceptions.h"
#include "tools/mdbbuild/SchemaScript.h"

namespace {
std::optional<std::string> ReadText(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: mdbbuild SCHEMA.TXT OUT.MDB [EXTRA-COLUMNS.TXT]\n");
    return 2;
  }
  const char* current = argv[1];
  try {
    const auto schema = ReadText(argv[1]);
    if (!schema) {
      std::fprintf(stderr, "mdbbuild: cannot read %s\n", argv[1]);
      return 1;
    }
    std::vector<mdbbuild::TableScript> tables = mdbbuild::ParseSchema(*schema);
    if (argc == 4) {
      current = argv[3];
      const auto extra = ReadText(argv[3]);
      if (!extra) {
        std::fprintf(stderr, "mdbbuild: cannot read %s\n", argv[3]);
        return 1;
      }
      mdbbuild::AddMissingColumns(tables, mdbbuild::ParseSchema(*extra));
    }
    current = argv[2];
    mdbbuild::BuildDatabase(rtl::FromUtf8(argv[2]), std::move(tables));
  } catch (const rtl::Exception& e) {
    std::fprintf(stderr, "mdbbuild: %s: %s\n", current, rtl::ToUtf8(e.Message()).c_str());
    return 1;
  }
  return 0;
}
