#pragma once
// The constant data of one assembly exercise. Positions and sizes are twips
// (15 to a pixel) as designed; the window converts them in one place.
#include <QString>
#include <array>
#include <vector>

namespace catalogue {

struct TwipsRect {
    int left = 0, top = 0, width = 0, height = 0;
};

enum class ApproachSide { FromRight, FromLeft };

// The three views of one state: A, B, C bitmap numbers.
struct ViewTriple {
    int a = 0, b = 0, c = 0;
};

struct PartDefinition {
    QString partName;       // tool tip of the part picture
    QString progressName;   // name in the progress text
    TwipsRect target;       // where the part fits (the target rectangle)
    bool directionApplies = true;
    int width = 0, height = 0;   // part picture size in twips
};

// How the last part came to be fitted; selects the view step after completion.
enum class FitKind { ByStudent = 0, BySystemOnOwnTarget = 1, BySystemElsewhere = 2 };

struct ExerciseDefinition {
    QString window;              // window name, "frmzpxgear"
    QString title;               // Label1
    int trayRows = 0;            // R
    int trayColumns = 0;         // C, R x C = number of parts
    std::vector<int> columnLeft; // Left of the parts of column c
    int firstTop = 0;            // Top of tray slot 1
    int rowSpacing = 0;          // between tray slots
    std::vector<PartDefinition> parts;   // index = part number = place in the order
    bool closingMark = false;    // last progress text ends with "-->结束"
    QString requirementHead;     // first line of Label3 at a start
    int initialPicture = 0;
    std::vector<int> fittedPicture;      // per part
    std::vector<ViewTriple> views;       // for 0 … N parts fitted; empty: no views
    char initialViewMarker = '0';
    char pressViewMarker = '0';
    ApproachSide approachSide = ApproachSide::FromRight;
    QString scoreHead;
    QString scoreTail;
    std::array<int, 3> viewStepAfterCompletion{}; // indexed by FitKind

    // Behaviours of single exercises.
    int partPictureBase = 0;             // > 0: part k shows bitmap base + k from each start
    bool frameColourWhileDragging = false;   // Shape2 turns RGB(0,114,200) at every drag step
    bool scoreAfterStop = false;         // clock stopped and state reset before the score message
    QString resetToolTip;                // tool tip of imgReset, if any

    // Layout of the texts and frames.
    TwipsRect label1;
    int label2Left = 0, label2Top = 0;   // Label2 is 735 x 240 everywhere
    TwipsRect label3;
    TwipsRect shape2;
    TwipsRect shape5;
    bool desktopFrameColour = false;     // Shape2/Shape5 in the desktop colour, else grey
    std::vector<int> shape3Lefts;        // tray frames, per column
    std::vector<int> shape3Tops;         // tray frames, per slot
    int shape3Width = 0, shape3Height = 0;

    int partCount() const { return int(parts.size()); }
    int maximumScore() const { return 15 * partCount(); }
    bool hasViews() const { return !views.empty(); }
};

// The eight exercises: frmzpxgear, frmzpc4, frmzpBianjuqi, frmzpc2, frmzpcsq,
// frmzpc1c3, frmzc_wk, frmzpassemble.
const std::vector<const ExerciseDefinition *> &allExercises();
// The definition of a window by name; nullptr for an unknown name.
const ExerciseDefinition *exerciseDefinition(const QString &window);

} // namespace catalogue
