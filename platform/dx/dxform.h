// The form class of the window that holds the playfield. It is the game's main window: the
// task bar shows the window itself, and the window system's minimize command minimizes it,
// as for any top-level form here.
#pragma once

#include "vclforms.h"

class TDXForm : public TForm {
 public:
  explicit TDXForm(TComponent* AOwner);
};
