// The first start as a new player meets it: the language panel over the menu and the free
// coins on offer. Choosing a language, even one that turns the menu around, keeps the offer.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/game_run.h"

namespace {

class FirstStart : public gamerun::GameScriptTest {};

TEST_F(FirstStart, ChoosingALanguageKeepsTheFreeCoinsOnOffer) {
    // Arabic reads the other way, so the menu is built again; French only changes its words.
    for (const char* code : {"ar", "fr"}) {
        SCOPED_TRACE(code);
        std::filesystem::remove_all(dataDir());
        const gamerun::Outcome r = runLines(std::string("scene Menu-sc\nwait 1.5\n"
                                                        "expect active languagePanel\nexpect active FreeCoinsButton\n"
                                                        "tap lang-") +
                                            code +
                                            "\ntap languageSave\nwait 1.5\n"
                                            "expect pref language2 " + code + "\n"
                                            "expect active FreeCoinsButton\ntap FreeCoinsButton\nwait 1.5\n"
                                            "expect pref PlayerMoney 10\nexpect inactive FreeCoinsButton\n");
        EXPECT_EQ(r.code, 0) << r.output;
    }
}

}  // namespace
