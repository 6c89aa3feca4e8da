#pragma once
// The Settings, Software and Info menus of the program object as plain data,
// and the web-link pipeline behind their items and the window's link labels.
//
// What is here: the maker's catalogue (other programs, the maker's pages,
// the site word, the rights holder) as one table of our own placeholders;
// which items each menu has, in which order, with which names, tags and
// actions; the caption of an item looked up by its name (the language
// switch re-captions items that way); the link addresses per kind and
// language, the referrer fragment, and the rewriting of an address into
// the URL that is opened.
//
// What is not here: any widget. TProgMenuBar (QKLProgMenuBar.h) builds
// QMenu / QAction objects from these lists and carries out the actions;
// the program object opens the URLs. Nothing in this module opens a URL or
// runs anything.

#include "app/QKLSettingsObject.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tally {

// ---------------------------------------------------------------------------
// Fixed texts in four languages
// ---------------------------------------------------------------------------

// The languages fixed texts exist in: German for language number 1, Spanish
// for 4, French for 6, English for every other number.
enum TFixedTextLanguage : int { ftlEnglish = 0, ftlGerman = 1, ftlSpanish = 2, ftlFrench = 3 };
TFixedTextLanguage FixedTextLanguageOf(int32_t ALanguage);

// A text in English, German, Spanish and French, in that order.
using TFixedText = std::array<std::string_view, 4>;
inline std::string_view PickFixedText(const TFixedText& AText, int32_t ALanguage) {
  return AText[static_cast<size_t>(FixedTextLanguageOf(ALanguage))];
}

// ---------------------------------------------------------------------------
// The maker's catalogue
// ---------------------------------------------------------------------------

// One of the maker's programs: its two-letter id, name, the last part of
// its page address and a one-line description.
struct TMakerProgram {
  std::string_view Id;
  std::string_view Name;
  std::string_view Slug;
  TFixedText Description;
};

struct TMakerCatalogue {
  // Occurs in every address of the maker's own site; only those addresses
  // get the referrer fragment.
  std::string_view SiteWord;
  std::string_view RightsHolder;
  // The start of a page address on the maker's site per language; a page
  // is this + its slug.
  TFixedText SitePrefix;
  std::string_view DonationSlug, IndividualSlug, AdaptionSlug, TermsSlug, ContactSlug, SoftwareSlug;
  // The question-and-answer portal (English and German variant only).
  std::string_view PortalEN, PortalDE;
  // The programs of the Software menu, in menu order (kSoftwareProgramCount).
  std::span<const TMakerProgram> Programs;
  // Lines of the thanks section of the info window.
  std::span<const std::string_view> Thanks;
};

const TMakerCatalogue& MakerCatalogue();
// The catalogue entry with that id (letter case ignored); null when none.
const TMakerProgram* MakerProgramById(std::string_view AId);
// A page of the maker's site for a slug in a language, without scheme.
std::string MakerPageAddress(std::string_view ASlug, int32_t ALanguage);

// ---------------------------------------------------------------------------
// Web links
// ---------------------------------------------------------------------------

// The program's own page per language (the program object's ProgWebsite*).
struct TProgWebsites {
  std::string EN, DE, ES, FR;
};

// Link kinds of GetInfoLink.
enum TInfoLinkKind : int32_t {
  ilkDonation = 0,
  ilkProgramPage = 1,
  ilkHelp = 2,
  ilkFunctions = 3,
  ilkFAQ = 4,
  ilkIndividualSoftware = 5,
  ilkAdaption = 6,
  ilkPortal = 10,
};

// The address of a link kind in a language, without scheme; "" for a kind
// that has none.
std::string InfoLinkOf(int32_t AKind, int32_t ALanguage, const TProgWebsites& AWebsites);

// The referrer fragment: "&rf=" + lower-case program id + source letter(s)
// + "w" + the two-letter code of the language + the six-digit build date.
std::string WebLinkFragmentOf(std::string_view AProgID, std::string_view ASource, int32_t ALanguage,
                              std::string_view AVersionYYMMDD);

// The URL a menu item or link label opens for an address (often a caption
// "address - description"): "&" removed, cut before the first " - ",
// "https://" (plus "www." unless the address starts with "es." or "fr.")
// unless it already carries an http or https scheme, the fragment appended
// when the address names ASiteWord (any case) and holds no "#", and a bare
// host gets a "/" before the fragment.
std::string RewriteWebLink(std::string_view AAddress, std::string_view AFragment, std::string_view ASiteWord);

// ---------------------------------------------------------------------------
// Menu items
// ---------------------------------------------------------------------------

enum TProgMenuAction {
  pmaNone,            // separators and menus
  pmaSettingsWindow,  // open the settings window on the item's Tag
  pmaResetSettings,
  pmaLoadProfile,     // load the profile named by the item's caption
  pmaInfoPage,        // open the info window on the item's Tag
  pmaWebLink,         // open the address the item's caption starts with
};

struct TProgMenuItem {
  std::string Name;
  int32_t Tag = 0;
  TProgMenuAction Action = pmaNone;
  bool Separator = false;
  bool ShortcutF1 = false;
  std::string Caption;  // profile items only: the profile name; others are captioned by name
};

inline constexpr const char* kMenuSettings = "m_settings";
inline constexpr const char* kMenuSoftware = "m_software";
inline constexpr const char* kMenuInfo = "m_info";
inline constexpr const char* kProfileItemPrefix = "m_settings_profiles_";
inline constexpr int32_t kSoftwareProgramCount = 19;  // m_software0 .. m_software18
inline constexpr int32_t kInfoPageFirst = 5000;
inline constexpr int32_t kInfoPageLast = 5005;

// What the Settings menu depends on.
struct TSettingsMenuSwitches {
  std::vector<bool> CustomTabDividers;  // one per custom tab: a divider follows it
  bool TabCodePage = false;
  bool TabFileAssociations = false;
  bool TabContextMenu = false;
  bool TabProgramShortCut = false;
  bool TabAutoStart = false;
  bool TabLanguage = true;
  bool TabSaveSettings = true;
  bool ShowReset = true;
};

// The Settings menu's fixed items in order, dividers by the counter rule
// (no profile items).
std::vector<TProgMenuItem> SettingsMenuItems(const TSettingsMenuSwitches& ASwitches);
// The profile part at the end of the Settings menu: nothing without names,
// else "m_settings_profiles_divider" and one item per name.
std::vector<TProgMenuItem> ProfileMenuItems(const TStrArray& ANames);
std::vector<TProgMenuItem> SoftwareMenuItems();
std::vector<TProgMenuItem> InfoMenuItems();

// What captions depend on.
struct TProgMenuCaptionContext {
  int32_t Language = 0;
  TProgWebsites Websites;
  const TSettingsObj* Settings = nullptr;  // custom tab captions; none: ""
};
struct TProgMenuCaption {
  std::string Text;  // as shown, "&" not yet doubled
  bool Visible = true;
};
// The caption of a menu or item by its name (menus "m_settings",
// "m_software", "m_info" included) from the loaded text table; nothing for
// a name that is none of ours (profile items keep their names).
std::optional<TProgMenuCaption> ProgMenuCaption(std::string_view AName, const TProgMenuCaptionContext& AContext);

// A caption as Qt takes it so that every character shows literally: each
// "&" doubled.
std::string MenuCaptionLiteral(std::string_view ACaption);

}  // namespace tally
