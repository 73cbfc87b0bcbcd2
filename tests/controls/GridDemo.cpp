/*
 * Defines the type record of the demonstration form TGridDemo as a vcl::TForm descendant.
 */
#include "tests/controls/GridDemo.h"

#include "platform/vcl/TypeInfo.h"

VCL_DEFINE_CLASS(TGridDemo, vcl::TForm)
