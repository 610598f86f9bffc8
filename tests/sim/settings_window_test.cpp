// The settings window on the simulated desktop: the category list and its
// start category, the image list with its check boxes and preview, the
// parameter panel, Apply, OK and Cancel with what they store, and the general
// options with the autostart entry saved at the end of the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Global.h"
#include "app/Messages.h"
#include "controller/MessageForm.h"
#include "engines/ProfileFile.h"
#include "platform/Application.h"
#include "platform/TestDriver.h"
#include "platform/sim/PngWriter.h"
#include "settings/MainForm.h"
#include "storage/Autostart.h"
#include "tests/sim/SimFixture.h"
#include "tests/support/Lines.h"
#include "tests/support/ControllerView.h"

namespace user = platform::user;

namespace {

using platform::kNoItem;

// A category of the catalogue: offered (State=1) unless its keys say otherwise.
struct Category {
    std::string name;
    // Complete "Key=value" lines, written word for word below the section header of the category.
    std::vector<std::string> keys;
};

using testsupport::Lines;

// Each test writes the ini files and images it needs before it calls StartProgram, because the
// checks made right after the start already expect the category list filled, a category shown and
// its values in the app globals. Files live in the directory of the fixture and are named relative
// to it, with forward slashes.
class SettingsTest : public testsupport::SimFixture {
protected:
    // Dereferences the global pointer at every call, so it may be called only while the program
    // runs. A test that starts the program several times gets the window of the current run this
    // way.
    settings::TMainF& Main() { return *app::MainF; }

    // Builds the catalogue in two parts: [General] with Count and the numbered names, then one
    // section per category. A single Star without keys gives [General], Count=1, Name0=Star,
    // [Star], State=1. The names keep the order of the argument, so a test can hand them over
    // unsorted.
    void WriteCatalogue(const std::vector<Category>& categories) {
        std::vector<std::string> lines{"[General]", "Count=" + std::to_string(categories.size())};
        for (std::size_t n = 0; n < categories.size(); ++n)
            lines.push_back("Name" + std::to_string(n) + "=" + categories[n].name);
        for (const Category& c : categories) {
            lines.push_back("[" + c.name + "]");
            lines.insert(lines.end(), c.keys.begin(), c.keys.end());
            lines.push_back("State=1");  // a State among the keys comes first and wins
        }
        WriteFile("Category.ini", Lines(lines));
    }

    void WriteConfig(const std::vector<std::string>& lines) { WriteFile("Config.ini", Lines(lines)); }

    // A PNG whose pixel (x, y) is opaque with red = x and green = y, so that a
    // preview shows which part of it is seen.
    void WritePng(const std::string& relative, std::uint32_t width, std::uint32_t height) {
        std::vector<std::uint8_t> rgba;
        // Rows go from top to bottom, four bytes per pixel. The casts keep the low eight bits, so
        // the colours identify a pixel uniquely as long as neither side exceeds 256.
        for (std::uint32_t y = 0; y < height; ++y)
            for (std::uint32_t x = 0; x < width; ++x)
                rgba.insert(rgba.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0, 255});
        // The images lie in subfolders such as Cursor/Star, which have to exist before the PNG can
        // be written.
        std::filesystem::create_directories(file(relative).parent_path());
        // A failing ASSERT leaves this helper alone, not the test that called it; the failure is
        // recorded and the test goes on.
        ASSERT_TRUE(sim::WritePngRgba(file(relative).string(), width, height, rgba));
    }

    // The 0xAARRGGBB value of the pixel that WritePng puts at (x, y): PixelAt(10, 5) is
    // 0xFF0A0500. Both coordinates must stay below 256, or they would spill into the neighbouring
    // channel.
    static std::uint32_t PixelAt(std::uint32_t x, std::uint32_t y) { return 0xFF000000u | x << 16 | y << 8; }

    // Reads the file on disk instead of asking the program, so it sees what was really written.
    // The default "(none)" tells a missing key from one stored with an empty value.
    std::string Stored(const std::string& section, const std::string& key) {
        return platform::profile::ReadString(file("Config.ini").string(), section, key, "(none)");
    }

    // Keeps the order of the list, so comparing the result checks the sorting as well as the
    // content.
    static std::vector<std::string> Captions(const platform::ListView& list) {
        std::vector<std::string> captions;
        for (int i = 0; i < list.Count(); ++i) captions.push_back(list.ItemCaption(i));
        return captions;
    }

    // Runs parallel to Captions: entry i is the check mark of the image whose caption is entry i
    // there.
    static std::vector<bool> Checks(const platform::ListView& list) {
        std::vector<bool> checks;
        for (int i = 0; i < list.Count(); ++i) checks.push_back(list.ItemChecked(i));
        return checks;
    }

    // Goes through a selection in the list, as a user would, and relies on the selection event to
    // load the category. If the category is already selected there is no event, and nothing is
    // reloaded.
    void ShowByName(const std::string& name) {
        const int item = Main().FindCategory(name);
        ASSERT_NE(item, kNoItem) << name;
        Main().ListView_Category.Select(item);
    }

    // Maps an empty selection to "(none)", so that a failed comparison prints something readable
    // and ItemCaption is not asked for kNoItem.
    std::string SelectedCategory() {
        const int item = Main().ListView_Category.Selected();
        return item == kNoItem ? "(none)" : Main().ListView_Category.ItemCaption(item);
    }

    // Expects the part below the program directory with backslashes, the spelling the program
    // keeps in its lists. No separator is inserted, so s_ExePath has to end with one.
    std::string ImagePath(const std::string& relative) { return app::s_ExePath + relative; }
};

// ---------------------------------------------------------------- category list

