/*
 * Tests the descriptions behind the program menus without creating a window. One group of
 * functions lists the items of a menu with name, tag and action; ProgMenuCaption then turns a name
 * and a context (language, websites, settings) into text and visibility. Lists and captions are
 * linked by the item name alone, so the tests check both sides against each other. The link
 * functions at the end choose an address for a language and prepare it for opening.
 */
#include "app/QKLProgMenus.h"

#include "AppTestUtil.h"
#include "lang/SprConsts.h"
#include "lang/SprResGlobal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tally {
namespace {

std::vector<std::string> Names(const std::vector<TProgMenuItem>& AItems) {
  std::vector<std::string> names;
  for (const TProgMenuItem& item : AItems) names.push_back(item.Name);
  return names;
}

TProgWebsites OwnWebsites() {
  const TMakerProgram* own = MakerProgramById("TY");
  // Without this entry in the catalogue there is no page to compare with, and the tests for the
  // program's own line lose their basis.
  EXPECT_NE(own, nullptr);
  // The fields are filled by position, in the order EN, DE, ES, FR. A swapped pair would still
  // compile and show up as a wrong link.
  return {MakerPageAddress(own->Slug, kLanguageNumberEN), MakerPageAddress(own->Slug, kLanguageNumberDE),
          MakerPageAddress(own->Slug, kLanguageNumberES), MakerPageAddress(own->Slug, kLanguageNumberFR)};
}

class ProgMenusTest : public ::testing::Test {
 protected:
  // Captions are read from a language table shared between tests, and the first test writes its
  // own texts into it. English is therefore set up anew each time.
  void SetUp() override { apptest::UseEnglish(); }
};

TEST_F(ProgMenusTest, SettingsMenuOfThisProgram) {
  // The five export tabs with their menu captions, then this program's
  // switches (file associations and autostart on, code page off).
  TSettingsObj settings;
  // The order of this list is the order in the menu, not that of the text ids: 857 stands before
  // 856.
  const std::pair<int32_t, const char*> tabs[] = {
      {855, "Export Text"}, {858, "Export HTML"}, {859, "Export CSV"}, {857, "Export Image"}, {856, "Export Print"}};
  TSettingsMenuSwitches switches;
  for (const auto& [id, caption] : tabs) {
    SetLanguageText(id, caption);
    const int32_t tab = settings.AddCustomTab(id, "tab");
    settings.SetCustomTabTextId(tab, id);
    // One entry per custom tab. SettingsMenuItems sees just these switches, so the length of this
    // list decides how many tab items it makes.
    switches.CustomTabDividers.push_back(false);
  }
  switches.TabFileAssociations = true;
  switches.TabAutoStart = true;
  const std::vector<TProgMenuItem> items = SettingsMenuItems(switches);

  TProgMenuCaptionContext context;
  // The names of custom tabs live in the settings object. The context merely points to it, so it
  // has to exist for as long as captions are looked up.
  context.Settings = &settings;
  std::vector<std::string> captions;
  for (const TProgMenuItem& item : items) captions.push_back(ProgMenuCaption(item.Name, context)->Text);
  // Thirteen items: five tabs at 0 to 4, dividers at 5, 8 and 10 with "-" as their caption, and
  // the fixed items between and after them. The indexes used below follow from this.
  EXPECT_EQ(captions, (std::vector<std::string>{"Export Text", "Export HTML", "Export CSV", "Export Image",
                                                "Export Print", "-", "System Integration", "File Associations",
                                                "-", "Language Settings", "-", "Reset Settings",
                                                "Save or Load Settings..."}));
  EXPECT_EQ(Names(items)[6], "m_settings_systemintegeration");
  EXPECT_EQ(items[6].Tag, 7003);
  // A custom tab is tagged with its index, the fixed tabs with numbers from 7001 on, so one number
  // can tell the settings window either kind.
  EXPECT_EQ(items[4].Tag, 4);
  EXPECT_EQ(items[9].Tag, 7001);
  EXPECT_EQ(items[11].Action, pmaResetSettings);
  EXPECT_EQ(items[12].Tag, 7002);
  EXPECT_EQ(ProgMenuCaption("m_settings", context)->Text, "Settings");
}

TEST_F(ProgMenusTest, SeparatorCounterRule) {
  struct Case {
    const char* what;
    TSettingsMenuSwitches switches;
    std::vector<std::string> names;
  };
  // The flags go by position, and save comes before reset although the menu shows reset first.
  // TabAutoStart is not set here and keeps its default.
  auto sw = [](std::vector<bool> ATabs, bool ACodePage, bool AAssoc, bool AContext, bool ALanguage, bool ASave,
               bool AReset) {
    TSettingsMenuSwitches s;
    s.CustomTabDividers = std::move(ATabs);
    s.TabCodePage = ACodePage;
    s.TabFileAssociations = AAssoc;
    s.TabContextMenu = AContext;
    s.TabLanguage = ALanguage;
    s.TabSaveSettings = ASave;
    s.ShowReset = AReset;
    return s;
  };
  // A divider needs something on both sides. The dividers have fixed names, not running numbers,
  // so divider3 can appear without the other two. In the second case divider1 already separates
  // the code page from the language, and divider2 is left out, as two would stand in a row. In the
  // third case file associations and context menu together give one item,
  // m_settings_filefolderassociations.
  const Case cases[] = {
      {"language off: no divider before system integration",
       sw({false, false}, false, true, false, false, true, true),
       {"m_settings_tab0", "m_settings_tab1", "m_settings_systemintegeration", "m_settings_fileassociations",
        "m_settings_divider3", "m_settings_reset", "m_settings_save"}},
      {"a tab's own divider and the code page count",
       sw({true}, true, false, false, true, false, false),
       {"m_settings_tab0", "m_settings_tab0_divider", "m_settings_codepage", "m_settings_divider1",
        "m_settings_language"}},
      {"nothing before system integration: no first divider",
       sw({}, false, true, true, true, true, false),
       {"m_settings_systemintegeration", "m_settings_filefolderassociations", "m_settings_divider2",
        "m_settings_language", "m_settings_divider3", "m_settings_save"}},
      {"only reset and save", sw({}, false, false, false, false, true, true), {"m_settings_reset", "m_settings_save"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Names(SettingsMenuItems(c.switches)), c.names) << c.what;
}

TEST_F(ProgMenusTest, ProfileItemsOnlyWithProfiles) {
  // Without profiles the divider goes too, or the menu would end in a bare line.
  EXPECT_TRUE(ProfileMenuItems({}).empty());
  const std::vector<TProgMenuItem> items = ProfileMenuItems({"R&D <b>", "Work"});
  EXPECT_EQ(Names(items), (std::vector<std::string>{"m_settings_profiles_divider", "m_settings_profiles_0",
                                                    "m_settings_profiles_1"}));
  EXPECT_TRUE(items[0].Separator);
  EXPECT_EQ(items[1].Caption, "R&D <b>");
  EXPECT_EQ(items[2].Action, pmaLoadProfile);
  // No caption means that the item's text stays as it is. A profile name is the user's own and
  // must survive a change of language.
  EXPECT_EQ(ProgMenuCaption("m_settings_profiles_0", {}), std::nullopt);  // keeps its name
  // Qt reads a single "&" in a menu text as the mark of a shortcut letter, so it is doubled to be
  // shown.
  EXPECT_EQ(MenuCaptionLiteral(items[1].Caption), "R&&D <b>");
}

TEST_F(ProgMenusTest, SoftwareAndInfoMenus) {
  const std::vector<TProgMenuItem> software = SoftwareMenuItems();
  ASSERT_EQ(software.size(), 23u);
  // The lines of the Software menu are not all web links: this one opens a page of the info
  // window.
  EXPECT_EQ(software[19].Tag, 5002);
  EXPECT_EQ(software[19].Action, pmaInfoPage);
  EXPECT_TRUE(software[20].Separator);
  const std::vector<TProgMenuItem> info = InfoMenuItems();
  ASSERT_EQ(info.size(), 14u);
  EXPECT_TRUE(info[0].ShortcutF1);
  EXPECT_EQ(info[5].Tag, 5005);
  EXPECT_TRUE(info[6].Separator);
  EXPECT_EQ(info[13].Action, pmaWebLink);

  TProgMenuCaptionContext context;
  // The website lines of the Info menu take their addresses from the context, so they have to be
  // filled in first.
  context.Websites = OwnWebsites();
  EXPECT_EQ(ProgMenuCaption("m_info", context)->Text, "Info & Help");
  EXPECT_EQ(MenuCaptionLiteral(ProgMenuCaption("m_info", context)->Text), "Info && Help");
  EXPECT_EQ(ProgMenuCaption("m_info7", context)->Text, context.Websites.EN + " - Website of this software");
  EXPECT_EQ(ProgMenuCaption("m_info9", context)->Text,
            context.Websites.EN + "-functions - Documemtation of all functions");
  EXPECT_EQ(ProgMenuCaption("m_software22", context)->Text,
            InfoLinkOf(ilkAdaption, 0, context.Websites) + " - Individual Adaption of existing Software");
  // The menu has 14 items, numbered 0 to 13, so 14 is the first name past its end. Menus that
  // belong to the window are unknown here as well.
  EXPECT_EQ(ProgMenuCaption("m_info14", context), std::nullopt);
  EXPECT_EQ(ProgMenuCaption("m_file", context), std::nullopt);
}

TEST_F(ProgMenusTest, OwnSoftwareLineIsHiddenInEveryLanguage) {
  TProgMenuCaptionContext context;
  context.Websites = OwnWebsites();
  // The loop includes languages without a page of their own, where the lookup falls back to
  // another address. The own line has to be recognised there too.
  for (int32_t language = 0; language < kLanguageNumberCount; ++language) {
    context.Language = language;
    std::vector<int32_t> hidden;
    for (int32_t i = 0; i < kSoftwareProgramCount; ++i)
      if (!ProgMenuCaption("m_software" + std::to_string(i), context)->Visible) hidden.push_back(i);
    EXPECT_EQ(hidden, std::vector<int32_t>{0}) << "language " << language;
  }
  // Without a page of its own nothing is hidden.
  context.Websites = {};
  EXPECT_TRUE(ProgMenuCaption("m_software0", context)->Visible);
}

TEST_F(ProgMenusTest, InfoLinksPerKindAndLanguage) {
  const TProgWebsites sites{"en.site/p", "de.site/p", "es.site/p", "fr.site/p"};
  struct Case {
    int32_t kind, language;
    std::string expect;
  };
  // The language picks the site, with English for languages that have none, such as Japanese, and
  // each page has its suffix in that language: -hilfe, -ayuda, -fonctions. Donation and portal
  // come from the maker's catalogue and ignore the sites given here. The portal has a German
  // address, and Spanish gets the English one. An unknown kind such as 7 gives an empty address.
  const Case cases[] = {
      {ilkProgramPage, kLanguageNumberEN, "en.site/p"},
      {ilkProgramPage, kLanguageNumberJA, "en.site/p"},
      {ilkProgramPage, kLanguageNumberFR, "fr.site/p"},
      {ilkHelp, kLanguageNumberDE, "de.site/p-hilfe"},
      {ilkHelp, kLanguageNumberES, "es.site/p-ayuda"},
      {ilkFunctions, kLanguageNumberFR, "fr.site/p-fonctions"},
      {ilkFAQ, kLanguageNumberDE, "de.site/p-faq"},
      {ilkDonation, kLanguageNumberES, MakerPageAddress(MakerCatalogue().DonationSlug, kLanguageNumberES)},
      {ilkPortal, kLanguageNumberDE, std::string(MakerCatalogue().PortalDE)},
      {ilkPortal, kLanguageNumberES, std::string(MakerCatalogue().PortalEN)},
      {7, kLanguageNumberEN, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(InfoLinkOf(c.kind, c.language, sites), c.expect) << c.kind << "/" << c.language;
}

TEST_F(ProgMenusTest, ReferrerFragmentAndRewriting) {
  EXPECT_EQ(WebLinkFragmentOf("TY", "e", kLanguageNumberEN, "201224"), "&rf=tyewen201224");
  // Brazilian Portuguese is shortened to pt, so the language part keeps its two letters.
  EXPECT_EQ(WebLinkFragmentOf("TY", "m", kLanguageNumberPTBR, "201224"), "&rf=tymwpt201224");

  // The cases keep plain pointers into this string, so it must stay alive and unchanged until the
  // loop is done.
  const std::string f = "&rf=tymwen201224";
  struct Case {
    const char* address;
    const char* fragment;
    std::string expect;
  };
  const Case cases[] = {
      {"quillmark.example/en/tallyscope", f.c_str(), "https://www.quillmark.example/en/tallyscope" + f},
      {"quillmark.example/en/page#top", f.c_str(), "https://www.quillmark.example/en/page#top"},
      {"quillmark.de", f.c_str(), "https://www.quillmark.de/" + f},
      {"shop.QUILLMARK.com", f.c_str(), "https://www.shop.QUILLMARK.com/" + f},
      {"es.quillmark.example/x - Descripción - más", f.c_str(), "https://es.quillmark.example/x" + f},
      {"fr.other.example/x", f.c_str(), "https://fr.other.example/x"},
      {"other.example/R&D", f.c_str(), "https://www.other.example/RD"},
      {"quillmark.example/a", "", "https://www.quillmark.example/a"},
      {"https://quillmark.example/a", f.c_str(), "https://quillmark.example/a" + f},
  };
  // The last argument is the maker name searched for, which is why the two other.example addresses
  // come out without a referrer.
  for (const Case& c : cases) EXPECT_EQ(RewriteWebLink(c.address, c.fragment, "quillmark"), c.expect) << c.address;
}

}  // namespace
}  // namespace tally
