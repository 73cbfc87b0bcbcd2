#pragma once
// Runs BODY and expects an error of TYPE whose message holds every one of the parts, so that a
// test of one failure is not passed by another.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#define EXPECT_ERROR(body, type, ...)                                                \
  do {                                                                               \
    try {                                                                            \
      body;                                                                          \
      ADD_FAILURE() << "no error from " #body;                                       \
    } catch (const type& e) {                                                        \
      for (const std::string& part : std::initializer_list<std::string>{__VA_ARGS__}) \
        EXPECT_NE(e.Message().find(part), std::string::npos) << e.Message();         \
    }                                                                                \
  } while (0)

// The whole message of the error of kind E that BODY raises, "" when it raises none: for a test
// that compares two messages or reads past what EXPECT_ERROR checks.
template <typename E, typename Body>
std::string MessageOf(Body&& body) {
  try {
    body();
  } catch (const E& e) {
    return e.Message();
  }
  return "";
}
