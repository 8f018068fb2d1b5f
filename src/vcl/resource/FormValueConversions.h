// Conversions of form-resource values to the class library's own types, beyond the plain
// reads of TFormValue.
#pragma once

#include "vcl/Graphics.h"
#include "vcl/resource/FormResource.h"

// A colour: a number, or one of the names clBlack, clRed, clGreen, clYellow, clLime, clWhite,
// clNone, clCaptionText, clWindowText, clBtnFace.
TColor ColorFromFormValue(const TFormValue& value);
