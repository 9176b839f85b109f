/*
 * Forwards the owner to the base form and adds nothing further.
 */
#include "dxform.h"

TDXForm::TDXForm(TComponent* AOwner) : TForm(AOwner) {}