TEST_F(SettingsTest, StartCategoryIsCurrentSelectByExactNameElseTheFirstInSortedOrder) {
    struct Case {
        const char* currentSelect;  // nullptr: no Config.ini
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, "Heart"},
        {"Star", "Star"},
        {"sparkle", "Heart"},  // differs from Sparkle in case only
        {"Sparkle", "Sparkle"},
        {"Off", "Heart"},      // listed in General, but State=0
        {"Gone", "Heart"},     // no longer in the catalogue
        {"", "Heart"},
    };
    // Star comes first in the catalogue but Heart first in sorted order, so a start on Heart
    // cannot come from simply taking Name0.
    WriteCatalogue({{"Star", {}}, {"Sparkle", {}}, {"Off", {"State=0"}}, {"Heart", {}}});
    for (const Case& c : cases) {
        // Ending the program writes the general options to Config.ini, so each case clears the
        // file first and starts from exactly what it describes. Removing a file that does not
        // exist is no error.
        std::filesystem::remove(file("Config.ini"));
        if (c.currentSelect) WriteConfig({"[General]", std::string("CurrentSelect=") + c.currentSelect});
        StartProgram();
        EXPECT_EQ(Captions(Main().ListView_Category), (std::vector<std::string>{"Heart", "Sparkle", "Star"}));
        EXPECT_EQ(SelectedCategory(), c.expected) << (c.currentSelect ? c.currentSelect : "(no Config.ini)");
        EXPECT_EQ(Main().ActiveCategoryName, c.expected);
        EXPECT_EQ(app::g_s_MovingMethodName, c.expected);
        // The item recorded as shown and the selection in the list must agree after the start;
        // later reloads depend on comparing with the shown item.
        EXPECT_EQ(Main().ShownCategoryItem, Main().ListView_Category.Selected());
        EXPECT_EQ(Main().GroupBox_Category.Caption(), std::string(" ") + c.expected + " ");
        StopProgram();
    }
}

TEST_F(SettingsTest, CategoriesDifferingInCaseAreBothListedInTheirOwnOrder) {
    WriteCatalogue({{"Sparkle", {}}, {"sparkle", {}}, {"Spark", {}}, {"Zeta", {}}, {"alpha", {}}});
    WriteConfig({"[General]", "CurrentSelect=Sparkle"});
    StartProgram();
    // The order ignores case first: alpha precedes Spark, although a byte comparison would put the
    // capital S before it. Names equal but for case are still told apart, the lower-case one
    // coming first.
    EXPECT_EQ(Captions(Main().ListView_Category),
              (std::vector<std::string>{"alpha", "Spark", "sparkle", "Sparkle", "Zeta"}));
    EXPECT_EQ(SelectedCategory(), "Sparkle");
}

TEST_F(SettingsTest, WithoutCatalogueNothingIsListedShownOrApplied) {
    StartProgram();
    EXPECT_EQ(Main().ListView_Category.Count(), 0);
    EXPECT_EQ(Main().ListView_Category.Selected(), kNoItem);
    EXPECT_EQ(Main().ShownCategoryItem, kNoItem);
    EXPECT_EQ(Main().ActiveCategoryName, "");
    EXPECT_EQ(Main().GroupBox_Category.Caption(), " Category ");
    for (int i = 0; i < settings::TMainF::kRows; ++i) EXPECT_FALSE(Main().ParaEdits[i]->Visible()) << i;
    EXPECT_EQ(app::g_s_MovingMethodName, "");
    EXPECT_TRUE(app::g_sl_SelectCursor->empty());
    // Without a category, Apply has no section to write to. It must return quietly: no file is
    // created and no error box appears.
    user::Click(Main().Button_Apply);
    EXPECT_FALSE(std::filesystem::exists(file("Config.ini")));
    EXPECT_TRUE(desktop().errorBoxes.empty());
}

TEST_F(SettingsTest, InstructionMarksBecomeLineBreaks) {
    WriteCatalogue({{"Star", {}}});
    // Every "#1" turns into a line break and other characters stay. In "##1" the first # is
    // ordinary text and the remaining "#1" is the mark, which leaves "#" followed by a line break.
    WriteConfig({"[Star]", "Instruction=Move the mouse.#1Stars follow.##1"});
    StartProgram();
    EXPECT_EQ(Main().Label_Instruction.Caption(), "Move the mouse.\nStars follow.#\n");
}

// ---------------------------------------------------------------- when a category is reloaded

TEST_F(SettingsTest, ReshowingTheShownCategoryKeepsEditsWhileAnotherAndBackReloads) {
    WriteCatalogue({{"A", {"ParaEn0=1", "UpDownParaMax0=100", "EditPara0=10"}}, {"B", {}}});
    StartProgram();
    platform::Edit& edit = *Main().ParaEdits[0];
    edit.SetText("77");
    Main().ListView_Category.Select(Main().FindCategory("A"));  // already selected: no event
    // Calls ShowCategory directly because the list raises no event for an item already selected.
    // This way the check reaches the rule that a category already shown is not loaded again, which
    // would replace 77 by the catalogue's 10.
    Main().ShowCategory(Main().FindCategory("A"));             // as the tray does
    EXPECT_EQ(edit.Text(), "77");
    ShowByName("B");
    ShowByName("A");
    EXPECT_EQ(edit.Text(), "10");
}

