#pragma once
// How many records a big company's DOS tables hold (tools/bigcompany lays it out as the sample).
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace benchcompany {

inline std::filesystem::path CompanyFolder(const std::string& out) { return std::filesystem::path(out) / "ORV45C" / "DATASMPL"; }

// The record count of a .DBF header.
inline std::uint32_t RecordCount(const std::filesystem::path& dbf) {
  std::ifstream in(dbf, std::ios::binary);
  unsigned char header[8] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  return header[4] | header[5] << 8 | header[6] << 16 | std::uint32_t(header[7]) << 24;
}

struct Company {
  std::uint64_t records = 0;  // of every DOS table
  std::uint32_t saleLines = 0;
};

inline Company CountRecords(const std::string& out) {
  const std::filesystem::path company = CompanyFolder(out);
  Company c;
  for (const auto& entry : std::filesystem::directory_iterator(company))
    if (entry.path().extension() == ".DBF") c.records += RecordCount(entry.path());
  c.saleLines = RecordCount(company / "SALETR.DBF");
  return c;
}

}  // namespace benchcompany
