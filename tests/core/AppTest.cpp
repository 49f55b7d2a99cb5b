/*
 * Checks that the file type entries can be read after _Initialize and that reading one after
 * _Release throws NilObjectException.
 */
#include <gtest/gtest.h>

#include "core/AppFileTypes.h"

TEST(AppFileTypes, NamesAndCodes) {
  AppFileTypes::_Initialize();
  EXPECT_EQ(AppFileTypes::Application().Name, "Application");
  EXPECT_EQ(AppFileTypes::Folder().MacType, "fold");
  EXPECT_EQ(AppFileTypes::Any().MacCreator, "????");
  EXPECT_TRUE(AppFileTypes::Any().Extensions.empty());
  AppFileTypes::_Release();
  EXPECT_THROW(AppFileTypes::Any(), platform::NilObjectException);
}