TEST_F(SettingsTest, HidingDropsEditsAtTheNextShowing) {
    WriteCatalogue({{"A", {"ParaEn0=1", "UpDownParaMax0=100", "EditPara0=10"}}});
    StartProgram();
    using Hide = void (*)(settings::TMainF&);
    // Two ways to hide the window without applying, the Cancel button and the Escape key. Both
    // must give the same result, so they run through the same steps.
    const Hide hides[] = {
        [](settings::TMainF& m) { user::Click(m.Button_Cancel); },
        [](settings::TMainF& m) { m.FormShortCut(27); },  // Escape
    };
    for (const Hide hide : hides) {
        // The message is posted, not sent, so the window becomes visible only once the queue has
        // been drained.
        platform::PostMessageTo(Main().Handle(), app::WM_SHOW_SETTINGS, 0, 0);
        desktop().DrainQueue();
        ASSERT_TRUE(Main().Visible());
        Main().ParaEdits[0]->SetText("77");
        hide(Main());
        EXPECT_FALSE(Main().Visible());
        // Hiding resets the shown item, so category A no longer counts as shown and the next
        // showing loads it afresh. If the reset were missing, the edit of 77 would survive, as it
        // does when a shown category is shown again.
        EXPECT_EQ(Main().ShownCategoryItem, kNoItem);
        EXPECT_EQ(app::g_i_ParaArray[0], 10);  // nothing applied
        platform::PostMessageTo(Main().Handle(), app::WM_SHOW_SETTINGS, 0, 0);
        desktop().DrainQueue();
        EXPECT_EQ(Main().ParaEdits[0]->Text(), "10");
    }
    // Checked before the program ends, since a normal end creates Config.ini for the general
    // options.
    EXPECT_FALSE(std::filesystem::exists(file("Config.ini")));
}

// ---------------------------------------------------------------- image list

TEST_F(SettingsTest, DirectoryValueNamesTheImageFolders) {
    WritePng("Cursor/root.png", 4, 4);
    WritePng("Cursor/Star/star.png", 4, 4);
    WritePng("Cursor/Heart/heart.png", 4, 4);
    struct Case {
        const char* category;
        const char* directoryLine;  // nullptr: no Directory key
        std::vector<std::string> images;
    };
    // A bar ends a folder name, and text after the last bar is ignored: "Star|Heart" names Star
    // alone. With no bar at all the first name is empty, which stands for the image root. A later
    // empty name ends the list, so "Star||Heart|" stops after Star. A missing first folder leaves
    // the list empty even though Star, named after it, exists.
    const std::vector<Case> cases = {
        {"NoKey", nullptr, {"root"}},
        {"Empty", "Directory=", {"root"}},
        {"NoBar", "Directory=Star", {"root"}},
        {"One", "Directory=Star|", {"star"}},
        {"Two", "Directory=Star|Heart|", {"star", "heart"}},
        {"LastUnended", "Directory=Star|Heart", {"star"}},
        {"MissingFirst", "Directory=Missing|Star|", {}},
        {"DoubleBar", "Directory=Star||Heart|", {"star"}},
    };
    std::vector<Category> catalogue;
    for (const Case& c : cases) {
        catalogue.push_back({c.category, {}});
        if (c.directoryLine) catalogue.back().keys.push_back(c.directoryLine);
    }
    WriteCatalogue(catalogue);
    StartProgram();
    for (const Case& c : cases) {
        ShowByName(c.category);
        EXPECT_EQ(Captions(Main().ListView_Item), c.images) << c.category;
    }
    ShowByName("Empty");
    // The empty first name is the image root itself, with its doubled separator.
    EXPECT_EQ(Main().ListView_Item.ItemData(0), ImagePath("Cursor\\\\root.png"));
    ShowByName("Two");
    // Folders are listed in the order of the Directory value, not by name, so the image of Heart
    // follows the one of Star.
    EXPECT_EQ(Main().ListView_Item.ItemData(1), ImagePath("Cursor\\Heart\\heart.png"));
}

TEST_F(SettingsTest, OnlyPngFilesAreListedByNameWithoutExtension) {
    WritePng("Cursor/Star/x.PNG", 4, 4);
    WritePng("Cursor/Star/b.png", 4, 4);
    // Needs a file system that tells case apart; elsewhere this would overwrite b.png and the list
    // would be one entry shorter.
    WritePng("Cursor/Star/B.png", 4, 4);
    WriteFile("Cursor/Star/notes.txt", "");
    // A file whose whole name is "png" has no extension and must not be listed.
    WriteFile("Cursor/Star/png", "");
    // A folder whose name ends in .png must be left out too, so the extension alone is not enough
    // to list an entry.
    std::filesystem::create_directories(file("Cursor/Star/folder.png"));
    WriteCatalogue({{"Star", {"Directory=Star|"}}});
    StartProgram();
    // In the file system's order: by name, byte by byte.
    EXPECT_EQ(Captions(Main().ListView_Item), (std::vector<std::string>{"B", "b", "x"}));
    EXPECT_EQ(Main().ListView_Item.ItemData(2), ImagePath("Cursor\\Star\\x.PNG"));
}

TEST_F(SettingsTest, ADoubleDensityFileIsNeitherListedCountedNorChosenWhileItsImageIsThere) {
    WritePng("Cursor/Star/a.png", 4, 4);
    WritePng("Cursor/Star/a@2x.png", 8, 8);
    WritePng("Cursor/Star/b.PNG", 4, 4);
    WritePng("Cursor/Star/B@2X.png", 8, 8);      // its name in another case: still b's
    WritePng("Cursor/Star2/a.png", 4, 4);
    WritePng("Cursor/Star2/d@2x.png", 8, 8);     // another folder: no image d beside it
    WritePng("Cursor/Star2/b@2x.png", 8, 8);     // nor b
    WritePng("Cursor/Star/lone@2x.png", 8, 8);   // no image of its own: an image like any other
    std::filesystem::create_directories(file("Cursor/Star/c.png"));
    WritePng("Cursor/Star/c@2x.png", 8, 8);      // beside a folder, not an image
    WriteCatalogue({{"Star", {"Directory=Star|Star2|", "CursorType=1", "ParaEn0=1", "EditPara0=9"}}});
    // A choice stored for a variant, from before, counts for nothing.
    WriteConfig({"[Star]", "a@2x=0", "c@2x=1"});
    StartProgram();
    EXPECT_EQ(Captions(Main().ListView_Item),
              (std::vector<std::string>{"a", "b", "c@2x", "lone@2x", "a", "b@2x", "d@2x"}));
    EXPECT_TRUE(Main().CheckBox_SelectAll.Checked());
    user::Click(Main().Button_Apply);
    EXPECT_EQ(*app::g_sl_SelectCursor,
              (std::vector<std::string>{ImagePath("Cursor\\Star\\a.png"), ImagePath("Cursor\\Star\\b.PNG"),
                                        ImagePath("Cursor\\Star\\c@2x.png"), ImagePath("Cursor\\Star\\lone@2x.png"),
                                        ImagePath("Cursor\\Star2\\a.png"), ImagePath("Cursor\\Star2\\b@2x.png"),
                                        ImagePath("Cursor\\Star2\\d@2x.png")}));
}

