// What the Windows tests read from a form's real child windows to judge its
// layout as a user sees it: the captions their control cuts, measured in the
// control's own font, and the controls drawn over each other.
#pragma once
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>
#include <vector>

namespace nuxotest {

// One caption that does not fit: its text, the width it needs and the width
// its control gives it, in pixels.
struct CutCaption {
    std::string caption;
    LONG needed = 0;
    LONG given = 0;
};

// The visible captions of `form`'s controls that do not fit at `dpi`: a
// label's text on its one line (or, word-wrapped, in its height), a push
// button's with a margin of 4 pixels each side, a check box's or an option
// button's beside the box (13 pixels and a gap of 4), a group box's between
// its frame's corners (8 pixels each side); every margin scaled to `dpi`.
std::vector<CutCaption> CutCaptions(HWND form, int dpi);

// The pairs of visible controls of `form` that cover part of each other
// (one inside the other, such as a control in its group box, is no overlap),
// each named by their captions or classes.
std::vector<std::string> OverlappingControls(HWND form);

// The height of the font a window draws its text in (negative: the
// character height), 0 without a font.
LONG FontHeightOf(HWND window);

}  // namespace nuxotest
