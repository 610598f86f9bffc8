// nuxo-icons FOLDER: writes the program's icon files (tools/icons/IconFile.h)
// into FOLDER, which is app/resources when they are drawn anew.
#include <cstdio>
#include <fstream>
#include <string>

#include "settings/TrayImages.h"
#include "tools/icons/IconFile.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: nuxo-icons FOLDER\n");
        return 2;
    }
    for (int index : {settings::kIconEffectsOn, settings::kIconEffectsOff}) {
        const std::string path = std::string(argv[1]) + "/" + icons::kIconFileNames[index];
        const auto bytes = icons::MakeProgramIcon(index);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (bytes.empty() || !out) {
            std::fprintf(stderr, "nuxo-icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