TEST_F(SettingsTest, StoredChoicesUncheckImagesAndNewImagesStartChecked) {
    WritePng("Cursor/Star/a.png", 4, 4);
    WritePng("Cursor/Star/b.png", 4, 4);
    WritePng("Cursor/Star/new.png", 4, 4);
    WritePng("Cursor/Star2/a.png", 4, 4);
    WritePng("Cursor/Heart/h.png", 4, 4);
    WriteCatalogue({{"Star", {"Directory=Star|Star2|"}}, {"Heart", {"Directory=Heart|"}}});
    // The choices are stored under the caption of the image, without folder or extension. "new"
    // has no key, which counts as checked.
    WriteConfig({"[Star]", "a=0", "b=1", "[Heart]", "h=1"});
    StartProgram();
    ShowByName("Star");
    // Both images named a share the one stored choice.
    EXPECT_EQ(Captions(Main().ListView_Item), (std::vector<std::string>{"a", "b", "new", "a"}));
    EXPECT_EQ(Checks(Main().ListView_Item), (std::vector<bool>{false, true, true, false}));
    // The box is set when the category is loaded: cleared if an image is unchecked, checked
    // otherwise. Checking the remaining images by hand does not update it, which the second check
    // below pins down.
    EXPECT_FALSE(Main().CheckBox_SelectAll.Checked());
    Main().ListView_Item.SetItemChecked(0, true);
    Main().ListView_Item.SetItemChecked(3, true);
    EXPECT_FALSE(Main().CheckBox_SelectAll.Checked());
    ShowByName("Heart");
    EXPECT_TRUE(Main().CheckBox_SelectAll.Checked());
    EXPECT_TRUE(Main().CheckBox_SelectAll.Enabled());
}

TEST_F(SettingsTest, SelectAllSetsTheImagesOnlyWhenAMouseButtonIsReleasedOnIt) {
    WritePng("Cursor/Star/a.png", 4, 4);
    WritePng("Cursor/Star/b.png", 4, 4);
    WriteCatalogue({{"Star", {"Directory=Star|"}}});
    StartProgram();
    platform::CheckBox& all = Main().CheckBox_SelectAll;
    platform::ListView& images = Main().ListView_Item;
    // Leaves one image checked and one not, so that a change made by the select-all box is visible
    // in either direction.
    images.SetItemChecked(1, false);
    user::PressSpace(all);  // the keyboard changes the box alone
    EXPECT_FALSE(all.Checked());
    EXPECT_EQ(Checks(images), (std::vector<bool>{true, false}));
    // The click toggles the box back on, and the release of the button then copies its state to
    // both images.
    user::Click(all);
    EXPECT_TRUE(all.Checked());
    EXPECT_EQ(Checks(images), (std::vector<bool>{true, true}));
    user::PressSpace(all);
    // The box was cleared by the space bar just before, while the images are still checked. The
    // release of the right button copies that state without toggling the box, so both images end
    // up unchecked.
    user::ReleaseMouse(all, platform::MouseButton::Right);  // no click, but a release
    EXPECT_FALSE(all.Checked());
    EXPECT_EQ(Checks(images), (std::vector<bool>{false, false}));
}

TEST_F(SettingsTest, ForceSelectAllUsesEveryImageAndForgetsStoredChoicesOnApply) {
    WritePng("Cursor/Star/a.png", 4, 4);
    WritePng("Cursor/Star/b.png", 4, 4);
    WriteCatalogue({{"Star", {"Directory=Star|", "ForceSelectAll=1", "RandomImage=1"}}});
    // The stored a=0 is overruled by ForceSelectAll, while RandomImage=0 still beats the
    // catalogue's 1. After Apply the key of a is gone and that of RandomImage remains.
    WriteConfig({"[Star]", "a=0", "RandomImage=0"});
    StartProgram();
    platform::ListView& images = Main().ListView_Item;
    EXPECT_FALSE(images.CheckBoxes());
    EXPECT_EQ(Checks(images), (std::vector<bool>{true, true}));
    EXPECT_TRUE(Main().CheckBox_SelectAll.Checked());
    EXPECT_FALSE(Main().CheckBox_SelectAll.Enabled());
    EXPECT_FALSE(Main().CheckBox_RandomImage.Enabled());
    EXPECT_FALSE(Main().CheckBox_RandomImage.Checked());  // the stored choice, kept
    user::Click(Main().CheckBox_SelectAll);                     // greyed: no effect
    EXPECT_EQ(Checks(images), (std::vector<bool>{true, true}));
    user::Click(Main().Button_Apply);
    EXPECT_EQ(*app::g_sl_SelectCursor,
              (std::vector<std::string>{ImagePath("Cursor\\Star\\a.png"), ImagePath("Cursor\\Star\\b.png")}));
    EXPECT_FALSE(app::g_b_RandomImage);
    EXPECT_EQ(Stored("Star", "a"), "(none)");
    EXPECT_EQ(Stored("Star", "RandomImage"), "0");
}

