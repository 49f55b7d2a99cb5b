#include <gtest/gtest.h>

#include "app/App.h"
#include "app/Startup.h"
#include "core/AppFileTypes.h"
#include "filesys/FileCommands.h"
#include "settings_online/VersionCheck.h"
#include "support/AppUnderTest.h"

TEST(AppFileTypes, NamesCodesAndLifetime) {
  AppFileTypes::_Initialize();
  struct Row {
    const platform::FileType& type;
    const char *name, *macType, *creator;
  };
  const Row rows[] = {{AppFileTypes::Application(), "Application", "APPL", "????"},
                      {AppFileTypes::Folder(), "Folder", "fold", "MACS"},
                      {AppFileTypes::Any(), "any", "????", "????"}};
  for (const auto& r : rows) {
    EXPECT_EQ(r.type.Name, r.name);
    EXPECT_EQ(r.type.MacType, r.macType);
    EXPECT_EQ(r.type.MacCreator, r.creator);
    EXPECT_TRUE(r.type.Extensions.empty());
  }
  AppFileTypes::_Release();
  EXPECT_THROW(AppFileTypes::Any(), platform::NilObjectException);
}

TEST(App, OneObjectWithFreshState) {
  EXPECT_THROW(App(), platform::NilObjectException);
  testsupport::CreateApp();
  class App* app = TheApp();
  EXPECT_EQ(app, App());
  EXPECT_EQ(app, platform::Application::Instance());
  EXPECT_TRUE(app->WindowStack.empty());
  EXPECT_FALSE(app->isQuitting || app->Ignore || app->working || app->AppClosing ||
               app->HideFlag || app->FileOpenDialog || VersionCheck()->HasNetworkConnection ||
               FileCommands()->StopCopying || app->isFront());
  EXPECT_EQ(app->BrowserRef, 0);
  EXPECT_TRUE(app->LauncherHiliteProgram.empty());
  EXPECT_TRUE(app->fInfo.IsNil() && app->HotKey.IsNil() && app->appIcon.IsNil() &&
              VersionCheck()->DailyVersionTimer.IsNil());
  App::_Destroy();
  EXPECT_THROW(App(), platform::NilObjectException);
}

// Keys are held off while a file panel is open or any operation holds them; neither ends
// the other, and a hold ends however its operation does.
TEST(App, IgnoreIsHeldByPanelsAndCountedHoldsApart) {
  testsupport::CreateApp();
  class App* app = TheApp();
  {
    AppIgnoreHold removing;
    app->Ignore = true;   // a panel asked for during the operation
    app->Ignore = false;  // its answer arrives before the operation ends
    EXPECT_TRUE(app->Ignore) << "the operation still holds";
    {
      AppIgnoreHold question;
      EXPECT_EQ(AppIgnoreHold::Held(), 2);
    }
    EXPECT_TRUE(app->Ignore);
  }
  EXPECT_FALSE(app->Ignore);

  app->Ignore = true;  // a panel open across the end of an operation
  { AppIgnoreHold opening; }
  EXPECT_TRUE(app->Ignore) << "the panel is still open";
  app->Ignore = false;

  try {
    AppIgnoreHold failing;
    throw platform::OutOfBoundsException("failed half-way");
  } catch (const platform::OutOfBoundsException&) {
  }
  EXPECT_FALSE(app->Ignore);
  EXPECT_EQ(AppIgnoreHold::Held(), 0);
  App::_Destroy();
}
