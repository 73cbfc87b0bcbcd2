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