TEST_F(SettingsTest, ACategoryWithoutImagesKeepsNoPreviewAndGreysItsBoxes) {
    WritePng("Cursor/Star/a.png", 4, 4);
    WriteCatalogue({{"Star", {"Directory=Star|"}}, {"Void", {"Directory=Missing|"}}});
    StartProgram();
    ShowByName("Star");
    // Makes sure there is a picture to clear; otherwise the check after the switch to Void would
    // pass without proving anything.
    ASSERT_TRUE(Main().Image_Preview.HasPicture());
    ShowByName("Void");
    EXPECT_EQ(Main().ListView_Item.Count(), 0);
    EXPECT_FALSE(Main().Image_Preview.HasPicture());
    // An empty list contains no unchecked image, so the box reads checked, but it is greyed as
    // there is nothing to act on.
    EXPECT_TRUE(Main().CheckBox_SelectAll.Checked());
    EXPECT_FALSE(Main().CheckBox_SelectAll.Enabled());
    EXPECT_FALSE(Main().CheckBox_RandomImage.Enabled());
}

// ---------------------------------------------------------------- preview

TEST_F(SettingsTest, PreviewShowsTheSelectedImageCentredAndUnscaled) {
    WritePng("Cursor/Star/a_big.png", 60, 50);
    WritePng("Cursor/Star/b_small.png", 20, 10);
    WriteCatalogue({{"Star", {"Directory=Star|"}}});
    StartProgram();
    // Fetches the pixels anew at each call, because the picture changes with the selected image.
    const auto shown = [&] { return Main().Image_Preview.ShownPixels(); };
    ASSERT_EQ(shown().width, 40u);
    ASSERT_EQ(shown().height, 40u);
    // The first image is selected: its middle 40 x 40 pixels.
    EXPECT_EQ(shown().pixels[0], PixelAt(10, 5));
    // The pixels are stored row by row, so this is the bottom right corner: (10 + 39, 5 + 39) =
    // (49, 44) of the image.
    EXPECT_EQ(shown().pixels[39 * 40 + 39], PixelAt(49, 44));
    Main().ListView_Item.Select(1);
    // The 20 x 10 image is not enlarged. It starts at column (40 - 20) / 2 = 10 and row (40 - 10)
    // / 2 = 15, and the area around it stays fully transparent.
    EXPECT_EQ(shown().pixels[15 * 40 + 10], PixelAt(0, 0));
    EXPECT_EQ(shown().pixels[0], 0u);
}

TEST_F(SettingsTest, AnUnreadableOrVanishedPngLeavesThePreviewEmptyButStaysUsable) {
    WritePng("Cursor/Star/a.png", 4, 4);
    WriteFile("Cursor/Star/broken.png", "not a png at all");
    WritePng("Cursor/Star/gone.png", 4, 4);
    WriteCatalogue({{"Star", {"Directory=Star|"}}});
    StartProgram();
    ASSERT_EQ(Captions(Main().ListView_Item), (std::vector<std::string>{"a", "broken", "gone"}));
    Main().ListView_Item.Select(1);
    EXPECT_FALSE(Main().Image_Preview.HasPicture());
    // Puts a valid picture back first, so that the vanished file has to clear it.
    Main().ListView_Item.Select(0);
    // The file goes after the list was filled, so its entry stays and is selected with nothing
    // behind it.
    std::filesystem::remove(file("Cursor/Star/gone.png"));
    Main().ListView_Item.Select(2);
    EXPECT_FALSE(Main().Image_Preview.HasPicture());
    EXPECT_TRUE(desktop().errorBoxes.empty());
    user::Click(Main().Button_Apply);
    // Apply takes the checked entries of the list as they are, so the broken and the vanished file
    // are handed over as well.
    EXPECT_EQ(app::g_sl_SelectCursor->size(), 3u);
}

// ---------------------------------------------------------------- parameter panel

TEST_F(SettingsTest, RowsKeepTheirPlacesAndShowTheStoredValueAsIs) {
    WriteCatalogue({{"Star",
                     {"ParaEn0=1", "LabelPara0=Count", "LabelIns0=(1~50)", "UpDownParaMin0=1", "UpDownParaMax0=50",
                      "EditPara0=20", "ParaEn3=1", "ParaEn4=1", "LabelPara4=Speed", "UpDownParaMin4=100",
                      "UpDownParaMax4=999", "EditPara4=300"}}});
    // Overrides the catalogue's 300 for row 4 with a value far above its maximum of 999.
    WriteConfig({"[Star]", "EditPara4=5000"});
    StartProgram();
    const settings::TMainF& m = Main();
    const bool shown[] = {true, false, false, true, true, false, false, false, false};
    for (int i = 0; i < settings::TMainF::kRows; ++i) {
        EXPECT_EQ(m.ParaLabels[i]->Visible(), shown[i]) << i;
        EXPECT_EQ(m.InsLabels[i]->Visible(), shown[i]) << i;
        EXPECT_EQ(m.ParaEdits[i]->Visible(), shown[i]) << i;
        EXPECT_EQ(m.ParaUpDowns[i]->Visible(), shown[i]) << i;
    }
    EXPECT_EQ(m.ParaLabels[0]->Caption(), "Count");
    EXPECT_EQ(m.InsLabels[0]->Caption(), "(1~50)");
    // Rows are 28 pixels apart, starting at 13, so row 4 lies at y = 125. Hidden rows 1 and 2 keep
    // their space, and the rows below do not move up.
    EXPECT_EQ(m.ParaEdits[4]->Origin(), (platform::Point{110, 13 + 28 * 4}));
    // A row enabled without range or value keys.
    EXPECT_EQ(m.ParaEdits[3]->Text(), "0");
    EXPECT_EQ(m.ParaUpDowns[3]->Min(), 0);
    EXPECT_EQ(m.ParaUpDowns[3]->Max(), 0);
    // The user's value, out of range: shown as stored, clamped when applied.
    EXPECT_EQ(m.ParaEdits[4]->Text(), "5000");
    // No Apply was clicked: the start itself applies the start category, and 5000 is cut to 999 on
    // the way into the state.
    EXPECT_EQ(app::g_i_ParaArray[4], 999);
}

