// Unit Global: the program-wide state where the settings window, the effect
// controller and the effect windows meet, and the three operations that
// switch the effects through the controller.
//
// Writers: unit initialisation, the settings window (its creation and its
// apply step), the controller (pointer position, enabled state) and the entry
// point (the form instances). Everyone else only reads. Everything runs on
// the UI thread.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/Version.h"
#include "platform/Types.h"
#include "storage/Options.h"

namespace storage {
class IniFile;
}
namespace settings {
class TMainF;
}
namespace controller {
class TMessageF;
}
namespace app {
class TAboutF;
}

namespace app {

extern std::string s_ExePath;  // the program's folder, ending in '\'
extern std::string g_s_Version;
extern storage::IniFile* ini_Config;
extern storage::IniFile* ini_Category;
extern std::vector<std::string>* g_sl_SelectCursor;
extern std::string g_s_MovingMethodName;
extern std::array<std::int32_t, 9> g_i_ParaArray;
extern bool g_b_RandomImage;
extern bool g_b_RandomColor;
extern bool g_b_UseCustomText;
extern std::string g_s_CustomText;
extern platform::Point g_pt_MousePos;
extern platform::Point g_pt_LastMousePos;
extern bool g_b_CursorEnabled;
// The effect options (storage/Options.h): read by the settings window's
// creation, replaced only by ApplyOptions.
extern storage::EffectOptions g_Options;

extern settings::TMainF* MainF;
extern controller::TMessageF* MessageF;
extern TAboutF* AboutF;

// " -- 2.0.2 Build on 20071121": the numbers are the version resource's too.
inline constexpr const char* kVersionText = " -- " NUXO_VERSION_STRING " Build on " NUXO_BUILD_DATE;

// Unit initialisation; repeated calls do nothing.
void InitializeGlobal();
// Unit finalisation: releases the strings. Tests call it to start afresh.
void FinalizeGlobal();
// Everything back to the state at program load, then InitializeGlobal.
void ResetGlobalForTests();

// Forwarded to the controller.
void ReloadCursor();
void EnableCursor();
void DisableCursor();

// The Options dialog's Apply/OK: writes to Config.ini the keys that differ
// from g_Options (IniWriteError on a refused write, and then nothing else
// happens), makes `options` the program's and has the controller take them
// at once. The caller registers changed hotkeys again.
void ApplyOptions(const storage::EffectOptions& options);
// Destroys every live effect window at once and applies the category again
// (the tray menu's "Clear effects").
void ClearEffects();

}  // namespace app
