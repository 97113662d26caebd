// What the controls of a window show as text and how much room each gives it: measured in the
// control's own font against the part of the control that text may use, so a clipped text
// can be named.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct ShownText
{
    HWND control;
    std::string where;  // the control, and the cell or header item of a list
    std::string text;
    SIZE needed;        // the text in the control's font, one line
    SIZE room;          // what the control leaves for the text
    bool ellipsised;    // the control ends a text too long for it with an ellipsis

    bool fits() const { return needed.cx <= room.cx && needed.cy <= room.cy; }
    bool endsInEllipsis() const { return ellipsised && needed.cy <= room.cy; }
};

struct TextSurvey
{
    std::vector<ShownText> texts;
    // Visible controls with a text whose kind the survey has no rule for.
    std::vector<std::string> unmeasured;
};

// Every text shown by the window's visible direct children. Callable from any thread of the
// process: the controls are asked with messages.
TextSurvey surveyTexts(HWND window);

std::string describeText(const ShownText &shown);
