/*
 * Shows the windows and name boxes the game waits for through the host and returns each outcome by
 * Input, between calls into the game, since Input throws inside one.
 */
#include "frontend.h"

void RunCommand(TGame& Game, const TGameCommand& Command, IGameHost& Host) {
  Game.Input(Command);
  ServeModal(Game, Host);
}

void ServeModal(TGame& Game, IGameHost& Host) {
  // An answer or a closing can open no other window, but a front end that stops is told so.
  while (Game.Modal().Kind != TModalKind::None) {
    // Each reply must match its kind: the game ignores Closed for a question and Answer for the
    // rest, so a mismatch would reopen the same window endlessly.
    switch (Game.Modal().Kind) {
      case TModalKind::Question: {
        const bool Yes = Host.AskQuestion(Game.Modal().Text);
        // A program that is ending answers nothing: the game stays paused.
        if (!Host.Continuing()) return;
        Game.Input(TGameCommand::Answered(Yes));
        break;
      }
      case TModalKind::Help:
        Host.ShowHelp();
        Game.Input(TGameCommand::Of(TCommand::Closed));
        break;
      case TModalKind::About:
        Host.ShowAbout();
        Game.Input(TGameCommand::Of(TCommand::Closed));
        break;
      case TModalKind::Options:
        Host.ShowOptions();
        Game.Input(TGameCommand::Of(TCommand::Closed));
        break;
      case TModalKind::Minimise:
        Host.Minimise();
        Game.Input(TGameCommand::Of(TCommand::Closed));
        break;
      case TModalKind::None:
        return;
    }
    if (!Host.Continuing()) return;
  }
}

void ServeNames(TGame& Game, IGameHost& Host) {
  TNameRequest Request;
  while (!Game.NameHeld() && Game.NextNameRequest(Request)) {
    const int Place = Game.PlaceFor(Request);
    std::string Typed;
    // A negative place skips the box; NoName still drops the request, or the loop would meet it
    // again.
    if (Place < 0 || !Host.AskName(Request, Place, Game.DefaultName(Request), Typed)) {
      Game.Input(TGameCommand::Of(TCommand::NoName));
      Host.NameDone(Request, -1);
    } else {
      Game.Input(TGameCommand::Named(Typed));
      // Request is a copy, so it outlives the game's own entry.
      Host.NameDone(Request, Game.EnteredPlace());
    }
    if (!Host.Continuing()) return;
  }
}
