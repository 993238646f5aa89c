// Layout of the main window, "TARNWICK DEMONSTRATION", as data: every frame,
// picture, button, slider, text box, label, shape and line of the plant and
// controller diagram, with its place in twips, its colours and its start-up
// caption or text; then the stacking of the overlapping elements, what a
// screen reader says of each control, the keyboard order, the tool tip and
// the ranges of the sliders. Nothing here behaves; the window is built from
// these rows.

#include "rows/layout.h"

#include "base/sliders.h"
#include "rows/controls.h"

namespace tarnwick {
namespace {

constexpr Colour kPipeGrey = Rgb(128, 128, 128);
constexpr Colour kSetPoint = Rgb(255, 128, 0);
constexpr Colour kMeasured = Rgb(0, 192, 0);
constexpr Colour kError = Rgb(192, 0, 0);
constexpr Colour kPTerm = Rgb(255, 0, 255);
constexpr Colour kITerm = Rgb(192, 192, 255);
constexpr Colour kDTerm = Rgb(128, 128, 0);
constexpr Colour kOutput = Rgb(0, 0, 192);
constexpr Colour kStem = Rgb(255, 0, 0);
constexpr Colour kOutletValve = Rgb(128, 0, 0);
constexpr Colour kMode = Rgb(192, 192, 0);
constexpr Colour kLiquid = Rgb(0, 192, 0);

constexpr std::uint16_t kNone = 0;

using enum ElementKind;

constexpr ElementSpec kForm1[] = {
    // ---- Frames ----
    // Controller tuning boxes: GAIN, INTEGRAL, DERIVATIVE.
    {"Frame7", Frame, nullptr, 1920, 1800, 1455, 975, kWindowText, kWindowGrey, 1, kBorder, nullptr},
    {"Frame8", Frame, nullptr, 1920, 2880, 1455, 975, kWindowText, kWindowGrey, 1, kBorder, nullptr},
    {"Frame9", Frame, nullptr, 1920, 3960, 1455, 1095, kWindowText, kWindowGrey, 1, kBorder, nullptr},
    // AUTO/MANUAL switch graphic.
    {"Frame6", Frame, nullptr, 4560, 3000, 735, 735, kWindowText, kWindowGrey, 1, kBorder, nullptr},
    // Controller faceplate and its three columns (set point, measured value, valve demand).
    {"Frame2", Frame, nullptr, 600, 6120, 1695, 4335, kWindowText, kFaceplateGrey, 1, kBorder, nullptr},
    {"Frame3(2)", Frame, "Frame2", 120, 600, 495, 2175, kWindowText, kFaceplateGrey, 1, kNone, nullptr},
    {"Frame4", Frame, "Frame2", 600, 600, 495, 2055, kWindowText, kFaceplateGrey, 1, kNone, nullptr},
    {"Frame3(1)", Frame, "Frame2", 1080, 600, 495, 2175, kWindowText, kFaceplateGrey, 1, kNone, nullptr},
    // Outlet valve slider.
    {"Frame3(0)", Frame, nullptr, 10200, 7200, 495, 2175, kWindowText, kFaceplateGrey, 1, kBorder, nullptr},
    // Valve symbols: control valve, outlet valve.
    {"Frame1(1)", Frame, nullptr, 8400, 3240, 1095, 2295, kWindowText, kWindowGrey, 1, kNone, nullptr},
    {"Frame1(0)", Frame, nullptr, 9000, 7920, 1095, 2295, kWindowText, kWindowGrey, 1, kNone, nullptr},
    // Tank.
    {"Frame5", Frame, nullptr, 6240, 5880, 2295, 4095, kWindowText, kWindowGrey, 1, kNone, nullptr},

    // ---- Pictures ----
    // Banner.
    {"Picture2", Picture, nullptr, 120, 120, 4815, 1455, kWindowText, Rgb(192, 192, 192), 1, kBorder, nullptr},
    // Trend.
    {"Picture1", Picture, nullptr, 7800, 120, 6975, 3135, kWindowText, Rgb(255, 255, 255), 1, kBorder, nullptr},
    // Pump chart, and Picture4 at the same place beneath it. The layout gives
    // Picture4 as the holder of the chart's background image; here the chart
    // draws its background itself, so Picture4 stays empty and is never seen.
    {"Picture3", Picture, nullptr, 11760, 3360, 3015, 1935, kWindowText, Rgb(255, 255, 255), 1, kBorder, nullptr},
    {"Picture4", Picture, nullptr, 11760, 3360, 3015, 1935, kWindowText, kWindowWhite, 1, kNone, nullptr},
    // Valve chart, and Picture7 beneath it, empty and never seen for the same reason.
    {"Picture6", Picture, nullptr, 5640, 3840, 2175, 1935, kWindowText, kButtonFace, 1, kBorder, nullptr},
    {"Picture7", Picture, nullptr, 5640, 3840, 2175, 1935, kWindowText, kButtonFace, 1, kBorder, nullptr},

    // ---- Buttons ----
    {"Command3", Button, nullptr, 5040, 1200, 1935, 375, kWindowText, kButtonFace, 1, kNone, "DETAIL DESCRIPTION"},
    {"Command1", Button, "Frame2", 120, 3480, 615, 615, kWindowText, kButtonFace, 1, kNone, "AUTO"},
    {"Command2", Button, "Frame2", 960, 3480, 615, 615, kWindowText, kButtonFace, 1, kNone, "MAN"},

    // ---- Scroll bars ----
    // Tuning sliders: gain, integral time, derivative time.
    {"HScroll1", HScroll, "Frame7", 120, 720, 1095, 135, kWindowText, kButtonFace, 1, kNone, nullptr},
    {"HScroll2", HScroll, "Frame8", 120, 720, 1095, 135, kWindowText, kButtonFace, 1, kNone, nullptr},
    {"HScroll3", HScroll, "Frame9", 120, 840, 1095, 135, kWindowText, kButtonFace, 1, kNone, nullptr},
    // Set point, valve demand, outlet valve.
    {"VScroll1(2)", VScroll, "Frame3(2)", 0, 360, 255, 1815, kWindowText, kButtonFace, 1, kNone, nullptr},
    {"VScroll1(1)", VScroll, "Frame3(1)", 240, 360, 255, 1815, kWindowText, kButtonFace, 1, kNone, nullptr},
    {"VScroll1(0)", VScroll, "Frame3(0)", 240, 360, 255, 1815, kWindowText, kButtonFace, 1, kNone, nullptr},

    // ---- Text boxes ----
    // Controller signal readouts: error, P, I, D terms, output.
    {"Text16", TextBox, nullptr, 1200, 2640, 495, 285, kWindowText, kWindowWhite, 1, kNone, "Text16"},
    {"Text17", TextBox, nullptr, 3360, 1800, 615, 285, kWindowText, kWindowWhite, 1, kNone, "Text17"},
    {"Text18", TextBox, nullptr, 3360, 2880, 615, 285, kWindowText, kWindowWhite, 1, kNone, "Text18"},
    {"Text19", TextBox, nullptr, 3360, 4200, 615, 285, kWindowText, kWindowWhite, 1, kNone, "Text19"},
    {"Text15", TextBox, nullptr, 4560, 2760, 735, 285, kWindowText, kWindowWhite, 1, kNone, "Text15"},
    // Tuning values: gain, integral time, derivative time.
    {"Text6", TextBox, "Frame7", 480, 360, 495, 285, kWindowText, kWindowWhite, 1, kNone, "2.0"},
    {"Text7", TextBox, "Frame8", 120, 360, 495, 285, kWindowText, kWindowWhite, 1, kNone, "Off"},
    {"Text8", TextBox, "Frame9", 120, 360, 495, 285, kWindowText, kWindowWhite, 1, kNone, "0.0"},
    // Faceplate: set point, measured value, valve demand, mode box.
    {"Text2(2)", TextBox, "Frame3(2)", 0, 0, 495, 285, kWindowText, kWindowWhite, 1, kNone, "Text2"},
    {"Text3", TextBox, "Frame4", 0, 0, 495, 285, kWindowText, kWindowWhite, 1, kNone, "Text3"},
    {"Text2(1)", TextBox, "Frame3(1)", 0, 0, 495, 285, kWindowText, kWindowWhite, 1, kNone, "Text2"},
    {"Text4", TextBox, "Frame2", 420, 3120, 855, 285, Rgb(255, 255, 255), Rgb(0, 0, 255), 1, kCentred, "MANUAL"},
    // Lag box caption.
    {"Text22", TextBox, nullptr, 5760, 2760, 1095, 975, kWindowText, kInactiveBorder, 1, kMultiLine | kCentred,
     " 2nd ORDER \r\n"
     "  PROCESS   \r\n"
     "      LAG        \r\n"
     "2 x 1.0 sec.\r\n"},
    // Plant readouts: control valve stem and Cv, pump pressure, supply flow,
    // tank level, overflow, outlet valve position and Cv, outlet flow.
    {"Text1(1)", TextBox, "Frame1(1)", 600, 840, 495, 285, kWindowText, kWindowWhite, 1, kNone, "Text1"},
    {"Text11", TextBox, nullptr, 8640, 5400, 495, 285, kWindowText, kWindowWhite, 1, kNone, "0"},
    {"Text9", TextBox, nullptr, 10320, 4080, 495, 285, kWindowText, kWindowWhite, 1, kNone, "0"},
    {"Text10", TextBox, nullptr, 11160, 4560, 495, 285, kWindowText, kWindowWhite, 1, kNone, "0"},
    {"Text5", TextBox, nullptr, 5520, 7800, 615, 375, kWindowText, kWindowWhite, 1, kNone, "Text5"},
    {"Text20", TextBox, nullptr, 12240, 6720, 495, 285, kWindowText, kWindowWhite, 1, kNone, "Text20"},
    {"Text2(0)", TextBox, "Frame3(0)", 0, 0, 495, 285, kWindowText, kWindowWhite, 1, kNone, "Text2"},
    {"Text1(0)", TextBox, "Frame1(0)", 600, 840, 495, 285, kWindowText, kWindowWhite, 1, kNone, "Text1"},
    {"Text13", TextBox, nullptr, 9240, 10080, 495, 285, kWindowText, kWindowWhite, 1, kNone, "Text13"},
    {"Text12", TextBox, nullptr, 12000, 10200, 495, 285, kWindowText, kWindowWhite, 1, kNone, "Text12"},

    // ---- Labels with captions ----
    // Description text beside the DETAIL DESCRIPTION button.
    {"Label28", Label, nullptr, 5160, 120, 1695, 975, kWindowText, kWindowGrey, 1, kCentred,
     "Model plant and controller to demonstrate  setting up PID control on non-linear plant. "},
    // Trend scale: top, middle, bottom.
    {"Label35", Label, nullptr, 7020, 120, 735, 195, kWindowText, kWindowGrey, 1, kNone, "100 (+50)"},
    {"Label37", Label, nullptr, 7080, 1560, 495, 255, kWindowText, kWindowGrey, 1, kNone, "50 ( 0 )"},
    {"Label36", Label, nullptr, 7080, 3000, 615, 195, kWindowText, kWindowGrey, 1, kNone, "0  (-50)"},
    // Controller term names, output unit, region title and hints.
    {"Label23", Label, nullptr, 4080, 1800, 135, 255, kWindowText, kWindowGrey, 1, kNone, "P"},
    {"Label24", Label, nullptr, 4050, 2850, 135, 255, kWindowText, kWindowGrey, 1, kNone, "I"},
    {"Label25", Label, nullptr, 4020, 4200, 135, 255, kWindowText, kWindowGrey, 1, kNone, "D"},
    {"Label34", Label, nullptr, 5040, 2520, 255, 255, kWindowText, kWindowGrey, 1, kNone, "%"},
    {"Label29", Label, nullptr, 2040, 5160, 1215, 255, kWindowText, kWindowGrey, 1, kNone, "CONTROLLER"},
    {"Label38", Label, nullptr, 2520, 7200, 1215, 855, kWindowText, kWindowGrey, 1, kCentred,
     "Adjust sliders at left and above to alter controller settings"},
    {"Label39", Label, nullptr, 2520, 8880, 1215, 615, kWindowText, kWindowGrey, 1, kCentred,
     "Press buttons to select AUTO or MANUAL control"},
    // Tuning box captions.
    {"Label16", Label, "Frame7", 480, 120, 495, 255, kWindowText, kWindowGrey, 1, kCentred, "GAIN"},
    {"Label17", Label, "Frame8", 240, 120, 840, 255, kWindowText, kWindowGrey, 1, kCentred, "INTEGRAL"},
    {"Label18", Label, "Frame8", 720, 360, 700, 180, kWindowText, kWindowGrey, 1, kNone, "Seconds"},
    {"Label19", Label, "Frame9", 360, 120, 975, 255, kWindowText, kWindowGrey, 1, kCentred, "DERIVATIVE"},
    {"Label20", Label, "Frame9", 720, 360, 705, 180, kWindowText, kWindowGrey, 1, kCentred, "Seconds"},
    // Faceplate title and column names.
    {"Label10", Label, "Frame2", 120, 60, 1455, 480, kWindowText, kWindowGrey, 1, kCentred | kBorder, "LEVEL CONTROLLER"},
    {"Label11", Label, "Frame2", 120, 2760, 375, 255, kWindowText, kFaceplateGrey, 1, kCentred, "S P"},
    {"Label12", Label, "Frame2", 600, 2760, 495, 255, kWindowText, kFaceplateGrey, 1, kCentred, "M V"},
    {"Label13", Label, "Frame2", 1200, 2760, 375, 255, kWindowText, kFaceplateGrey, 1, kCentred, "V V"},
    // Valve stem scale ends and units; the "Op"/"Cl" indices are crossed over.
    {"Label4(0)", Label, "Frame1(1)", 120, 600, 255, 255, kWindowText, kWindowGrey, 1, kNone, "Op"},
    {"Label5(0)", Label, "Frame1(1)", 240, 1320, 255, 255, kWindowText, kWindowGrey, 1, kNone, "Cl"},
    {"Label1(1)", Label, "Frame1(1)", 960, 1200, 135, 255, kWindowText, kWindowGrey, 1, kNone, "%"},
    {"Label4(1)", Label, "Frame1(0)", 120, 600, 255, 255, kWindowText, kWindowGrey, 1, kNone, "Op"},
    {"Label5(1)", Label, "Frame1(0)", 240, 1320, 255, 255, kWindowText, kWindowGrey, 1, kNone, "Cl"},
    {"Label1(0)", Label, "Frame1(0)", 960, 1200, 135, 255, kWindowText, kWindowGrey, 1, kNone, "%"},
    // Plant captions: valve, pump, overflow, outlet, tank, head.
    {"Label33", Label, nullptr, 8205, 5400, 255, 255, kWindowText, kWindowGrey, 1, kNone, "Cv"},
    {"Label41", Label, nullptr, 8880, 5760, 2775, 255, kWindowText, kWindowGrey, 1, kNone,
     "Note: Valve leakage when \"closed\""},
    {"Label21", Label, nullptr, 10200, 3600, 735, 375, kWindowText, kWindowGrey, 1, kCentred, " Pump Pressure"},
    {"Label22", Label, nullptr, 11160, 4320, 495, 255, kWindowText, kWindowGrey, 1, kCentred, "Flow"},
    {"Label27", Label, nullptr, 11760, 6480, 1095, 255, kWindowText, kWindowGrey, 1, kCentred, "OVERFLOW"},
    {"Label40", Label, nullptr, 10800, 8160, 1215, 615, kWindowText, kWindowGrey, 1, kCentred,
     "Adjust slider to set tank outlet flow."},
    {"Label26", Label, nullptr, 7080, 10080, 735, 255, kWindowText, kWindowGrey, 1, kCentred, "TANK"},
    {"Label32", Label, nullptr, 8760, 10080, 255, 255, kWindowText, kWindowGrey, 1, kNone, "Cv"},
    {"Label31", Label, nullptr, 11400, 9960, 1215, 255, kWindowText, kWindowGrey, 1, kNone, "OUTLET FLOW"},
    {"Label42", Label, nullptr, 12960, 9960, 855, 255, kWindowText, kWindowGrey, 1, kNone, "350 head"},

    // ---- Labels without captions: bars, tank, covers ----
    // Measured-value bar and its background.
    {"Label7", Label, "Frame4", 120, 720, 255, 1215, kWindowText, Rgb(255, 255, 255), 1, kBorder, nullptr},
    {"Label9", Label, "Frame4", 120, 720, 255, 1215, kWindowText, Rgb(0, 192, 0), 1, kBorder, nullptr},
    // Set-point, valve-demand and outlet-valve bars beside their sliders.
    {"Label8(2)", Label, "Frame3(2)", 120, 1800, 495, 135, kWindowText, Rgb(255, 128, 0), 1, kNone, nullptr},
    {"Label8(1)", Label, "Frame3(1)", 0, 1800, 495, 135, kWindowText, Rgb(0, 0, 192), 1, kNone, nullptr},
    {"Label8(0)", Label, "Frame3(0)", 0, 1920, 495, 15, kWindowText, Rgb(128, 0, 0), 1, kNone, nullptr},
    // Valve stem indicator boxes and position bars.
    {"Label6(1)", Label, "Frame1(1)", 360, 840, 135, 495, kWindowText, kButtonFace, 1, kBorder, nullptr},
    {"Label3(1)", Label, "Frame1(1)", 360, 1335, 135, 15, kWindowText, Rgb(255, 0, 0), 1, kNone, nullptr},
    {"Label6(0)", Label, "Frame1(0)", 360, 840, 135, 495, kWindowText, kButtonFace, 1, kBorder, nullptr},
    {"Label3(0)", Label, "Frame1(0)", 360, 1335, 135, 15, kWindowText, Rgb(128, 64, 0), 1, kNone, nullptr},
    // Tank: liquid above 0 %, liquid in the sump, tank body.
    {"Label15", Label, "Frame5", 0, 360, 2295, 3495, kWindowText, kLiquid, 1, kNone, nullptr},
    {"Label14", Label, "Frame5", 0, 3840, 2295, 255, kWindowText, kLiquid, 1, kNone, nullptr},
    {"Label30", Label, "Frame5", 0, 0, 2295, 4095, kWindowText, Rgb(192, 192, 192), 1, kBorder, nullptr},
    // Covers over the lower half of each actuator dome.
    {"Label2(1)", Label, "Frame1(1)", 0, 600, 975, 495, kWindowText, kWindowGrey, 1, kNone, nullptr},
    {"Label2(0)", Label, "Frame1(0)", 0, 600, 975, 495, kWindowText, kWindowGrey, 1, kNone, nullptr},

    // ---- Lines that change at run time ----
    // AUTO/MANUAL switch: contact leads, output lead, pivot dot and the two blades.
    {"Line28", Line, "Frame6", 0, 240, 120, 240, kOutput, 0, 5, kNone, nullptr},
    {"Line29", Line, "Frame6", 120, 480, 120, 720, kOutput, 0, 5, kNone, nullptr},
    {"Line30", Line, "Frame6", 480, 360, 720, 360, kOutput, 0, 5, kNone, nullptr},
    {"Line35", Line, "Frame6", 480, 360, 495, 375, kWindowText, 0, 8, kNone, nullptr},
    {"Line27", Line, "Frame6", 120, 240, 480, 360, kOutput, 0, 3, kHidden, nullptr},
    {"Line26", Line, "Frame6", 480, 360, 120, 480, kOutput, 0, 3, kNone, nullptr},
    // Overflow stream and the two splash phases below the spill point.
    {"Line84", Line, nullptr, 12960, 7200, 12960, 7920, kLiquid, 0, 3, kNone, nullptr},
    {"Line85", Line, nullptr, 12840, 7800, 12960, 7440, kLiquid, 0, 3, kNone, nullptr},
    {"Line86", Line, nullptr, 13200, 7680, 12960, 7200, kLiquid, 0, 3, kNone, nullptr},
    {"Line87", Line, nullptr, 12720, 7680, 12960, 7200, kLiquid, 0, 3, kNone, nullptr},
    {"Line88", Line, nullptr, 13080, 7800, 12960, 7440, kLiquid, 0, 3, kNone, nullptr},

    // ---- Shapes ----
    // Controller region boundary and the box around the description.
    {"Shape5", Shape, nullptr, 360, 1680, 5055, 8895, kWindowText, 0, 2, kInsideOutline, nullptr},
    {"Shape6", Shape, nullptr, 5040, 120, 1935, 1455, kWindowText, 0, 1, kNone, nullptr},
    // Difference and summing junctions.
    {"Shape3", Shape, nullptr, 1200, 3120, 495, 495, kWindowText, 0, 1, kCircle, nullptr},
    {"Shape4", Shape, nullptr, 3960, 3000, 495, 495, kWindowText, 0, 1, kCircle, nullptr},
    // Pump casing.
    {"Shape2", Shape, nullptr, 10080, 4560, 975, 975, kPipeGrey, 0, 5, kCircle, nullptr},
    // Actuator domes of the control and outlet valves.
    {"Shape1(1)", Shape, "Frame1(1)", 120, 240, 735, 735, kPipeGrey, 0, 5, kCircle, nullptr},
    {"Shape1(0)", Shape, "Frame1(0)", 120, 240, 735, 735, kPipeGrey, 0, 5, kCircle, nullptr},

    // ---- Static lines ----
    // Pipes: pump suction (two coincident lines).
    {"Line21", Line, nullptr, 11640, 5040, 11040, 5040, kPipeGrey, 0, 10, kNone, nullptr},
    {"Line22", Line, nullptr, 11640, 5040, 11040, 5040, kPipeGrey, 0, 10, kNone, nullptr},
    // Pipes: pump to control valve.
    {"Line73", Line, nullptr, 10080, 5040, 9480, 5040, kPipeGrey, 0, 10, kNone, nullptr},
    // Pipes: control valve to tank, entering the tank top.
    {"Line16", Line, nullptr, 8400, 5040, 8040, 5040, kPipeGrey, 0, 10, kNone, nullptr},
    {"Line17", Line, nullptr, 8040, 5040, 8040, 6000, kPipeGrey, 0, 10, kNone, nullptr},
    {"Line69", Line, "Frame5", 1800, 0, 1800, 120, kPipeGrey, 0, 10, kNone, nullptr},
    // Pipes: overflow from the tank wall at 100 % down to the spill point.
    {"Line70", Line, nullptr, 8520, 6240, 12960, 6240, kPipeGrey, 0, 10, kNone, nullptr},
    {"Line71", Line, nullptr, 12960, 7200, 12960, 6240, kPipeGrey, 0, 10, kNone, nullptr},
    // Pipes: outlet through the outlet valve, then the drop that makes the fixed head.
    {"Line18", Line, nullptr, 8520, 9720, 9000, 9720, kPipeGrey, 0, 10, kNone, nullptr},
    {"Line19", Line, nullptr, 10080, 9720, 12720, 9720, kPipeGrey, 0, 10, kNone, nullptr},
    {"Line20", Line, nullptr, 12720, 9720, 12720, 10440, kPipeGrey, 0, 10, kNone, nullptr},

    // Pump arrow: shaft and head, pointing in the direction of flow.
    {"Line23", Line, nullptr, 10800, 5040, 10320, 5040, kPipeGrey, 0, 5, kNone, nullptr},
    {"Line24", Line, nullptr, 10560, 4920, 10320, 5040, kPipeGrey, 0, 5, kNone, nullptr},
    {"Line25", Line, nullptr, 10560, 5160, 10320, 5040, kPipeGrey, 0, 5, kNone, nullptr},

    // Valve symbols, control valve then outlet valve: diaphragm and stem.
    {"Line1(1)", Line, "Frame1(1)", 120, 600, 840, 600, kPipeGrey, 0, 5, kNone, nullptr},
    {"Line1(0)", Line, "Frame1(0)", 120, 600, 840, 600, kPipeGrey, 0, 5, kNone, nullptr},
    {"Line2(1)", Line, "Frame1(1)", 480, 1800, 480, 600, kPipeGrey, 0, 5, kNone, nullptr},
    {"Line2(0)", Line, "Frame1(0)", 480, 1800, 480, 600, kPipeGrey, 0, 5, kNone, nullptr},
    // Valve symbols: stem scale ticks at 100, 75, 50, 25 and 0 %.
    {"Line3(1)", Line, "Frame1(1)", 120, 840, 360, 840, kWindowText, 0, 1, kNone, nullptr},
    {"Line3(0)", Line, "Frame1(0)", 120, 840, 360, 840, kWindowText, 0, 1, kNone, nullptr},
    {"Line4(1)", Line, "Frame1(1)", 240, 960, 360, 960, kWindowText, 0, 1, kNone, nullptr},
    {"Line4(0)", Line, "Frame1(0)", 240, 960, 360, 960, kWindowText, 0, 1, kNone, nullptr},
    {"Line5(1)", Line, "Frame1(1)", 120, 1080, 360, 1080, kWindowText, 0, 1, kNone, nullptr},
    {"Line5(0)", Line, "Frame1(0)", 120, 1080, 360, 1080, kWindowText, 0, 1, kNone, nullptr},
    {"Line6(1)", Line, "Frame1(1)", 240, 1200, 360, 1200, kWindowText, 0, 1, kNone, nullptr},
    {"Line6(0)", Line, "Frame1(0)", 240, 1200, 360, 1200, kWindowText, 0, 1, kNone, nullptr},
    {"Line7(1)", Line, "Frame1(1)", 120, 1320, 360, 1320, kWindowText, 0, 1, kNone, nullptr},
    {"Line7(0)", Line, "Frame1(0)", 120, 1320, 360, 1320, kWindowText, 0, 1, kNone, nullptr},
    // Valve symbols: bow-tie body and pipe stubs (the right stub runs past the frame edge).
    {"Line8(1)", Line, "Frame1(1)", 120, 1440, 840, 2160, kPipeGrey, 0, 5, kNone, nullptr},
    {"Line8(0)", Line, "Frame1(0)", 120, 1440, 840, 2160, kPipeGrey, 0, 5, kNone, nullptr},
    {"Line9(1)", Line, "Frame1(1)", 120, 1800, 0, 1800, kPipeGrey, 0, 10, kNone, nullptr},
    {"Line9(0)", Line, "Frame1(0)", 120, 1800, 0, 1800, kPipeGrey, 0, 10, kNone, nullptr},
    {"Line10(1)", Line, "Frame1(1)", 120, 1440, 120, 2160, kPipeGrey, 0, 5, kNone, nullptr},
    {"Line10(0)", Line, "Frame1(0)", 120, 1440, 120, 2160, kPipeGrey, 0, 5, kNone, nullptr},
    {"Line11(1)", Line, "Frame1(1)", 120, 2160, 840, 1440, kPipeGrey, 0, 5, kNone, nullptr},
    {"Line11(0)", Line, "Frame1(0)", 120, 2160, 840, 1440, kPipeGrey, 0, 5, kNone, nullptr},
    {"Line12(1)", Line, "Frame1(1)", 840, 2160, 840, 1440, kPipeGrey, 0, 5, kNone, nullptr},
    {"Line12(0)", Line, "Frame1(0)", 840, 2160, 840, 1440, kPipeGrey, 0, 5, kNone, nullptr},
    {"Line13(1)", Line, "Frame1(1)", 840, 1800, 1200, 1800, kPipeGrey, 0, 10, kNone, nullptr},
    {"Line13(0)", Line, "Frame1(0)", 840, 1800, 1200, 1800, kPipeGrey, 0, 10, kNone, nullptr},
    // Valve symbols: spine of the stem scale.
    {"Line14(1)", Line, "Frame1(1)", 360, 840, 360, 1320, kWindowText, 0, 1, kNone, nullptr},
    {"Line14(0)", Line, "Frame1(0)", 360, 840, 360, 1320, kWindowText, 0, 1, kNone, nullptr},
    // Valve symbols: signal into each actuator; the control valve's enters from the frame edge.
    {"Line15(1)", Line, "Frame1(1)", 480, 240, 480, 120, kStem, 0, 5, kNone, nullptr},
    {"Line31", Line, "Frame1(1)", 480, 120, 0, 120, kStem, 0, 5, kNone, nullptr},
    {"Line15(0)", Line, "Frame1(0)", 480, 240, 480, 0, kOutletValve, 0, 5, kNone, nullptr},

    // Controller signal lines: set point, from the faceplate into the difference junction.
    {"Line47", Line, nullptr, 840, 3360, 840, 6360, kSetPoint, 0, 5, kNone, nullptr},
    {"Line48", Line, nullptr, 1200, 3360, 840, 3360, kSetPoint, 0, 5, kNone, nullptr},
    // Measured value: level bracket on the tank's left, round to the faceplate
    // and up into the difference junction.
    {"Line43", Line, nullptr, 6240, 6240, 5880, 6240, kMeasured, 0, 5, kNone, nullptr},
    {"Line44", Line, nullptr, 5880, 6240, 5880, 7800, kMeasured, 0, 5, kNone, nullptr},
    {"Line42", Line, nullptr, 5880, 8160, 5880, 9720, kMeasured, 0, 5, kNone, nullptr},
    {"Line41", Line, nullptr, 6240, 9720, 5880, 9720, kMeasured, 0, 5, kNone, nullptr},
    {"Line45", Line, nullptr, 5640, 7920, 4680, 7920, kMeasured, 0, 5, kNone, nullptr},
    {"Line46", Line, nullptr, 4680, 7920, 4680, 5760, kMeasured, 0, 5, kNone, nullptr},
    {"Line40", Line, nullptr, 4680, 5760, 1440, 5760, kMeasured, 0, 5, kNone, nullptr},
    {"Line39", Line, nullptr, 1440, 6360, 1440, 3600, kMeasured, 0, 5, kNone, nullptr},
    // Measured value branch into the DERIVATIVE box.
    {"Line56", Line, nullptr, 1920, 4560, 1440, 4560, kMeasured, 0, 3, kNone, nullptr},
    // Control error into the GAIN and INTEGRAL boxes.
    {"Line59", Line, nullptr, 1800, 3360, 1680, 3360, kError, 0, 3, kNone, nullptr},
    {"Line58", Line, nullptr, 1800, 3360, 1800, 2160, kError, 0, 3, kNone, nullptr},
    {"Line57", Line, nullptr, 2040, 2160, 1800, 2160, kError, 0, 3, kNone, nullptr},
    {"Line60", Line, nullptr, 2040, 3240, 1800, 3240, kError, 0, 3, kNone, nullptr},
    // P term into the summing junction from above.
    {"Line61", Line, nullptr, 3360, 2160, 4200, 2160, kPTerm, 0, 3, kNone, nullptr},
    {"Line62", Line, nullptr, 4200, 3000, 4200, 2160, kPTerm, 0, 3, kNone, nullptr},
    // I term into the summing junction from the left.
    {"Line63", Line, nullptr, 3960, 3240, 3360, 3240, kITerm, 0, 5, kNone, nullptr},
    // D term into the summing junction from below.
    {"Line64", Line, nullptr, 4200, 4560, 3360, 4560, kDTerm, 0, 3, kNone, nullptr},
    {"Line65", Line, nullptr, 4200, 4560, 4200, 3480, kDTerm, 0, 3, kNone, nullptr},
    // Controller output to the AUTO contact, manual output from the faceplate
    // to the MAN contact, and the switch output to the lag box.
    {"Line66", Line, nullptr, 4440, 3240, 4800, 3240, kOutput, 0, 5, kNone, nullptr},
    {"Line38", Line, nullptr, 2040, 5520, 2040, 6120, kOutput, 0, 5, kNone, nullptr},
    {"Line36", Line, nullptr, 2040, 5520, 4680, 5520, kOutput, 0, 5, kNone, nullptr},
    {"Line37", Line, nullptr, 4680, 5520, 4680, 3720, kOutput, 0, 5, kNone, nullptr},
    {"Line72", Line, nullptr, 5880, 3360, 5280, 3360, kOutput, 0, 5, kNone, nullptr},
    // Valve stem position after the lag, from the lag box to the control valve.
    {"Line34", Line, nullptr, 8400, 3360, 6600, 3360, kStem, 0, 5, kNone, nullptr},
    // Outlet valve position, from the outlet slider down to the outlet valve.
    {"Line68", Line, nullptr, 10200, 7320, 9480, 7320, kOutletValve, 0, 5, kNone, nullptr},
    {"Line67", Line, nullptr, 9480, 7920, 9480, 7320, kOutletValve, 0, 5, kNone, nullptr},
    // Mode selection, from the faceplate up to the switch.
    {"Line33", Line, nullptr, 2160, 9840, 4920, 9840, kMode, 0, 2, kNone, nullptr},
    {"Line32", Line, nullptr, 4920, 9840, 4920, 3720, kMode, 0, 2, kNone, nullptr},

    // Junction symbols: triangle of the difference junction.
    {"Line49", Line, nullptr, 1440, 3240, 1560, 3480, kWindowText, 0, 1, kNone, nullptr},
    {"Line50", Line, nullptr, 1320, 3480, 1440, 3240, kWindowText, 0, 1, kNone, nullptr},
    {"Line51", Line, nullptr, 1320, 3480, 1560, 3480, kWindowText, 0, 1, kNone, nullptr},
    // Junction symbols: sigma of the summing junction.
    {"Line52", Line, nullptr, 4320, 3120, 4080, 3120, kWindowText, 0, 1, kNone, nullptr},
    {"Line53", Line, nullptr, 4320, 3360, 4080, 3360, kWindowText, 0, 1, kNone, nullptr},
    {"Line54", Line, nullptr, 4200, 3240, 4080, 3120, kWindowText, 0, 1, kNone, nullptr},
    {"Line55", Line, nullptr, 4080, 3360, 4200, 3240, kWindowText, 0, 1, kNone, nullptr},

    // Fixed-head marker: double-headed dimension arrow beside the outlet drop.
    {"Line76", Line, nullptr, 12960, 9720, 13200, 9720, kWindowText, 0, 1, kNone, nullptr},
    {"Line77", Line, nullptr, 13080, 10080, 13080, 9720, kWindowText, 0, 1, kNone, nullptr},
    {"Line80", Line, nullptr, 13080, 10440, 13080, 10080, kWindowText, 0, 1, kNone, nullptr},
    {"Line78", Line, nullptr, 12960, 9840, 13080, 9720, kWindowText, 0, 1, kNone, nullptr},
    {"Line79", Line, nullptr, 13080, 9720, 13200, 9840, kWindowText, 0, 1, kNone, nullptr},
    {"Line81", Line, nullptr, 12960, 10440, 13200, 10440, kWindowText, 0, 1, kNone, nullptr},
    {"Line82", Line, nullptr, 12960, 10320, 13080, 10440, kWindowText, 0, 1, kNone, nullptr},
    {"Line83", Line, nullptr, 13200, 10320, 13080, 10440, kWindowText, 0, 1, kNone, nullptr},

    // Trend mid-height tick, and a short stroke left of the DERIVATIVE box.
    {"Line74", Line, nullptr, 7800, 1680, 7680, 1680, kWindowText, 0, 1, kNone, nullptr},
    {"Line75", Line, nullptr, 1800, 4440, 1680, 4440, kWindowText, 0, 1, kNone, nullptr},
};

// Measured-value column: the bar over its white background.
constexpr const char* kStackFrame4[] = {"Label9", "Label7"};

// Tank: inlet pipe, liquid, sump liquid, tank body.
constexpr const char* kStackFrame5[] = {"Line69", "Label15", "Label14", "Label30"};

// Control valve symbol.
constexpr const char* kStackFrame1_1[] = {
    "Line10(1)", "Line31",    "Line12(1)", "Line2(1)",  "Line8(1)",  "Line7(1)",
    "Line3(1)",  "Line4(1)",  "Line5(1)",  "Line6(1)",  "Line9(1)",  "Line11(1)",
    "Line13(1)", "Line14(1)", "Label1(1)", "Label3(1)", "Label4(0)", "Label5(0)",
    "Line15(1)", "Label6(1)", "Label2(1)", "Shape1(1)", "Line1(1)",
};

// Outlet valve symbol.
constexpr const char* kStackFrame1_0[] = {
    "Line2(0)",  "Line10(0)", "Label3(0)", "Label1(0)", "Line14(0)", "Line13(0)",
    "Line12(0)", "Line11(0)", "Line9(0)",  "Line6(0)",  "Line5(0)",  "Line4(0)",
    "Line3(0)",  "Line7(0)",  "Line8(0)",  "Label4(1)", "Label5(1)", "Label6(0)",
    "Label2(0)", "Shape1(0)", "Line1(0)",  "Line15(0)",
};

// Window: the "350 head" caption over the head marker.
constexpr const char* kStackWindow[] = {
    "Label42", "Line76", "Line77", "Line80", "Line78",
    "Line79",  "Line81", "Line82", "Line83",
};

constexpr StackingSpec kForm1Stacking[] = {
    {"Frame4", kStackFrame4},
    {"Frame5", kStackFrame5},
    {"Frame1(1)", kStackFrame1_1},
    {"Frame1(0)", kStackFrame1_0},
    {nullptr, kStackWindow},
};

// Windowed elements that overlap: the first lies above the second.
constexpr WindowedStackingSpec kWindowedStacking[] = {
    {"Picture3", "Picture4"}, {"Picture6", "Picture7"}, {"Text15", "Frame6"},
    {"Text11", "Frame1(1)"},  {"Text13", "Frame1(0)"},  {"Text17", "Frame7"},
    {"Text18", "Frame8"},     {"Frame9", "Text19"},     {"Picture1", "Frame1(1)"},
};

constexpr AccessibleSpec kAccessibleTexts[] = {
    {"HScroll1", "Gain", "Proportional gain, 0 to 10 in steps of 0.1"},
    {"HScroll2", "Integral time, seconds", "0.1 to 49.9 seconds; at the right end the integral action is off"},
    {"HScroll3", "Derivative time, seconds", "0 to 10 seconds"},
    {"VScroll1(2)", "Set point, percent", "The tank level the controller holds, 0 to 100 percent"},
    {"VScroll1(1)", "Manual output, percent", "The valve demand in MANUAL; in AUTO the controller moves it"},
    {"VScroll1(0)", "Outlet valve opening, percent", "The load on the system: how far the tank's outlet valve is open"},
    {"Command1", "AUTO", "Switch the controller to automatic"},
    {"Command2", "MAN", "Switch the controller to manual"},
    {"Command3", "Detail description", "Open the window that describes the model"},
    {"Text3", "Measured value, percent", "The tank level the controller sees"},
    {"Text9", "Pump pressure", "Pump discharge pressure"},
    {"Text10", "Supply flow", "Flow from the pump through the control valve"},
    {"Text11", "Control valve Cv", "Flow coefficient of the control valve"},
    {"Text13", "Outlet valve Cv", "Flow coefficient of the outlet valve"},
    {"Text20", "Overflow flow", "Flow over the top of the full tank"},
    {"Text12", "Outlet flow", "Flow out through the outlet valve"},
    {"Text5", "Tank level, percent", "Level in the tank"},
    {"Text2(2)", "Set point, percent", "Set point readout"},
    {"Text16", "Control error, percent", "Set point minus measured value"},
    {"Text15", "Controller output, percent", "P plus I plus D, before the limits"},
    {"Text17", "P term, percent", "Proportional term"},
    {"Text18", "I term, percent", "Integral term"},
    {"Text19", "D term, percent", "Derivative term, on the measured value"},
    {"Text2(1)", "Valve demand, percent", "Valve demand readout"},
    {"Text1(1)", "Control valve position, percent", "Stem position of the control valve"},
    {"Text2(0)", "Outlet valve opening, percent", "Outlet valve readout beside its slider"},
    {"Text1(0)", "Outlet valve position, percent", "Outlet valve readout at the valve"},
    {"Text6", "Gain", "Gain readout"},
    {"Text7", "Integral time, seconds", "Integral time readout, or Off"},
    {"Text8", "Derivative time, seconds", "Derivative time readout"},
    {"Text4", "Controller mode", "AUTO or MANUAL"},
    {"Picture1", "Trend", "Ten pens over the last 46 seconds"},
    {"Picture3", "Pump chart", "Pump pressure against flow, with the working point"},
    {"Picture6", "Valve chart", "Control valve Cv against stem position, with the working point"},
    {"Text22", "Process lag", "Second order process lag in the signal line to the control valve, 2 x 1.0 seconds"},
};

// Keyboard order of the controls: tuning, the faceplate, the load, then
// the description button.
constexpr const char* kTabOrder[] = {"HScroll1", "HScroll2", "HScroll3", "VScroll1(2)",
                                     "VScroll1(1)", "Command1", "Command2", "VScroll1(0)",
                                     "Command3"};

constexpr ToolTipSpec kToolTips[] = {{"Text6", "Enter the Gain for the Proportional Term"}};

// The sliders' ranges, from the controls' table.
constexpr SliderRangeSpec SliderRangeOf(ControlRole role) {
  return {Control(role).name, *Control(role).range};
}
constexpr SliderRangeSpec kSliderRanges[] = {
    SliderRangeOf(ControlRole::Gain),   SliderRangeOf(ControlRole::Integral),
    SliderRangeOf(ControlRole::Derivative), SliderRangeOf(ControlRole::Outlet),
    SliderRangeOf(ControlRole::Output), SliderRangeOf(ControlRole::SetPoint),
};

constexpr WindowLayout kForm1Window{
    "TARNWICK DEMONSTRATION", kForm1ClientWidth, kForm1ClientHeight, kWindowGrey, true,
    kForm1, kForm1Stacking, kWindowedStacking, kAccessibleTexts, kTabOrder, kToolTips, kSliderRanges,
};

}  // namespace

const WindowLayout& Form1WindowLayout() { return kForm1Window; }

const ElementSpec* FindElement(const WindowLayout& layout, std::string_view name) {
  for (const ElementSpec& row : layout.elements) {
    if (name == row.name) return &row;
  }
  return nullptr;
}

}  // namespace tarnwick
