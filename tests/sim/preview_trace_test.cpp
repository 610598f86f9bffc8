// The trace of a preview run: each event as one JSON line with its keys in
// order, and strings that stay valid JSON.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <sstream>
#include <string>

#include "platform/sim/SimDesktop.h"
#include "tools/preview/Trace.h"

namespace previewtest {
namespace {

TEST(PreviewTraceTest, EventsAreWrittenWithTheirKeysInOrder) {
    sim::Desktop::Get().Reset();
    std::ostringstream text;
    preview::TraceWriter trace(text);
    trace.Created({1, "TItemFrom", 2, "Cursor\\Star\\a.png", 255, std::array<int, 3>{12, 200, 7}});
    trace.Drawn(1, {500, 380}, {32, 32}, 255);
    trace.Created({2, "TChainForm", 0, "Cursor\\\\b \"q\"\t.png", 382, std::nullopt});
    trace.Drawn(2, {-3, 4}, {0, 0}, 126);
    sim::Desktop::Get().RunUntil(40);
    trace.Done(1, 2);
    trace.Destroyed(1);
    trace.PointerAccepted({510, 384});
    EXPECT_EQ(text.str(),
              "{\"t\":0,\"ev\":\"create\",\"id\":1,\"class\":\"TItemFrom\",\"kind\":2,"
              "\"image\":\"Cursor\\\\Star\\\\a.png\",\"alpha\":255,\"tint\":[12,200,7]}\n"
              "{\"t\":0,\"ev\":\"draw\",\"id\":1,\"x\":500,\"y\":380,\"w\":32,\"h\":32,\"alpha\":255}\n"
              "{\"t\":0,\"ev\":\"create\",\"id\":2,\"class\":\"TChainForm\",\"kind\":0,"
              "\"image\":\"Cursor\\\\\\\\b \\\"q\\\"\\u0009.png\",\"alpha\":382}\n"
              "{\"t\":0,\"ev\":\"draw\",\"id\":2,\"x\":-3,\"y\":4,\"w\":0,\"h\":0,\"alpha\":126}\n"
              "{\"t\":40,\"ev\":\"done\",\"id\":1,\"kind\":2}\n"
              "{\"t\":40,\"ev\":\"destroy\",\"id\":1}\n"
              "{\"t\":40,\"ev\":\"pointer\",\"x\":510,\"y\":384}\n");
}

TEST(PreviewTraceTest, StringsStayValidJson) {
    struct Case {
        std::string text;
        std::string json;
    };
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"a\\b", "\"a\\\\b\""},
        {"line\nbreak", "\"line\\u000abreak\""},
        {"caf\xC3\xA9", "\"caf\xC3\xA9\""},             // UTF-8 passes through
        {"caf\xE9", "\"caf\\u00e9\""},                  // a code-page byte becomes its Latin-1 letter
        {"\xC3", "\"\\u00c3\""},                        // a cut sequence
        {"\xED\xA0\x80", "\"\\u00ed\\u00a0\\u0080\""},  // a surrogate is not UTF-8
    };
    for (const Case& c : cases) EXPECT_EQ(preview::JsonString(c.text), c.json) << c.text;
}

}  // namespace
}  // namespace previewtest
