#pragma once
// The DOS data folder's parent, which holds the settings lists shared by the companies.
#include "platform/rtl/Text.h"

// Everything before the last backslash of FOLDER once the separators it ends with are dropped
// (C:\ORV45C\DATASMPL\ gives C:\ORV45C); empty when no backslash is left.
rtl::AnsiString GetDosParentDir(const rtl::AnsiString& folder);