TEST_F(SettingsTest, SteppingWritesPlainDigitsAndStopsAtTheEnd) {
    WriteCatalogue({{"Star", {"ParaEn0=1", "UpDownParaMax0=2000", "EditPara0=1500"}}});
    StartProgram();
    platform::UpDown& arrows = *Main().ParaUpDowns[0];
    platform::Edit& edit = *Main().ParaEdits[0];
    // Four digits, so a thousands separator would show up here and in the stepped values below.
    EXPECT_EQ(edit.Text(), "1500");
    user::ClickUp(arrows);
    EXPECT_EQ(edit.Text(), "1501");
    // Typed text becomes the starting point of the next step: the first click gives 2000, and the
    // second stays at the maximum.
    edit.SetText("1999");
    user::ClickUp(arrows);
    user::ClickUp(arrows);
    EXPECT_EQ(edit.Text(), "2000");
}

TEST_F(SettingsTest, CustomTextControlsFollowTheCategoryAndKeepTheirContentWhenHidden) {
    WriteCatalogue({{"Text", {"CustomEn=1"}}, {"Plain", {}}});
    // Both categories store custom text, but the catalogue offers it for Text alone. This lets the
    // test tell stored keys that are loaded from those that are ignored.
    WriteConfig({"[General]", "CurrentSelect=Text", "[Text]", "CustomCk=1", "CustomText=hello", "[Plain]",
                 "CustomCk=1", "CustomText=kept"});
    StartProgram();
    platform::CheckBox& use = Main().CheckBox_Custom;
    platform::Edit& text = Main().Edit_ParaCustom;
    EXPECT_TRUE(use.Visible());
    EXPECT_TRUE(use.Checked());
    EXPECT_EQ(text.Text(), "hello");
    EXPECT_TRUE(text.Enabled());
    user::Click(use);
    EXPECT_FALSE(text.Enabled());
    EXPECT_EQ(text.Text(), "hello");
    text.SetText("edited");
    ShowByName("Plain");
    EXPECT_FALSE(use.Visible());
    EXPECT_FALSE(text.Visible());
    // Plain does not offer custom text, so its stored "kept" is not loaded and the hidden controls
    // still hold what was left in them.
    EXPECT_EQ(text.Text(), "edited");
    user::Click(Main().Button_Apply);
    // The hidden controls are read on Apply all the same: the edited text and the cleared box
    // reach the state, although neither is written to the file.
    EXPECT_EQ(app::g_s_CustomText, "edited");
    EXPECT_FALSE(app::g_b_UseCustomText);
    // Not offered by the catalogue: the stored keys are left alone.
    EXPECT_EQ(Stored("Plain", "CustomCk"), "1");
    EXPECT_EQ(Stored("Plain", "CustomText"), "kept");
    ShowByName("Text");
    EXPECT_TRUE(use.Checked());
    EXPECT_EQ(text.Text(), "hello");
}

TEST_F(SettingsTest, TheHiddenColourChoiceIsCarriedThroughFromTheStoredValue) {
    struct Case {
        const char* catalogueKey;
        const char* userKey;
        bool random;
    };
    // The user's key wins over the catalogue's, the catalogue's is used when the user has none,
    // and without either the colour is random. An empty string merely adds a blank line to the
    // file.
    const Case cases[] = {
        {"RandomColor=1", "RandomColor=0", false},
        {"RandomColor=0", "", false},
        {"RandomColor=0", "RandomColor=1", true},
        {"", "", true},
    };
    for (const Case& c : cases) {
        WriteCatalogue({{"Star", {c.catalogueKey}}});
        WriteConfig({"[Star]", c.userKey});
        StartProgram();
        EXPECT_EQ(Main().RadioButton_Random.Checked(), c.random) << c.catalogueKey << " " << c.userKey;
        EXPECT_NE(Main().RadioButton_Original.Checked(), c.random);
        EXPECT_FALSE(Main().RadioButton_Random.Visible());
        EXPECT_EQ(app::g_b_RandomColor, c.random);
        StopProgram();
    }
}

// ---------------------------------------------------------------- Apply, OK, Cancel

TEST_F(SettingsTest, ApplyBringsEveryRowIntoItsRange) {
    struct Row {
        const char* text;
        int min, max;
        int expected;
    };
    // Text without a leading number counts as 0 and is then raised to the minimum, so "abc" gives
    // 10. Leading blanks are skipped and reading stops at the first character that is not a digit,
    // so "1,500" gives 1. With a minimum of 20 above a maximum of 5, the minimum wins and 30
    // becomes 20.
    const Row rows[] = {
        {"abc", 10, 50, 10}, {"75", 10, 50, 50},  {"30", 20, 5, 20},  // maximum below minimum
        {" 12", 0, 100, 12}, {"-7", -10, 10, -7}, {"1,500", 0, 2000, 1},
    };
    std::vector<std::string> keys;
    for (int i = 0; i < static_cast<int>(std::size(rows)); ++i) {
        const std::string n = std::to_string(i);
        keys.push_back("ParaEn" + n + "=1");
        keys.push_back("UpDownParaMin" + n + "=" + std::to_string(rows[i].min));
        keys.push_back("UpDownParaMax" + n + "=" + std::to_string(rows[i].max));
    }
    WriteCatalogue({{"Star", keys}});
    StartProgram();
    for (int i = 0; i < static_cast<int>(std::size(rows)); ++i) Main().ParaEdits[i]->SetText(rows[i].text);
    user::Click(Main().Button_Apply);
    for (int i = 0; i < static_cast<int>(std::size(rows)); ++i) {
        EXPECT_EQ(app::g_i_ParaArray[i], rows[i].expected) << rows[i].text;
        // The file receives the clamped number, not the text typed, so the next start reads back
        // the value that is in use.
        EXPECT_EQ(Stored("Star", "EditPara" + std::to_string(i)), std::to_string(rows[i].expected));
    }
}

