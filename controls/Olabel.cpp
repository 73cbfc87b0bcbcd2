/*
 * Adds TagText as a string property, read and written through its accessors, to TLabel's class
 * information.
 */
#include "controls/Olabel.h"

#include "platform/vcl/TypeInfo.h"

const vcl::ClassInfo& TOlabel::StaticClassInfo() {
  static const vcl::ClassInfo info(
      "TOlabel", &vcl::TLabel::StaticClassInfo(),
      vcl::PropList<TOlabel>().Str("TagText", &TOlabel::TagText, &TOlabel::SetTagText).Build());
  return info;
}
