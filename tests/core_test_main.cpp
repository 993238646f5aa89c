// Test main of the core: floating-point traps on for every test, so that an
// invalid operation, a division by zero or an overflow anywhere in the model
// stops the test at once instead of spreading a NaN or an infinity.
#include <fenv.h>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
