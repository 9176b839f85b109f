#include "dxclass.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class FrameTimer : public ::testing::Test {
 protected:
  void SetUp() override {
    Timer.OnTimer = [this](int) { Ticks.push_back(Now); };
  }
  // Runs the idle processing at time T; returns what it asked for.
  int IdleAt(std::uint64_t T) {
    Now = T;
    return Timer.DoIdle();
  }
  std::uint64_t Now = 1000;
  TDXTimer Timer{[this] { return Now; }};
  std::vector<std::uint64_t> Ticks;
};

TEST_F(FrameTimer, TicksAnIntervalApartAndSaysWhenTheNextIsDue) {
  EXPECT_EQ(Timer.Interval, 30);
  EXPECT_EQ(IdleAt(1000), -1);  // disabled
  Timer.SetEnabled(true);
  EXPECT_EQ(IdleAt(1010), 20);
  EXPECT_EQ(IdleAt(1029), 1);
  EXPECT_EQ(IdleAt(1030), 30);  // ticks, then the next in a full interval
  EXPECT_EQ(IdleAt(1030), 30);  // no second tick at the same time
  EXPECT_EQ(IdleAt(1061), 30);  // a late tick: the next is measured from it
  EXPECT_EQ(IdleAt(1090), 1);
  EXPECT_EQ(Ticks, (std::vector<std::uint64_t>{1030, 1061}));
}

TEST_F(FrameTimer, LostTimeIsNotMadeUp) {
  Timer.SetEnabled(true);
  IdleAt(1030);
  EXPECT_EQ(IdleAt(5000), 30);  // one tick after a long stall
  EXPECT_EQ(IdleAt(5001), 29);
  EXPECT_EQ(IdleAt(5030), 30);
  EXPECT_EQ(Ticks, (std::vector<std::uint64_t>{1030, 5000, 5030}));
}

TEST_F(FrameTimer, EnablingRestartsTheIntervalAndDisablingStopsTicks) {
  Timer.SetEnabled(true);
  IdleAt(1020);
  Now = 1025;
  Timer.SetEnabled(true);
  EXPECT_EQ(IdleAt(1030), 25);
  EXPECT_EQ(IdleAt(1055), 30);
  Timer.SetEnabled(false);
  EXPECT_EQ(IdleAt(2000), -1);
  EXPECT_EQ(Ticks, (std::vector<std::uint64_t>{1055}));
  // Enabled with its tick due: the first comes at once, a full interval's lag, and the
  // next an interval after it.
  std::vector<int> Lags;
  Timer.OnTimer = [&](int Lag) {
    Ticks.push_back(Now);
    Lags.push_back(Lag);
  };
  Now = 3000;
  Timer.EnableDueNow();
  EXPECT_EQ(IdleAt(3002), 30);
  EXPECT_EQ(IdleAt(3031), 1);
  EXPECT_EQ(IdleAt(3032), 30);
  EXPECT_EQ(Ticks, (std::vector<std::uint64_t>{1055, 3002, 3032}));
  EXPECT_EQ(Lags, (std::vector<int>{32, 30}));
}

TEST_F(FrameTimer, HandlerThatStopsTheTimerOrOverrunsTheInterval) {
  Timer.SetEnabled(true);
  Timer.OnTimer = [this](int) {
    Ticks.push_back(Now);
    Now += 45;  // a slow frame
  };
  EXPECT_EQ(IdleAt(1030), 0);  // the next tick is already due: run again at once
  EXPECT_EQ(Ticks.size(), 1u);
  Timer.OnTimer = [this](int) { Timer.SetEnabled(false); };
  EXPECT_EQ(IdleAt(1080), -1);
  // A stalled game-over frame: disable, run a frame by hand, enable again.
  Timer.SetEnabled(true);
  Timer.OnTimer = [this](int) {
    Timer.SetEnabled(false);
    Now += 100;
    Timer.SetEnabled(true);
  };
  EXPECT_EQ(IdleAt(1110), 30);
}

TEST_F(FrameTimer, ATickNeverRunsInsideAnother) {
  Timer.SetEnabled(true);
  int Inner = -2;
  Timer.OnTimer = [&](int) {
    Ticks.push_back(Now);
    Now += 40;
    Inner = Timer.DoIdle();  // a modal loop inside the handler
  };
  IdleAt(1030);
  EXPECT_EQ(Ticks.size(), 1u);
  EXPECT_GT(Inner, 0);
}

}  // namespace
