// With the X11 driver and no display to open, making the first form fails with a clear
// message instead of a crash; the program's error handler gets it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "vcltestutil.h"

TEST(NoDisplay, FirstFormRaisesAClearException) {
  // The X11 driver, and no display named for it.
  setenv("SDL_VIDEODRIVER", "x11", 1);
  unsetenv("DISPLAY");
  try {
    delete NewForm<TForm>(nullptr);
    FAIL() << "a form was made without a display";
  } catch (const Exception& E) {
    EXPECT_NE(std::string(E.what()).find("No display"), std::string::npos) << E.what();
  }
  // Made through the application, the error reaches the handler and no form exists.
  std::string Seen;
  Application->OnException = [&](TObject*, const std::exception& E) { Seen = E.what(); };
  TForm* F = reinterpret_cast<TForm*>(1);
  Application->CreateForm(F);
  EXPECT_EQ(F, nullptr);
  EXPECT_NE(Seen.find("No display"), std::string::npos);
  Application->OnException = nullptr;
  // Without a handler the message box cannot show either; it reports on the error output.
  TForm* G = nullptr;
  Application->CreateForm(G);
  EXPECT_EQ(G, nullptr);
  Application->Run();  // nothing to run: returns at once
}
