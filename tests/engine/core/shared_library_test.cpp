/*
 * Looks up symbols in the C library and in a library that cannot be found, and checks the
 * resulting pointers and the failure text.
 */
#include "engine/core/shared_library.h"

#include <gtest/gtest.h>

namespace {

using StrlenFn = unsigned long (*)(const char*);

TEST(SharedLibrary, SaysWhyItFailedAndLeavesWhatItLacksNull) {
  {
    eng::SharedLibrary lib("libc.so.6", "libc");
    StrlenFn len = nullptr;
    lib.symbol("strlen", len);
    ASSERT_NE(len, nullptr);
    EXPECT_EQ(len("four"), 4u);
    EXPECT_EQ(lib.failure(), "");

    // Starts as a valid pointer, so a null afterwards proves that symbol() overwrote it.
    StrlenFn none = len;
    lib.symbol("td_no_such_function", none);
    lib.symbol("td_nor_this_one", none);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(lib.failure(), "libc not loaded: it has no td_no_such_function");  // the first one lacked
  }
  {
    eng::SharedLibrary lib("libtd-not-installed.so.1", "libnothing");
    // A non-null marker that is never called; symbol() has to clear it even when no library was
    // loaded.
    StrlenFn len = reinterpret_cast<StrlenFn>(1);
    lib.symbol("strlen", len);
    EXPECT_EQ(len, nullptr);
    const std::string why = lib.failure();
    EXPECT_EQ(why.rfind("libnothing not loaded: ", 0), 0u) << why;
    EXPECT_NE(why.find("libtd-not-installed.so.1"), std::string::npos) << why;  // dlerror's reason
  }
}

}  // namespace
