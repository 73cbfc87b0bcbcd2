#pragma once
// Builds the sample company from the texts of the sample folder:
//   OUT/ORV45C/          DBFPRO.TBL, MODEINV.TBL, MODEAR.TBL, MODEQUO.TBL, TYPEFIX.TBL, CONFIG.DAT
//   OUT/ORV45C/DATASMPL/ CONFIG.DAT and the DOS tables with their indexes
//   OUT/MAP.mdb          the mapping table NEWDB
#include <string>

namespace samplecompany {

// SAMPLE: the sample folder (holding dos/ and transfer/). OUT must not hold ORV45C or MAP.mdb
// yet. std::runtime_error or rtl::Exception on failure.
void BuildSampleCompany(const std::string& sample, const std::string& out);

// The template STDDB\NEW.MDB of the sample at the host path TEMPLATE: the company tables of the
// Windows edition with the columns the mapping adds, and the mapping's own target tables.
void BuildSampleTemplate(const std::string& sample, const std::string& templateFile);

// A text file of the DOS edition from a UTF-8 source: code page 874, lines ended by CR LF,
// closed by Ctrl+Z.
std::string DosText(std::string_view utf8);

}  // namespace samplecompany
