// The built program's resources, read back from the files beside the tests
// as any other program would read them: the manifest text of
// NuxoCursor.exe, the version resource of NuxoCursor.exe and Trailhook.dll,
// and the icon groups with their five sizes, whose 16-pixel pictures are the
// tray's.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Global.h"
#include "app/Messages.h"
#include "app/ResourceIds.h"
#include "app/Version.h"
#include "settings/TrayImages.h"
#include "tests/win32/Win32TestSupport.h"

namespace {

// A built file loaded for its resources only: nothing of it runs.
class ResourceFile {
public:
    // Opening as a data file maps the image without running its entry point or loading its
    // imports, so even the hook library is only read. A failed load leaves module_ null instead of
    // throwing, and the tests assert on module() before they go further.
    explicit ResourceFile(const std::string& name)
        : path_(nuxotest::ProgramFolder() + name),
          module_(LoadLibraryExA(path_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
    ~ResourceFile() {
        if (module_) FreeLibrary(module_);
    }
    // Copying is off because each object frees its handle in the destructor: a copy would free the
    // same module twice.
    ResourceFile(const ResourceFile&) = delete;
    ResourceFile& operator=(const ResourceFile&) = delete;

    HMODULE module() const { return module_; }
    const std::string& path() const { return path_; }

    // The bytes of resource `id` of `type`; empty when there is none.
    std::string Bytes(LPCSTR type, int id) const {
        // FindResourceA takes a null module to mean the running program, so after a failed load
        // this would search the test executable's own resources. That is why callers assert on
        // module() first.
        const HRSRC found = FindResourceA(module_, MAKEINTRESOURCEA(id), type);
        if (!found) return {};
        // The handle and the locked pointer belong to the module and need no release, but they
        // last only as long as it stays loaded. The result is therefore a copy, made with an
        // explicit length because icon groups hold zero bytes that would end a C string early.
        const HGLOBAL loaded = LoadResource(module_, found);
        const auto* data = static_cast<const char*>(LockResource(loaded));
        return data ? std::string(data, SizeofResource(module_, found)) : std::string();
    }

private:
    // Declared before module_, and so initialised before it: the load reads path_.
    std::string path_;
    HMODULE module_;
};

// The version resource's strings in US English, Unicode, and its numbers.
class VersionInfo {
public:
    explicit VersionInfo(const std::string& path) {
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
        data_.resize(size);
        // Either failure ends with an empty data_, the one state that Found() reports as no
        // version resource.
        if (size == 0 || !GetFileVersionInfoA(path.c_str(), 0, size, data_.data())) data_.clear();
    }
    bool Found() const { return !data_.empty(); }
    // Meant to be called once Found() is true. The value pointer leads into data_, so nothing is
    // freed and the text is copied out.
    std::string String(const std::string& name) {
        char* value = nullptr;
        UINT length = 0;
        const std::string key = "\\StringFileInfo\\040904B0\\" + name;
        // A missing string comes back as a visible marker, so a comparison fails with a readable
        // message and can't be mistaken for an empty value.
        if (!VerQueryValueA(data_.data(), key.c_str(), reinterpret_cast<void**>(&value), &length) || !value)
            return "(missing)";
        // The reported length counts the terminator: "2.0.2" gives 6, and 5 characters are kept.
        // The test for zero stops the unsigned length from wrapping round.
        return std::string(value, length > 0 ? length - 1 : 0);  // without the terminating zero
    }
    VS_FIXEDFILEINFO Fixed() {
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        // The root block "\\" holds the fixed numbers. On failure the struct is all zeros, which
        // the caller's signature check then rejects.
        if (!VerQueryValueA(data_.data(), "\\", reinterpret_cast<void**>(&fixed), &length) || !fixed) return {};
        return *fixed;
    }

private:
    std::vector<char> data_;
};

TEST(Resources, TheProgramsManifestAsksForPerMonitorAwarenessVisualStylesAndNoElevation) {
    const ResourceFile program("NuxoCursor.exe");
    ASSERT_NE(program.module(), nullptr) << program.path();
    // CREATEPROCESS_MANIFEST_RESOURCE_ID
    const std::string manifest = program.Bytes(MAKEINTRESOURCEA(24), 1);
    ASSERT_FALSE(manifest.empty());
    const char* expected[] = {
        ">PerMonitorV2, PerMonitor</dpiAwareness>",
        ">true/pm</dpiAware>",
        "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
        "<supportedOS Id=\"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}\"/>",  // Windows 7
        "<supportedOS Id=\"{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}\"/>",  // 8
        "<supportedOS Id=\"{1f676c76-80e1-4239-95bb-83d0f6d0da78}\"/>",  // 8.1
        "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>",  // 10 and 11
        "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>",
    };
    // Plain substring search: the entries that begin with ">" match whatever attributes the
    // opening tag carries. EXPECT lets one run list each missing text.
    for (const char* text : expected) EXPECT_NE(manifest.find(text), std::string::npos) << text;
}

TEST(Resources, TheHookLibraryCarriesNoManifest) {
    const ResourceFile library("Trailhook.dll");
    ASSERT_NE(library.module(), nullptr) << library.path();
    // 1 is the manifest id for a process and 2 the one a DLL uses for itself. Bytes gives an empty
    // string when the resource is absent, so the load has to be asserted first for this to mean
    // anything.
    for (int id : {1, 2}) EXPECT_TRUE(library.Bytes(MAKEINTRESOURCEA(24), id).empty()) << id;
}

TEST(Resources, BothFilesCarryTheVersionTheAboutBoxShows) {
    // " -- 2.0.2 Build on 20071121": the version resource says the same.
    const std::string aboutText = app::kVersionText;
    const std::string version = std::to_string(NUXO_VERSION_MAJOR) + "." + std::to_string(NUXO_VERSION_MINOR) + "." +
                                std::to_string(NUXO_VERSION_PATCH);
    // The three numbers and the string macro are separate definitions, so they are checked against
    // each other before either serves as the expected value.
    ASSERT_EQ(version, NUXO_VERSION_STRING);
    // rfind with position 0 can match only at the start, which makes it a prefix test. It also
    // justifies substr(4), as " -- " is four characters long.
    ASSERT_EQ(aboutText.rfind(" -- ", 0), 0u);
    const std::string productVersion = aboutText.substr(4);
    ASSERT_EQ(productVersion.rfind(version + " Build on ", 0), 0u);

    struct Case {
        const char* file;
        const char* description;
    };
    const Case cases[] = {
        {"NuxoCursor.exe", "Nuxo Cursor: animated effects around the mouse pointer"},
        {"Trailhook.dll", "Nuxo Cursor pointer hook"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        VersionInfo info(nuxotest::ProgramFolder() + c.file);
        ASSERT_TRUE(info.Found());
        EXPECT_EQ(info.String("ProductName"), app::kApplicationTitle);
        EXPECT_EQ(info.String("FileVersion"), version);
        EXPECT_EQ(info.String("ProductVersion"), productVersion);
        EXPECT_EQ(info.String("FileDescription"), c.description);
        EXPECT_EQ(info.String("OriginalFilename"), c.file);
        EXPECT_EQ(info.String("LegalCopyright"), "Copyright (C) 2007 Nuxo Cursor Project");
        EXPECT_EQ(info.String("CompanyName"), "Nuxo Cursor Project");
        const VS_FIXEDFILEINFO fixed = info.Fixed();
        // The fixed block's standard signature; the zeroed struct of a failed query stops matching
        // here.
        EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
        // Each DWORD packs two 16-bit parts, the higher one first. For 2.0.2 the MS half is 2 <<
        // 16 | 0 = 0x00020000 and the LS half is 2 << 16 = 0x00020000, with the fourth part zero.
        EXPECT_EQ(fixed.dwFileVersionMS, static_cast<DWORD>(NUXO_VERSION_MAJOR << 16 | NUXO_VERSION_MINOR));
        EXPECT_EQ(fixed.dwFileVersionLS, static_cast<DWORD>(NUXO_VERSION_PATCH << 16));
        EXPECT_EQ(fixed.dwProductVersionMS, fixed.dwFileVersionMS);
        EXPECT_EQ(fixed.dwProductVersionLS, fixed.dwFileVersionLS);
    }
}

TEST(Resources, TheIconGroupsHoldEverySizeAndTheTrayPicturesAtSixteen) {
    const ResourceFile program("NuxoCursor.exe");
    ASSERT_NE(program.module(), nullptr) << program.path();
    const std::vector<platform::ArgbImage> tray = settings::DrawTrayImages();
    struct Case {
        int id;
        int picture;
    };
    for (const Case c : {Case{IDI_NUXO_EFFECTS_ON, settings::kIconEffectsOn},
                         Case{IDI_NUXO_EFFECTS_OFF, settings::kIconEffectsOff}}) {
        SCOPED_TRACE(c.id);
        // GRPICONDIR: reserved, type, count; then 14 bytes an entry, whose
        // first byte is the width (0 for 256).
        const std::string group = program.Bytes(MAKEINTRESOURCEA(14), c.id);  // RT_GROUP_ICON
        ASSERT_GE(group.size(), 6u);
        const std::size_t count = static_cast<unsigned char>(group[4]);
        ASSERT_EQ(group.size(), 6 + 14 * count);
        std::vector<int> sides;
        for (std::size_t e = 0; e < count; ++e) {
            const int width = static_cast<unsigned char>(group[6 + 14 * e]);
            sides.push_back(width == 0 ? 256 : width);
        }
        // The small icon at 100, 125, 150, 200 and 250 %, the large ones.
        EXPECT_EQ(sides, (std::vector<int>{16, 20, 24, 32, 40, 48, 256}));

        const HICON icon = static_cast<HICON>(
            LoadImageA(program.module(), MAKEINTRESOURCEA(c.id), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(nuxotest::IconPixels(icon, 16), tray[static_cast<std::size_t>(c.picture)].pixels);
        DestroyIcon(icon);
    }
}

}  // namespace
