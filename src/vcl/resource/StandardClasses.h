// The class library's own classes as form resources name them, with their property tables.
#pragma once

// Registers TLabel, TShape, TImage, TGauge, TTimer, TPopupMenu, TMenuItem and TImageList, and
// the property tables of those and of TComponent, TControl and TForm. Runs once; later calls
// do nothing.
void RegisterStandardClasses();