TEST_F(SettingsTest, AHiddenRowHandsItsClampedCatalogueDefaultAndIsNotStored) {
    // Row 1 is switched off but has a range and a default. Row 2 has a default alone, so its range
    // is 0 to 0 and the -3 ends up as 0.
    WriteCatalogue({{"Star", {"ParaEn1=0", "EditPara1=500", "UpDownParaMax1=100", "EditPara2=-3"}}});
    WriteConfig({"[Star]", "EditPara1=7"});
    StartProgram();
    // The user's 7 is ignored for a row that is not offered, and the hidden field holds the
    // catalogue's 500 until Apply cuts the handed value to 100.
    EXPECT_EQ(Main().ParaEdits[1]->Text(), "500");
    user::Click(Main().Button_Apply);
    EXPECT_EQ(app::g_i_ParaArray[1], 100);
    EXPECT_EQ(app::g_i_ParaArray[2], 0);
    EXPECT_EQ(Stored("Star", "EditPara1"), "7");
    EXPECT_EQ(Stored("Star", "EditPara2"), "(none)");
}

TEST_F(SettingsTest, ApplyStoresTheCategoryInOrderAndReloadsTheEffect) {
    WritePng("Cursor/Star/a.png", 4, 4);
    WritePng("Cursor/Star/b.png", 4, 4);
    WritePng("Cursor/Star/c.png", 4, 4);
    WriteCatalogue({{"Star",
                     {"Directory=Star|", "CursorType=2", "ParaEn0=1", "UpDownParaMin0=1", "UpDownParaMax0=100",
                      "EditPara0=5", "ParaEn2=1", "UpDownParaMax2=9", "CustomEn=1"}}});
    StartProgram();
    // The value of row 0 reaches the effect as its spawn chance. Checking it before the change
    // shows that the later 9 comes from the reload made by Apply.
    ASSERT_EQ(testsupport::ControllerView().SpawnChance(), 5);
    Main().ListView_Item.SetItemChecked(1, false);
    Main().ParaEdits[0]->SetText("9");
    user::Click(Main().Button_Apply);
    // The whole file is compared to pin down the order of the writes: image choices, rows, custom
    // text, colour, random image, and CurrentSelect last. Checked images get no key, so b alone
    // appears. Row 2 has no default and stores 0.
    EXPECT_EQ(ReadFile("Config.ini"), Lines({"[Star]", "b=0", "EditPara0=9", "EditPara2=0", "CustomCk=0",
                                             "CustomText=", "RandomColor=1", "RandomImage=1", "", "[General]",
                                             "CurrentSelect=Star"}));
    EXPECT_EQ(*app::g_sl_SelectCursor,
              (std::vector<std::string>{ImagePath("Cursor\\Star\\a.png"), ImagePath("Cursor\\Star\\c.png")}));
    EXPECT_EQ(testsupport::ControllerView().SpawnChance(), 9);
    // Checked again and applied: the key goes.
    Main().ListView_Item.SetItemChecked(1, true);
    user::Click(Main().Button_Apply);
    EXPECT_EQ(Stored("Star", "b"), "(none)");
    EXPECT_TRUE(desktop().errorBoxes.empty());
}

TEST_F(SettingsTest, OkHidesThenAppliesTheShownCategory) {
    WriteCatalogue({{"A", {}}, {"B", {"ParaEn0=1", "UpDownParaMax0=10"}}});
    StartProgram();
    ASSERT_EQ(Main().ActiveCategoryName, "A");
    // The window has to be visible first, or the check that OK hides it would prove nothing.
    Main().RestoreFromTray();
    ShowByName("B");
    Main().ParaEdits[0]->SetText("4");
    user::Click(Main().Button_OK);
    EXPECT_FALSE(Main().Visible());
    // The window is hidden, and its shown item reset, before the values are applied; B must still
    // be stored and made active, not lost with the reset.
    EXPECT_EQ(Main().ShownCategoryItem, kNoItem);
    EXPECT_EQ(Main().ActiveCategoryName, "B");
    EXPECT_EQ(app::g_s_MovingMethodName, "B");
    EXPECT_EQ(app::g_i_ParaArray[0], 4);
    EXPECT_EQ(Stored("General", "CurrentSelect"), "B");
    EXPECT_EQ(Stored("B", "EditPara0"), "4");
}

TEST_F(SettingsTest, ApplyWithoutASelectedCategoryStoresNothingAndKeepsTheActiveName) {
    WriteCatalogue({{"A", {}}, {"B", {"ParaEn0=1", "UpDownParaMax0=10", "EditPara0=6"}}});
    StartProgram();
    ShowByName("B");
    // The panel goes on showing B although nothing is selected any more. Apply therefore has
    // values to collect but no name to store them under, and A, applied at the start, stays
    // active.
    Main().ListView_Category.Select(kNoItem);  // a click beside the items
    user::Click(Main().Button_Apply);
    EXPECT_FALSE(std::filesystem::exists(file("Config.ini")));
    EXPECT_EQ(app::g_s_MovingMethodName, "A");
    EXPECT_EQ(Main().ActiveCategoryName, "A");
    EXPECT_EQ(app::g_i_ParaArray[0], 6);  // the values shown went into the state
}

