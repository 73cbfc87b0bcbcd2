// samplecompany SAMPLEDIR OUTDIR: builds the DOS sample company and MAP.mdb into OUTDIR.
#include <cstdio>
#include <exception>

#include "platform/rtl/CodePage874.h"
#include "platform/rtl/Exceptions.h"
#include "tools/samplecompany/SampleBuild.h"

// Returns 2 for wrong usage and 1 for any failure. rtl::Exception is caught on its own and
// reported through its Message.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: samplecompany SAMPLEDIR OUTDIR\n");
    return 2;
  }
  try {
    samplecompany::BuildSampleCompany(argv[1], argv[2]);
  } catch (const rtl::Exception& e) {
    std::fprintf(stderr, "samplecompany: %s\n", rtl::ToUtf8(e.Message()).c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "samplecompany: %s\n", e.what());
    return 1;
  }
  return 0;
}
