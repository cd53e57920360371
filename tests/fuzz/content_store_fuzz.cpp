// The custom content store reading whatever "/teameditor.json" in the data folder holds, then
// answering the catalogue's questions about the ids it might name.
#include <fstream>

#include "catalogue/team_changes_tracker.h"
#include "platform/files/data_folder.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::emptyScratchFolder();
    const auto folder = fuzz::scratchFolder();
    pf::files::setDataFolder(folder.string());
    std::ofstream(folder / "teameditor.json", std::ios::binary).write(reinterpret_cast<const char*>(data), size);

    std::shared_ptr<TeamChangesTracker> store;
    try {
        store = TeamChangesTracker::LoadFromFile();
    } catch (const std::exception&) {
        return 0;  // refused with a message is fine; a crash is not
    }
    if (!store) return 0;
    for (std::int32_t id : {0, 1, 100001, 999999}) {
        (void)store->getNewName(id);
        (void)store->getNewLogo(id);
        (void)store->getNewLeagueName(id);
        (void)store->getNewCups(id);
        (void)store->getNewCupName(id);
        (void)store->getNewCupLeagues(id);
        (void)store->getNewCupDefaultTeams(id);
        (void)store->getNewCupSize(id);
        (void)store->getNewCupGroups(id);
    }
    for (const auto& team : store->createdTeams) (void)team;
    return 0;
}
