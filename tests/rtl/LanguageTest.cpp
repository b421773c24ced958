// Which catalogue the locale variables choose.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "rtl/Language.h"

namespace {

// One row: the variables that are set, the catalogues that are present and the expected choice.
// `installed` has a default, so a row names it only to differ, as NoEnglishInstalled does with an
// empty set.
struct Case {
  const char* name;
  std::map<std::string, std::string> env;
  std::string expected;  // "" = the original Russian texts
  std::set<std::string> installed = {"en", "pt_BR", "sr@latin"};
};

class LanguageChoice : public testing::TestWithParam<Case> {};

TEST_P(LanguageChoice, FollowsTheVariablesInGettextOrder) {
  const Case& c = GetParam();
  std::string chosen = rtl::ChooseCatalogue(
      [&](const char* name) {
        // An unset variable is reported as an empty string, so the chooser sees no difference
        // between unset and empty.
        auto it = c.env.find(name);
        return it == c.env.end() ? std::string() : it->second;
      },
      [&](const std::string& name) { return c.installed.count(name) > 0; });
  EXPECT_EQ(chosen, c.expected);
}

// In "fr:pt_BR:en", fr is not installed and pt_BR is, so the search stops before en and never
// looks at LANG. In "fr:ru", ru ends the search with the empty result although LANG is English.
// LANGUAGE counts even when LC_ALL is C. The row names become test names, so they must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, LanguageChoice,
    testing::Values(
        Case{"NothingSet", {}, ""}, Case{"C", {{"LANG", "C"}}, ""},
        Case{"Posix", {{"LANG", "POSIX"}}, ""}, Case{"CUtf8", {{"LANG", "C.UTF-8"}}, ""},
        Case{"Russian", {{"LANG", "ru_RU.UTF-8"}}, ""},
        Case{"English", {{"LANG", "en_US.UTF-8"}}, "en"},
        Case{"OtherLanguageFallsBackToEnglish", {{"LANG", "fr_FR.UTF-8"}}, "en"},
        Case{"TerritoryCatalogue", {{"LANG", "pt_BR.UTF-8"}}, "pt_BR"},
        Case{"OtherTerritoryOfThatLanguage", {{"LANG", "pt_PT.UTF-8"}}, "en"},
        Case{"Modifier", {{"LANG", "sr_RS.UTF-8@latin"}}, "sr@latin"},
        Case{"LanguageListFirstAvailableWins",
             {{"LANGUAGE", "fr:pt_BR:en"}, {"LANG", "ru_RU.UTF-8"}},
             "pt_BR"},
        Case{"LanguageListReachesRussian", {{"LANGUAGE", "fr:ru"}, {"LANG", "en_US.UTF-8"}}, ""},
        Case{"LanguageBeforeCLocale", {{"LANGUAGE", "en"}, {"LC_ALL", "C"}}, "en"},
        Case{"EmptyLanguageListIsUnset", {{"LANGUAGE", ":"}, {"LANG", "en_US.UTF-8"}}, "en"},
        Case{"LcAllBeforeLang", {{"LC_ALL", "C"}, {"LANG", "en_US.UTF-8"}}, ""},
        Case{"LcMessagesBeforeLang",
             {{"LC_MESSAGES", "en_GB.UTF-8"}, {"LANG", "ru_RU.UTF-8"}},
             "en"},
        Case{"LcAllBeforeLcMessages", {{"LC_ALL", "ru_RU.UTF-8"}, {"LC_MESSAGES", "en_US"}}, ""},
        Case{"NoEnglishInstalled", {{"LANG", "fr_FR.UTF-8"}}, "", {}}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
