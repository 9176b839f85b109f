/*
 * Finds a named item's stream and loads the caller's bitmap from it, throwing on a null stream.
 */
#include "panelitems.h"

#include "binutil.h"
#include "vclgraphics.h"

void LoadPanelBitmap(TBinList& Items, const std::string& Name, TBitmap& Bitmap) {
  TMemoryStream* Stream = Items.FindStream(Name);
  if (!Stream) throw Exception(FormatMessage("Panel picture '%s' not found", Name));
  Bitmap.LoadFromStream(*Stream);
}
