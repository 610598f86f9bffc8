/*
 * Defines the state the whole program shares and the small functions that change it.
 * InitializeGlobal fills the strings, ApplyOptions replaces the effect options, and the switching
 * functions pass the request on through MessageF, doing nothing while that pointer is null. The
 * pointers own nothing here: this code sets them to null but deletes nothing.
 */
#include "app/Global.h"

#include "controller/MessageForm.h"
#include "platform/Application.h"
#include "storage/IniFile.h"

namespace app {

std::string s_ExePath;
std::string g_s_Version;
storage::IniFile* ini_Config = nullptr;
storage::IniFile* ini_Category = nullptr;
std::vector<std::string>* g_sl_SelectCursor = nullptr;
std::string g_s_MovingMethodName;
std::array<std::int32_t, 9> g_i_ParaArray{};
bool g_b_RandomImage = false;
bool g_b_RandomColor = false;
bool g_b_UseCustomText = false;
std::string g_s_CustomText;
platform::Point g_pt_MousePos{};
platform::Point g_pt_LastMousePos{};
bool g_b_CursorEnabled = false;
storage::EffectOptions g_Options;

settings::TMainF* MainF = nullptr;
controller::TMessageF* MessageF = nullptr;
TAboutF* AboutF = nullptr;

namespace {
int g_initCount = 0;
}

void InitializeGlobal() {
    if (g_initCount++ != 0) return;
    s_ExePath = platform::ModuleFolder();
    g_s_CustomText.clear();
    g_s_MovingMethodName.clear();
    g_s_Version = kVersionText;
}

void FinalizeGlobal() {
    g_s_Version.clear();
    g_s_MovingMethodName.clear();
    g_s_CustomText.clear();
    s_ExePath.clear();
}

void ResetGlobalForTests() {
    FinalizeGlobal();
    // Zeroed so that the InitializeGlobal call at the end fills the strings again instead of
    // returning at once.
    g_initCount = 0;
    ini_Config = nullptr;
    ini_Category = nullptr;
    g_sl_SelectCursor = nullptr;
    g_i_ParaArray = {};
    g_b_RandomImage = g_b_RandomColor = g_b_UseCustomText = false;
    g_pt_MousePos = g_pt_LastMousePos = {};
    g_b_CursorEnabled = false;
    g_Options = {};
    MainF = nullptr;
    MessageF = nullptr;
    AboutF = nullptr;
    InitializeGlobal();
}

void ReloadCursor() {
    if (MessageF) MessageF->ApplyCategory();
}

void EnableCursor() {
    if (MessageF) MessageF->SetCursorEnabled(true);
}

void DisableCursor() {
    if (MessageF) MessageF->SetCursorEnabled(false);
}

void ApplyOptions(const storage::EffectOptions& options) {
    // Comes before the assignment because g_Options still holds the old values to compare with.
    // Without a Config.ini object the options still take effect, for this run.
    if (ini_Config) storage::WriteEffectOptions(*ini_Config, g_Options, options);
    g_Options = options;
    if (MessageF) MessageF->OptionsChanged();
}

void ClearEffects() {
    if (MessageF) MessageF->ClearEffects();
}

}  // namespace app
