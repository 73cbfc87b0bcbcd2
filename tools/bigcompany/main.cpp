// bigcompany SAMPLEDIR OUTDIR [SALESLINES]: a large DOS company in the sample's layout, with
// MAP.mdb and the template, for the transfer benchmark (1,000,000 lines unless given).
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/rtl/CodePage874.h"
#include "platform/rtl/Exceptions.h"
#include "tools/bigcompany/BigCompany.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: bigcompany SAMPLEDIR OUTDIR [SALESLINES]\n");
    return 2;
  }
  const long lines = argc == 4 ? std::atol(argv[3]) : 1000000;
  try {
    bigcompany::BuildBigCompany(argv[1], argv[2], bigcompany::SizeForSalesLines(lines));
  } catch (const rtl::Exception& e) {
    std::fprintf(stderr, "bigcompany: %s\n", rtl::ToUtf8(e.Message()).c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bigcompany: %s\n", e.what());
    return 1;
  }
  return 0;
}
