#include "settings/MainForm.h"

#include <algorithm>

#include "app/Global.h"
#include "app/Messages.h"
#include "storage/Catalogue.h"

namespace settings {

TMainF::TMainF() : platform::Form({platform::FormStyle::Dialog, "MainF", {444, 438}}) {}

TMainF::~TMainF() = default;

void TMainF::WndProc(platform::Message& m) {
    switch (m.msg) {
        case app::WM_SHOW_SETTINGS: WMShowSettings(m); return;
        default: DefaultHandler(m);
    }
}

void TMainF::WMShowSettings(platform::Message&) { Show(); }

void TMainF::FormCreate() {
    Category_ = std::make_unique<storage::IniFile>(app::s_ExePath + "Category.ini");
    Config_ = std::make_unique<storage::IniFile>(app::s_ExePath + "Config.ini");
    app::ini_Category = Category_.get();
    app::ini_Config = Config_.get();
    SelectCursor_ = std::make_unique<std::vector<std::string>>();
    app::g_sl_SelectCursor = SelectCursor_.get();
    LoadCategoryList();
    CollectSettings();
}

void TMainF::FormDestroy() {
    Category_.reset();
    Config_.reset();
    SelectCursor_.reset();
}

void TMainF::LoadCategoryList() {
    Categories_ = storage::EnumerateCategories(*Category_);
    std::sort(Categories_.begin(), Categories_.end());
    const std::string current = Config_->ReadString(storage::kGeneralSection, "CurrentSelect", "");
    if (std::find(Categories_.begin(), Categories_.end(), current) != Categories_.end())
        SelectedCategory_ = current;
    else if (!Categories_.empty())
        SelectedCategory_ = Categories_.front();
    if (!SelectedCategory_.empty()) ActiveCategoryName_ = SelectedCategory_;
}

void TMainF::CollectSettings() {
    if (!SelectedCategory_.empty()) app::g_s_MovingMethodName = SelectedCategory_;
}

}  // namespace settings
