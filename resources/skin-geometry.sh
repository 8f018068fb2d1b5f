# The skin's geometry for the shell scripts (tests/e2e, scripts/run, scripts/check-screenshot,
# tests/first_run_test.sh), in form pixels (the skin picture's), right and bottom exclusive.
# Written by scripts/generate-form from tools/artgen/SkinRegion.h and resources/Unit1.dfm.in; do
# not edit. tests/skin_geometry_test.cpp checks it against both, as the program loads them.

# The skin picture's size.
SKIN_PICTURE_W=265
SKIN_PICTURE_H=91
# The region's bounding box: the main window's native window covers only this part of the form.
SKIN_BOX_L=12
SKIN_BOX_T=0
SKIN_BOX_R=264
SKIN_BOX_B=86
SKIN_BOX_W=252
SKIN_BOX_H=86
# The first row where the region reaches its leftmost column SKIN_BOX_L (the panel's widest part).
SKIN_WIDEST_ROW=44
# The region's rectangles, "left top right bottom" a line, in the order the region stores them.
SKIN_REGION_RECTS='176 0 245 7
30 7 246 8
28 8 248 9
27 9 249 10
26 10 250 11
25 11 251 13
24 13 252 15
23 15 253 18
22 18 254 20
21 20 255 23
20 23 256 26
19 26 257 28
18 28 258 31
17 31 259 33
16 33 260 36
15 36 261 38
14 38 262 41
13 41 263 44
12 44 264 48
22 48 69 49
27 49 65 50
29 50 63 51
30 51 61 52
31 52 60 53
32 53 59 54
33 54 58 55
34 55 58 56
34 56 57 57
35 57 56 59
36 59 55 60
37 60 55 61
37 61 54 62
38 62 54 63
38 63 53 64
39 64 53 65
39 65 52 67
40 67 52 68
40 68 51 70
41 70 51 71
41 71 50 73
42 73 50 74
42 74 49 76
43 76 49 78
43 78 48 80
44 80 48 82
44 82 47 84
45 84 47 85
45 85 46 86'

# The controls drawn over the skin in z-order, "name class left top width height visible caption
# autosize" a line (caption: "caption" when the form gives it a text, else "-").
SKIN_CONTROLS='Gauge1 TGauge 178 2 63 7 True - True
Label3 TLabel 157 16 31 13 True caption True
Label2 TLabel 192 16 6 13 True caption True
Label4 TLabel 707 234 32 13 False caption True
Label5 TLabel 697 146 32 13 False caption True
Label6 TLabel 715 92 32 13 False caption True
Label7 TLabel 212 16 37 13 True caption True
origine TLabel 30 48 31 37 True - False
Label1 TLabel 22 32 235 13 True caption False
Label8 TLabel 32 16 111 15 True caption False
Shape1 TShape 40 74 11 17 True - True'
# The pointer (the control origine) and the tip marker drawn over its lower part (Shape1).
POINTER_LEFT=30
POINTER_TOP=48
POINTER_W=31
POINTER_H=37
MARKER_LEFT=40
MARKER_TOP=74
MARKER_W=11
MARKER_H=17
# The form's Top while the skin hangs from the top edge (only the pointer shows) and once a click
# on the pointer has dropped it into view.
SKIN_TOP_HANGING=-48
SKIN_TOP_DROPPED=48
# Where a click on the pointer is aimed: across its middle, half-way down the part above the tip
# marker (which takes the clicks on the lower part).
POINTER_CLICK_X=45
POINTER_CLICK_Y=61
