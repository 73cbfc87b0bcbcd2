/*
 * Hands out the one process-wide settings object, built on first call.
 */
#include "platform/rtl/FormatSettings.h"

namespace rtl {

FormatSettings& Settings() {
  static FormatSettings settings;
  return settings;
}

}  // namespace rtl
