// What every front end (the main window, the headless simulator, the tests) does around the
// game's door: it gives a command, and then, outside any call into the game, opens the
// window the game now waits on (a question, help, the about box, the options window,
// minimising) and gives back what became of it; and it serves the name box of each game that
// earned a place.
#pragma once

#include <string>

#include "game.h"

// The windows of a front end.
class IGameHost {
 public:
  virtual ~IGameHost() = default;
  // The question box, modal: true for yes.
  virtual bool AskQuestion(const std::string& Text) = 0;
  virtual void ShowHelp() = 0;
  virtual void ShowAbout() = 0;
  // The options window, modal: every change it makes takes effect as it is made.
  virtual void ShowOptions() = 0;
  virtual void Minimise() = 0;
  // Whether the program is going on (a window it closed with an error, or a program asked to
  // end, gives nothing back).
  virtual bool Continuing() const = 0;
  // The name box for Request's game, which takes Place in its table and is offered Default:
  // true with the name as typed, false when no box could be shown.
  virtual bool AskName(const TNameRequest& Request, int Place, const std::string& Default,
                       std::string& Typed) = 0;
  // Request's entry went in at At; -1 when it took no place or got no name.
  virtual void NameDone(const TNameRequest& Request, int At) {
    (void)Request;
    (void)At;
  }
};

// Gives Command to Game, then serves the window it waits on (ServeModal).
void RunCommand(TGame& Game, const TGameCommand& Command, IGameHost& Host);
// Opens the window Game waits on, if any, and gives back its answer or its closing.
void ServeModal(TGame& Game, IGameHost& Host);
// Asks Host for the name of every game that waits for one and is no longer held back (the
// ending shown long enough), oldest first, and gives it to Game.
void ServeNames(TGame& Game, IGameHost& Host);
