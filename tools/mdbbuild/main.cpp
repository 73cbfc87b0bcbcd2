// mdbbuild SCHEMA.TXT OUT.MDB: builds a database file of this system from a schema text.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/rtl/CodePage874.h"
#include "platform/rtl/Exceptions.h"
#include "tools/mdbbuild/SchemaScript.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mdbbuild SCHEMA.TXT OUT.MDB\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "mdbbuild: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  try {
    mdbbuild::BuildDatabase(rtl::FromUtf8(argv[2]), mdbbuild::ParseSchema(text.str()));
  } catch (const rtl::Exception& e) {
    std::fprintf(stderr, "mdbbuild: %s: %s\n", argv[1], rtl::ToUtf8(e.Message()).c_str());
    return 1;
  }
  return 0;
}
