// Loading the side panels' pictures from the named item list.
#pragma once

#include <string>

class TBinList;
class TBitmap;

// Reads the BMP of the named item into Bitmap. A missing item raises
// "Panel picture '<name>' not found".
void LoadPanelBitmap(TBinList& Items, const std::string& Name, TBitmap& Bitmap);
