#include "tests/win32/FormGeometry.h"

#include <algorithm>

#include "platform/Monitors.h"

namespace nuxotest {
namespace {

std::string TextOf(HWND window) {
    char text[512] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string ClassOf(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::vector<HWND> VisibleChildren(HWND form) {
    std::vector<HWND> children;
    EnumChildWindows(
        form,
        [](HWND child, LPARAM list) -> BOOL {
            if (IsWindowVisible(child)) reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&children));
    return children;
}

// The text's extent in the window's own font; `wrapWidth` > 0 breaks it
// into lines of that width.
SIZE TextExtent(HWND window, const std::string& text, LONG wrapWidth) {
    const HDC dc = GetDC(window);
    const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(window, WM_GETFONT, 0, 0)));
    RECT rect{0, 0, wrapWidth, 0};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rect,
              DT_CALCRECT | DT_LEFT | DT_EXPANDTABS | (wrapWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

RECT ClientRectOf(HWND window, HWND form) {
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

std::string NameOf(HWND window) {
    const std::string text = TextOf(window);
    return text.empty() ? ClassOf(window) : "\"" + text + "\"";
}

}  // namespace

std::vector<CutCaption> CutCaptions(HWND form, int dpi) {
    const auto scaled = [dpi](LONG v) { return platform::ScaleToDpi(v, dpi); };
    std::vector<CutCaption> cut;
    for (HWND child : VisibleChildren(form)) {
        const std::string text = TextOf(child);
        if (text.empty()) continue;
        const std::string kind = ClassOf(child);
        const LONG style = GetWindowLongA(child, GWL_STYLE);
        RECT rect{};
        GetClientRect(child, &rect);
        const LONG width = rect.right, height = rect.bottom;
        LONG needed = 0, given = width;
        if (kind == "Static") {
            if ((style & SS_TYPEMASK) == SS_OWNERDRAW) continue;
            if ((style & SS_TYPEMASK) == SS_LEFT) {
                // Word-wrapped: every line within the height.
                needed = TextExtent(child, text, width).cy;
                given = height;
            } else {
                needed = TextExtent(child, text, 0).cx;
            }
        } else if (kind == "Button") {
            const LONG type = style & BS_TYPEMASK;
            const LONG textWidth = TextExtent(child, text, 0).cx;
            if (type == BS_GROUPBOX)
                needed = textWidth + 2 * scaled(8);
            else if (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX || type == BS_RADIOBUTTON ||
                     type == BS_AUTORADIOBUTTON)
                needed = textWidth + scaled(13) + scaled(4);
            else
                needed = textWidth + 2 * scaled(4);
        } else {
            continue;  // edits and lists hold the user's text, not captions
        }
        if (needed > given) cut.push_back({text, needed, given});
    }
    return cut;
}

std::vector<std::string> OverlappingControls(HWND form) {
    const std::vector<HWND> children = VisibleChildren(form);
    const auto inside = [](const RECT& inner, const RECT& outer) {
        return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
               inner.bottom <= outer.bottom;
    };
    std::vector<std::string> pairs;
    for (std::size_t i = 0; i < children.size(); ++i) {
        for (std::size_t j = i + 1; j < children.size(); ++j) {
            const RECT a = ClientRectOf(children[i], form), b = ClientRectOf(children[j], form);
            RECT common{};
            if (!IntersectRect(&common, &a, &b) || inside(a, b) || inside(b, a)) continue;
            pairs.push_back(NameOf(children[i]) + " and " + NameOf(children[j]));
        }
    }
    return pairs;
}

LONG FontHeightOf(HWND window) {
    const auto font = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
    LOGFONTA description{};
    if (!font || !GetObjectA(font, sizeof description, &description)) return 0;
    return description.lfHeight;
}

}  // namespace nuxotest
