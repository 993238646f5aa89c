// Layout of the description window, "TARNWICK DEMO FEATURES", as data: its
// two elements (the description text and the CLOSE WINDOW button), the
// keyboard order, what a screen reader says of each, and the description
// itself, line by line. Nothing here behaves; the window is built from these
// rows.
#include "rows/layout.h"

namespace tarnwick {
namespace {

constexpr Colour kForm2Background = Rgb(255, 255, 0);

constexpr ElementSpec kForm2[] = {
    {"Text1", ElementKind::TextBox, nullptr, 120, 120, 10575, 6855, kWindowText, kWindowWhite, 1,
     kMultiLine, nullptr},
    {"Command1", ElementKind::Button, nullptr, 4200, 7080, 2175, 375, kWindowText, kButtonFace, 1,
     0, "CLOSE WINDOW"},
};

// Keyboard order: the text first (it has the focus), then the button.
constexpr const char* kForm2TabOrder[] = {"Text1", "Command1"};

constexpr AccessibleSpec kForm2AccessibleTexts[] = {
    {"Text1", "Description", "What the demonstration models and what it shows"},
    {"Command1", "Close window", "Close this description window"},
};

constexpr WindowLayout kForm2Window{
    "TARNWICK DEMO FEATURES", kForm2ClientWidth, kForm2ClientHeight, kForm2Background, false,
    kForm2, {}, {}, kForm2AccessibleTexts, kForm2TabOrder, {}, {},
};

// The description, a line each; the window joins them with CR LF. The text
// is kept as the program has always shown it, spelling and punctuation
// included ("recomended", "Discreet", "excesive", "tendancy", the stray
// quotation mark after "Set Point."): it is the program's own description,
// and the tests hold it to the letter.
constexpr const char* kDescriptionLines[] = {
    "TARNWICK",
    "",
    "Demonstration of realistic simple non-linear control system.",
    "",
    "Best displayed on screen size 1024 x 768 or greater.",
    "Memory requirement is modest at approximately 3Mb.",
    "Due to the heavy graphical demand of moving trend display a fast PC is recomended ( > 1 GHz)",
    "Discreet operating time slice is 250msec.  On faster machines this will run in real time, on slower machines there will be a noticeable update time.",
    "",
    "",
    "FEATURES",
    "User can adjust PID controller settings and Set Point.\"",
    "User adjustable Manual Control output.",
    "User adjustable System Load.",
    "Model of tank being filled with liquid from a pump via a control valve.",
    "Using typical characteristic of a fixed speed pump and typical control valve characteristic.",
    "Valve has 0.3% leakage when \"Shut\".",
    "Location of working points on pump curve and valve curve are illustrated.",
    "Second order lag introduced into line to control valve to make performance more realistic.",
    "Tank outlet flow can be altered by a second valve to demonstrate the application of different loads to the system.",
    "Tank outlet flow is a function of pressure drop across the outlet valve.",
    "Pressure drop across outlet valve is a function of tank level plus fixed head (350) down the outlet pipe.",
    "When tank is empty the outlet flow is equal to the inlet flow.",
    "When tank is full the tank overflows.",
    "Controller is PID where derivative term only responds to measured variable, eliminating excesive action from Set Point step changes.",
    "Gain adjustment 0 to 10,  Integral adjustment 0.1 to 49.9 secs plus \"Off\", derivative adjustment 0 to 10 secs.",
    "Bumpless Transfer:",
    "  when in Manual, Controller balances its output against valve demand by adjusting integral term initial condition.",
    "When in Auto controller output is limited to 0 to 100%.",
    "Anti-integral wind-up:",
    "  when at limit further integral action is inhibited unless tendancy is to bring controller out of limit.",
    "System performance is displayed on trend graph: Thin lines are controller internal values, thick lines are external (plant) values, pen colours match signal lines on plant diagram.",
    "All trend values are 0 to 100% except some controller internal values which are -50 to +50%.",
};

}  // namespace

const WindowLayout& Form2WindowLayout() { return kForm2Window; }

std::span<const char* const> DescriptionLines() { return kDescriptionLines; }

}  // namespace tarnwick
