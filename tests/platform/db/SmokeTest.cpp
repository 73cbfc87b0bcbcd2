/*
 * An empty test that passes whenever the database test target compiles and links.
 */
#include <gtest/gtest.h>
TEST(Db, Builds) {}
