// Unit MainForm: the settings window, the program's main window. It opens the
// two INI files, lists the offered categories, shows the chosen category's
// images and parameters, copies its values into the program-wide state, and
// is shown and hidden from the tray. Closing it for real ends the program.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/Form.h"
#include "storage/IniFile.h"

namespace settings {

class TMainF : public platform::Form {
public:
    TMainF();
    ~TMainF() override;

    void FormCreate() override;
    void FormDestroy() override;

    const std::string& ActiveCategoryName() const { return ActiveCategoryName_; }

protected:
    void WndProc(platform::Message& m) override;

private:
    void WMShowSettings(platform::Message& m);
    void LoadCategoryList();
    void CollectSettings();

    std::unique_ptr<storage::IniFile> Category_;
    std::unique_ptr<storage::IniFile> Config_;
    std::unique_ptr<std::vector<std::string>> SelectCursor_;
    std::vector<std::string> Categories_;
    std::string SelectedCategory_;
    std::string ActiveCategoryName_;
};

}  // namespace settings
