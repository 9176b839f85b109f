// Work that the application's message loop runs when it has no events to handle, such as
// the frame timer. The loop sleeps until the earliest time any handler asks to run again.
#pragma once

class IIdleHandler {
 public:
  virtual ~IIdleHandler() = default;
  // Does the idle work that is due. Returns the milliseconds until it wants to run again,
  // or -1 when it needs nothing until the next event.
  virtual int DoIdle() = 0;
};
