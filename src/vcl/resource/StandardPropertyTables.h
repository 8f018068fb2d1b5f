// The property tables of the class library's own classes, one group per header of the class
// library; RegisterStandardClasses runs them once.
#pragma once

void RegisterControlProperties();    // TComponent, TControl, TForm
void RegisterStdCtrlsProperties();   // TLabel
void RegisterExtCtrlsProperties();   // TShape, TImage, TTimer, TGauge
void RegisterMenuAndImageListProperties();  // TPopupMenu, TMenuItem, TImageList
