// The class library's own classes as form resources name them, with their property tables.
#pragma once

#include "vcl/FormResource.h"
#include "vcl/Graphics.h"

// Registers TLabel, TShape, TImage, TGauge, TTimer, TPopupMenu, TMenuItem and TImageList, and
// the property tables of those and of TComponent, TControl and TForm. Runs once; later calls
// do nothing.
void RegisterStandardClasses();

// A colour: a number, or one of the names clBlack, clRed, clGreen, clYellow, clLime, clWhite,
// clNone, clCaptionText, clWindowText, clBtnFace.
TColor ColorFromFormValue(const TFormValue& value);

// The tables, one group per header of the class library.
void RegisterControlProperties();    // TComponent, TControl, TForm
void RegisterStdCtrlsProperties();   // TLabel
void RegisterExtCtrlsProperties();   // TShape, TImage, TTimer, TGauge
void RegisterMenuAndImageListProperties();  // TPopupMenu, TMenuItem, TImageList
