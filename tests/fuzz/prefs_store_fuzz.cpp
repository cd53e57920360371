// The preference store reading whatever "prefs.json" holds: no crash, the store stays usable, and
// what it keeps survives a save and a reload unchanged.
#include <nlohmann/json.hpp>

#include <fstream>

#include "platform/prefs/player_prefs.h"
#include "platform/text/valid_utf8.h"
#include "tests/fuzz/fuzz_support.h"

using pf::PlayerPrefs;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::emptyScratchFolder();
    const auto folder = fuzz::scratchFolder();
    std::ofstream(folder / "prefs.json", std::ios::binary).write(reinterpret_cast<const char*>(data), size);

    PlayerPrefs::ResetForTests(folder.string());
    PlayerPrefs::Load();
    const std::string loaded = PlayerPrefs::snapshot().dump();
    FUZZ_CHECK(pf::text::isValidUtf8(loaded));
    PlayerPrefs::SetString("fuzz", fuzz::asText(data, size < 64 ? size : 64));
    FUZZ_CHECK(PlayerPrefs::Save());
    const std::string saved = PlayerPrefs::snapshot().dump();

    PlayerPrefs::ResetForTests(folder.string());
    PlayerPrefs::Load();
    FUZZ_CHECK(PlayerPrefs::snapshot().dump() == saved);
    return 0;
}
