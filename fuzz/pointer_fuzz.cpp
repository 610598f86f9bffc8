// libFuzzer target for the pointer-script parser.
//
// Input: one byte choosing the screen, then the script's text. Properties:
//  - a script that parses gives moves in time order, every one on the screen;
//  - a refused script says where ("line N: ") in a message short enough for
//    one line of a terminal, however long the offending line;
//  - the same script read from a file as a run reads it, one move at a
//    time, gives the same moves and the same refusal.
#include "fuzz/FuzzFiles.h"
#include "tools/preview/PointerScript.h"

namespace {

constexpr platform::Size kScreens[] = {{1024, 768}, {7, 5}, {1, 1}, {4096, 4096}};
constexpr std::size_t kMaxMessage = 400;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const platform::Size screen = kScreens[data[0] % std::size(kScreens)];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<preview::PointerMove> moves;
    std::string refusal;
    try {
        moves = preview::ParsePointerScript(text, screen);
        for (std::size_t i = 0; i < moves.size(); ++i) {
            const preview::PointerMove& m = moves[i];
            fuzz::Require(i == 0 || moves[i - 1].t <= m.t, "moves out of time order");
            fuzz::Require(m.p.x >= 0 && m.p.y >= 0 && m.p.x < screen.width && m.p.y < screen.height,
                          "a move off the screen");
        }
    } catch (const preview::ScriptError& e) {
        const std::string_view message = e.what();
        fuzz::Require(message.rfind("line ", 0) == 0, "a refusal that does not name its line");
        fuzz::Require(message.size() <= kMaxMessage, "a refusal too long for one line");
        refusal = message;
    }

    const std::filesystem::path file = fuzz::ScratchFolder() / "moves.txt";
    fuzz::WriteFile(file, text);
    std::vector<preview::PointerMove> streamed;
    std::string streamedRefusal;
    try {
        const std::unique_ptr<preview::MoveSource> source = preview::StreamPointerScript(file.string(), screen);
        while (const auto move = source->Next()) streamed.push_back(*move);
    } catch (const preview::ScriptError& e) {
        streamedRefusal = e.what();
    }
    fuzz::Require(streamedRefusal == refusal && (!refusal.empty() || streamed == moves),
                  "the streamed script reads differently");
    return 0;
}
