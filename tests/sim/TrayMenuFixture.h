// The program on the simulated desktop driven through its tray icon as a user
// would: the menu's items found by what they do, the menu popped up with a
// right click and an item chosen from it, and the default hotkeys.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/Global.h"
#include "engines/ProfileFile.h"
#include "platform/Controls.h"
#include "platform/Tray.h"
#include "settings/MainForm.h"
#include "tests/sim/SimFixture.h"

namespace testsupport {

class TrayMenuFixture : public SimFixture {
protected:
    using Command = settings::MenuCommand;

    static constexpr std::uint32_t kCtrlAlt = platform::hotkey::kControl | platform::hotkey::kAlt;
    static constexpr std::uint32_t kAlt = platform::hotkey::kAlt;
    static constexpr std::uint32_t kKeyZ = 0x5A;

    settings::TMainF& Main() { return *app::MainF; }
    std::vector<platform::MenuItem>& Items() { return Main().TrayMenu->items; }

    static Command CommandOf(const platform::MenuItem& item) { return static_cast<Command>(item.command); }

    // The index of the first item that runs `command`, -1 for none.
    int IndexOf(Command command) {
        return IndexWhere([command](const platform::MenuItem& i) { return CommandOf(i) == command; });
    }
    // The index of the item that picks the category `name`, -1 for none.
    int CategoryIndex(const std::string& name) {
        return IndexWhere([&name](const platform::MenuItem& i) {
            return CommandOf(i) == Command::PickCategory && i.caption == name;
        });
    }
    platform::MenuItem& Item(Command command) { return Items().at(static_cast<std::size_t>(IndexOf(command))); }

    void PopUp() { desktop().trayIcon->RightButtonUp(); }

    // A key of Config.ini's [Options] as the file holds it, "(none)" when
    // it is not there.
    std::string Stored(const std::string& key) {
        return platform::profile::ReadString(file("Config.ini").string(), "Options", key, "(none)");
    }

    static std::vector<std::string> Captions(const platform::ListView& list) {
        std::vector<std::string> captions;
        for (int i = 0; i < list.Count(); ++i) captions.push_back(list.ItemCaption(i));
        return captions;
    }

    // A right click on the icon, then a click on the item.
    void Choose(Command command) { ChooseIndex(IndexOf(command)); }
    void ChooseCategory(const std::string& name) { ChooseIndex(CategoryIndex(name)); }

private:
    template <typename Predicate>
    int IndexWhere(Predicate matches) {
        auto& items = Items();
        const auto it = std::find_if(items.begin(), items.end(), matches);
        return it == items.end() ? -1 : static_cast<int>(it - items.begin());
    }

    void ChooseIndex(int index) {
        PopUp();
        ASSERT_NE(desktop().openMenu, nullptr);
        desktop().ChooseMenuItem(index);
        desktop().DrainQueue();
    }
};

}  // namespace testsupport
