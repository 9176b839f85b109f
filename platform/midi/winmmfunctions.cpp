// The winmm functions behind the Windows MIDI output port (Windows builds only).
// The multimedia header builds on the types of windows.h.
// clang-format off
#include <windows.h>
#include <mmsystem.h>
// clang-format on

#include "winmmport.h"

// Fills the table through which TWinmmMidiPort reaches winmm, so the port itself needs no Windows
// header. Each result passes through as a plain number, 0 for success, and no lambda captures
// anything.
TMidiOutFunctions WinmmFunctions() {
  TMidiOutFunctions F;
  F.GetNumDevs = [] { return static_cast<unsigned>(midiOutGetNumDevs()); };
  // On failure the handle is set to null as well, so a caller that tests either one sees it.
  F.Open = [](TMidiOutHandle* Handle, unsigned Device) {
    HMIDIOUT Out = nullptr;
    const MMRESULT R = midiOutOpen(&Out, Device, 0, 0, CALLBACK_NULL);
    *Handle = R == MMSYSERR_NOERROR ? static_cast<TMidiOutHandle>(Out) : nullptr;
    return static_cast<unsigned>(R);
  };
  F.ShortMsg = [](TMidiOutHandle Handle, std::uint32_t Message) {
    return static_cast<unsigned>(midiOutShortMsg(static_cast<HMIDIOUT>(Handle), Message));
  };
  F.Reset = [](TMidiOutHandle Handle) {
    return static_cast<unsigned>(midiOutReset(static_cast<HMIDIOUT>(Handle)));
  };
  F.Close = [](TMidiOutHandle Handle) {
    return static_cast<unsigned>(midiOutClose(static_cast<HMIDIOUT>(Handle)));
  };
  // A code winmm has no text for gives an empty string, which ResultText replaces with the number.
  F.ErrorText = [](unsigned Result) {
    char Text[MAXERRORLENGTH] = {};
    if (midiOutGetErrorTextA(Result, Text, sizeof Text) != MMSYSERR_NOERROR) return std::string();
    return std::string(Text);
  };
  // In milliseconds; 0 means unknown, and KeepFineTime then leaves the system timer alone.
  F.FinestTimerPeriod = [] {
    TIMECAPS Caps{};
    return timeGetDevCaps(&Caps, sizeof Caps) == MMSYSERR_NOERROR ? static_cast<unsigned>(Caps.wPeriodMin)
                                                                  : 0u;
  };
  F.BeginTimerPeriod = [](unsigned Ms) { return static_cast<unsigned>(timeBeginPeriod(Ms)); };
  F.EndTimerPeriod = [](unsigned Ms) { return static_cast<unsigned>(timeEndPeriod(Ms)); };
  return F;
}