TEST_F(SettingsTest, ARefusedWriteIsReportedAndStopsApplyBeforeTheReload) {
    WriteCatalogue({{"Star", {"CursorType=2", "ParaEn0=1", "UpDownParaMax0=100", "EditPara0=5"}}});
    // A directory in the place of the file makes each write fail, while reading finds no keys, so
    // the program starts with the catalogue's values.
    std::filesystem::create_directories(file("Config.ini"));
    StartProgram();
    Main().ParaEdits[0]->SetText("9");
    user::Click(Main().Button_Apply);
    // Exactly one box: Apply gives up at the first refused write and does not report the later
    // ones as well.
    ASSERT_EQ(desktop().errorBoxes.size(), 1u);
    EXPECT_EQ(desktop().errorBoxes[0].first, "Nuxo Cursor");
    EXPECT_NE(desktop().errorBoxes[0].second.find(app::s_ExePath + "Config.ini"), std::string::npos)
        << desktop().errorBoxes[0].second;
    EXPECT_EQ(app::g_i_ParaArray[0], 9);              // collected before the writes
    EXPECT_EQ(testsupport::ControllerView().SpawnChance(), 5);       // but the effect was not set up again
    EXPECT_TRUE(std::filesystem::is_directory(file("Config.ini")));
}

TEST_F(SettingsTest, ARefusedWriteLeavesEarlierWritesAndOtherKeysInPlace) {
    WriteCatalogue({{"Star", {"ParaEn0=1", "UpDownParaMax0=100", "CustomEn=1"}}});
    // Old is not in the catalogue, so the start falls back to Star while the stored name stays as
    // it was. It serves below as a mark that CurrentSelect was not rewritten.
    WriteConfig({"[General]", "CurrentSelect=Old", "[Star]", "RandomColor=0", "Other=kept"});
    StartProgram();
    Main().ParaEdits[0]->SetText("42");
    // A value the profile file cannot hold: the CustomText write is refused.
    Main().Edit_ParaCustom.SetText("two\nlines");
    user::Click(Main().Button_Apply);
    ASSERT_EQ(desktop().errorBoxes.size(), 1u);
    EXPECT_EQ(Stored("Star", "EditPara0"), "42");
    EXPECT_EQ(Stored("Star", "CustomCk"), "0");
    EXPECT_EQ(Stored("Star", "CustomText"), "(none)");
    EXPECT_EQ(Stored("Star", "RandomColor"), "0");
    // RandomImage comes after CustomText in the order of writing, so its missing key shows that
    // Apply stopped there. CurrentSelect, written last, still reads Old for the same reason.
    EXPECT_EQ(Stored("Star", "RandomImage"), "(none)");
    EXPECT_EQ(Stored("Star", "Other"), "kept");
    EXPECT_EQ(Stored("General", "CurrentSelect"), "Old");
}

// ---------------------------------------------------------------- general options

TEST_F(SettingsTest, TheFirstEndWritesBothOptionsAndCreatesTheRunEntry) {
    // There is neither a catalogue nor a Config.ini, so both options take their default, which is
    // on.
    StartProgram();
    EXPECT_TRUE(Main().CheckBox_Run.Checked());
    EXPECT_TRUE(Main().CheckBox_Tray.Checked());
    StopProgram();
    // The options are written at the end of the run without any Apply, and nothing else gets into
    // the file.
    EXPECT_EQ(ReadFile("Config.ini"), Lines({"[General]", "AutoStartup=1", "TrayIcon=1"}));
    EXPECT_EQ(desktop().runKey.textValues[storage::kRunValueName],
              "\"" + desktop().ModulePath() + "\" -start");
    EXPECT_EQ(desktop().runKey.writes, 1);
}

TEST_F(SettingsTest, ARunEntryAlreadyRightIsNotWrittenAgain) {
    // Set directly in the simulated registry, which does not count as a write, so the counter
    // below shows what the program itself did.
    desktop().runKey.textValues[storage::kRunValueName] = "\"" + desktop().ModulePath() + "\" -start";
    StartProgram();
    StopProgram();
    EXPECT_EQ(desktop().runKey.writes, 0);
}

TEST_F(SettingsTest, AutostartOffStoresTheOptionsAndLeavesTheRegistryAlone) {
    WriteConfig({"[General]", "AutoStartup=0", "TrayIcon=0"});
    // An entry with another path, so that both a correction and a removal by the program would be
    // noticed.
    desktop().runKey.textValues[storage::kRunValueName] = "\"C:\\Old\\NuxoCursor.exe\" -start";
    StartProgram();
    EXPECT_FALSE(Main().CheckBox_Run.Checked());
    EXPECT_FALSE(Main().CheckBox_Tray.Checked());
    // Turns the tray option on without Apply; the new state must still be stored when the program
    // ends.
    user::Click(Main().CheckBox_Tray);
    StopProgram();
    EXPECT_EQ(Stored("General", "AutoStartup"), "0");
    EXPECT_EQ(Stored("General", "TrayIcon"), "1");
    EXPECT_EQ(desktop().runKey.textValues[storage::kRunValueName], "\"C:\\Old\\NuxoCursor.exe\" -start");
    EXPECT_EQ(desktop().runKey.writes, 0);
}

TEST_F(SettingsTest, ARefusedSaveAtTheEndIsReportedAndSkipsTheRegistry) {
    std::filesystem::create_directories(file("Config.ini"));
    StartProgram();
    StopProgram();
    ASSERT_EQ(shutdownErrors_.size(), 1u);
    EXPECT_NE(shutdownErrors_[0].find("Config.ini"), std::string::npos);
    // The options are saved before the registry is touched, so a failed save leaves no autostart
    // entry behind although the option is on by default.
    EXPECT_TRUE(desktop().runKey.textValues.empty());
    // The failure must not cut the shutdown short: the ini objects and the image selection are
    // released and their pointers cleared even so.
    EXPECT_EQ(app::ini_Config, nullptr);
    EXPECT_EQ(app::ini_Category, nullptr);
    EXPECT_EQ(app::g_sl_SelectCursor, nullptr);
}

}  // namespace
