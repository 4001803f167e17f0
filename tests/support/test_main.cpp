#include <gtest/gtest.h>

#include "engine/core/log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  eng::setConsoleLog(false);  // tests read the log through LogCapture
  return RUN_ALL_TESTS();
}
