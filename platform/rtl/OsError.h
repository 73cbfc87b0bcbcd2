#pragma once
namespace rtl {
// The platform's input/output error code for a host errno value.
int InOutCodeOfErrno(int err);
}  // namespace rtl
