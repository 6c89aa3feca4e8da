/*
 * Supplies the content of the Settings, profile, Software and Info menus as plain data, without
 * creating a widget. One group of functions lists the items with name, tag and action;
 * ProgMenuCaption turns an item's name into its caption in the current language. The names tie the
 * two together, so a number or spelling changed in a list has to change in ProgMenuCaption too.
 * Captions of links begin with the address, then " - " and a text, and RewriteWebLink cuts that
 * text off again to get an address that can be opened.
 */
#include "app/QKLProgMenus.h"

#include "core/QKLBasic.h"
#include "lang/SprConsts.h"
#include "lang/SprResGlobal.h"

#include <iterator>

namespace tally {

namespace {

// Text ids of the captions.
constexpr int32_t kTextSettings = 11;
constexpr int32_t kTextStorageFormat = 181;
constexpr int32_t kTextTextFiles = 480;
constexpr int32_t kTextSystemIntegration = 620;
constexpr int32_t kTextFileFolderAssociations = 622;
constexpr int32_t kTextFileAssociations = 623;
constexpr int32_t kTextSoftware = 659;
constexpr int32_t kTextInfoAndHelp = 660;
constexpr int32_t kTextLanguageSettings = 663;
constexpr int32_t kTextSaveOrLoad = 671;
constexpr int32_t kTextResetSettings = 680;
constexpr int32_t kTextBriefDescriptions = 708;
constexpr int32_t kTextIndividualSolutions = 709;
constexpr int32_t kTextIndividualAdaption = 710;

// The maker's other programs. Every name, address and description here is a
// placeholder of this program's own.
constexpr TMakerProgram kPrograms[] = {
    {"TY", "Tallyscope", "tallyscope",
     {"Lists files and folders with their properties and saves the list",
      "Listet Dateien und Ordner mit ihren Eigenschaften auf und speichert die Liste",
      "Enumera archivos y carpetas con sus propiedades y guarda la lista",
      "Dresse la liste des fichiers et dossiers avec leurs propriétés"}},
    {"RN", "Quillmark Renamer", "renamer",
     {"Renames many files at once by rules", "Benennt viele Dateien auf einmal nach Regeln um",
      "Renombra muchos archivos a la vez según reglas", "Renomme de nombreux fichiers à la fois selon des règles"}},
    {"TC", "Quillmark Text Converter", "text-converter",
     {"Converts the encoding and line breaks of text files",
      "Wandelt Kodierung und Zeilenumbrüche von Textdateien um",
      "Convierte la codificación y los saltos de línea de archivos de texto",
      "Convertit l'encodage et les sauts de ligne des fichiers texte"}},
    {"IR", "Quillmark Image Resizer", "image-resizer",
     {"Resizes and converts many pictures at once", "Verkleinert und konvertiert viele Bilder auf einmal",
      "Redimensiona y convierte muchas imágenes a la vez", "Redimensionne et convertit de nombreuses images"}},
    {"DF", "Quillmark Duplicate Finder", "duplicate-finder",
     {"Finds files with the same content", "Findet Dateien mit gleichem Inhalt",
      "Encuentra archivos con el mismo contenido", "Trouve les fichiers au contenu identique"}},
    {"SR", "Quillmark Search and Replace", "search-replace",
     {"Searches and replaces text in many files", "Sucht und ersetzt Text in vielen Dateien",
      "Busca y reemplaza texto en muchos archivos", "Recherche et remplace du texte dans de nombreux fichiers"}},
    {"FS", "Quillmark Folder Sizes", "folder-sizes",
     {"Shows which folders take the most space", "Zeigt, welche Ordner den meisten Platz belegen",
      "Muestra qué carpetas ocupan más espacio", "Montre quels dossiers occupent le plus de place"}},
    {"CS", "Quillmark Checksum Tool", "checksum-tool",
     {"Computes and checks checksums of files", "Berechnet und prüft Prüfsummen von Dateien",
      "Calcula y comprueba sumas de verificación de archivos", "Calcule et vérifie les sommes de contrôle"}},
    {"TM", "Quillmark Tag Manager", "tag-manager",
     {"Edits the tags of music files", "Bearbeitet die Tags von Musikdateien",
      "Edita las etiquetas de archivos de música", "Modifie les étiquettes des fichiers musicaux"}},
    {"PM", "Quillmark PDF Merger", "pdf-merger",
     {"Joins and splits PDF documents", "Fügt PDF-Dokumente zusammen und teilt sie",
      "Une y divide documentos PDF", "Assemble et divise des documents PDF"}},
    {"CK", "Quillmark Clipboard Keeper", "clipboard-keeper",
     {"Keeps a history of the clipboard", "Speichert einen Verlauf der Zwischenablage",
      "Guarda un historial del portapapeles", "Conserve un historique du presse-papiers"}},
    {"SY", "Quillmark Folder Sync", "folder-sync",
     {"Keeps two folders in step", "Hält zwei Ordner auf dem gleichen Stand",
      "Mantiene dos carpetas sincronizadas", "Synchronise deux dossiers"}},
    {"WC", "Quillmark Word Counter", "word-counter",
     {"Counts words, lines and characters of documents", "Zählt Wörter, Zeilen und Zeichen von Dokumenten",
      "Cuenta palabras, líneas y caracteres de documentos", "Compte les mots, lignes et caractères"}},
    {"IM", "Quillmark Icon Maker", "icon-maker",
     {"Creates icons from pictures", "Erstellt Symbole aus Bildern", "Crea iconos a partir de imágenes",
      "Crée des icônes à partir d'images"}},
    {"SP", "Quillmark File Splitter", "file-splitter",
     {"Splits large files into parts and joins them again", "Teilt große Dateien und fügt sie wieder zusammen",
      "Divide archivos grandes en partes y los vuelve a unir", "Découpe de gros fichiers et les réassemble"}},
    {"CP", "Quillmark Color Picker", "color-picker",
     {"Picks colours from the screen", "Nimmt Farben vom Bildschirm auf", "Toma colores de la pantalla",
      "Capture des couleurs à l'écran"}},
    {"TS", "Quillmark Time Stamper", "time-stamper",
     {"Changes the dates of files and folders", "Ändert die Zeitstempel von Dateien und Ordnern",
      "Cambia las fechas de archivos y carpetas", "Modifie les dates des fichiers et dossiers"}},
    {"TX", "Quillmark Text Extractor", "text-extractor",
     {"Extracts the text of documents", "Extrahiert den Text aus Dokumenten", "Extrae el texto de documentos",
      "Extrait le texte des documents"}},
    {"UV", "Quillmark Unicode Viewer", "unicode-viewer",
     {"Shows every character of a text with its code", "Zeigt jedes Zeichen eines Textes mit seinem Code",
      "Muestra cada carácter de un texto con su código", "Affiche chaque caractère d'un texte avec son code"}},
};
// The item names m_software0 onwards are counted up to kSoftwareProgramCount and the same number
// indexes this table. With 19 entries the numbers 0 to 18 are programs; the fixed items of the
// menu start at 19, so another entry also means renumbering those in SoftwareMenuItems and
// ProgMenuCaption.
static_assert(std::size(kPrograms) == kSoftwareProgramCount);

constexpr std::string_view kThanks[] = {
    "The Quillmark Media translation team",
    "Everyone who reported a bug or suggested an improvement",
};

// The initialisers go by position and must keep the member order of TMakerCatalogue. The site
// prefixes end in a slash because MakerPageAddress appends the page name without adding one.
constexpr TMakerCatalogue kCatalogue{
    "quillmark",
    "Quillmark Media",
    {"quillmark.example/en/", "quillmark.example/de/", "es.quillmark.example/", "fr.quillmark.example/"},
    "donate",
    "custom-software",
    "software-adaption",
    "terms",
    "contact",
    "software",
    "askboard.example/makers/qm",
    "askboard.example/de/makers/qm",
    kPrograms,
    kThanks,
};

// substr stops at the end of AText, so a text shorter than the prefix compares unequal instead of
// failing. An empty prefix matches every text, which callers have to rule out where it matters.
bool StartsWithText(std::string_view AText, std::string_view APrefix) {
  return AText.substr(0, APrefix.size()) == APrefix;
}

// Returns a reference into AWebsites, so the result must not outlive it. Languages other than
// German, Spanish and French get the English address.
const std::string& WebsiteOf(const TProgWebsites& AWebsites, int32_t ALanguage) {
  switch (FixedTextLanguageOf(ALanguage)) {
    case ftlGerman: return AWebsites.DE;
    case ftlSpanish: return AWebsites.ES;
    case ftlFrench: return AWebsites.FR;
    default: return AWebsites.EN;
  }
}

// Caption of a link item: link kind + " - " + text.
std::string LinkCaption(int32_t AKind, int32_t ATextId, const TProgMenuCaptionContext& AContext) {
  // The address has to come first: a click passes on the whole caption, and RewriteWebLink keeps
  // what stands before the first " - ".
  return InfoLinkOf(AKind, AContext.Language, AContext.Websites) + " - " + Text(ATextId);
}

// "prefix" + a decimal number that covers the whole rest; -1 otherwise.
int32_t IndexAfter(std::string_view AName, std::string_view APrefix) {
  // At most four digits are accepted, so the value stays within 9999 and cannot overflow.
  // "m_software21" after "m_software" gives 21; "m_software" alone gives -1, and so does
  // "m_settings_tab2_divider" after "m_settings_tab", because of its letters.
  if (!StartsWithText(AName, APrefix) || AName.size() == APrefix.size() || AName.size() > APrefix.size() + 4)
    return -1;
  int32_t value = 0;
  for (char c : AName.substr(APrefix.size())) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Caption stays empty, which tells the menu builder that the text is to be looked up by name
// later. ProfileMenuItems fills it in afterwards.
TProgMenuItem Item(std::string AName, int32_t ATag, TProgMenuAction AAction) {
  TProgMenuItem item;
  item.Name = std::move(AName);
  item.Tag = ATag;
  item.Action = AAction;
  return item;
}

// Dividers get a name as well, so that they can be found again, as the one above the profiles must
// be when the profiles are rebuilt.
TProgMenuItem Divider(std::string AName) {
  TProgMenuItem item;
  item.Name = std::move(AName);
  item.Separator = true;
  return item;
}

}  // namespace

// Reduces the program's language numbers to the four languages of the fixed texts; a number
// without a case here falls back to English.
TFixedTextLanguage FixedTextLanguageOf(int32_t ALanguage) {
  switch (ALanguage) {
    case kLanguageNumberDE: return ftlGerman;
    case kLanguageNumberES: return ftlSpanish;
    case kLanguageNumberFR: return ftlFrench;
    default: return ftlEnglish;
  }
}

const TMakerCatalogue& MakerCatalogue() { return kCatalogue; }

// Upper and lower case count as equal. The result points into the constant table, so it stays
// valid and must not be freed; an unknown id gives null.
const TMakerProgram* MakerProgramById(std::string_view AId) {
  for (const TMakerProgram& program : kPrograms)
    if (UTF8UpperCase(program.Id) == UTF8UpperCase(AId)) return &program;
  return nullptr;
}

// Joins prefix and page name as they are: "site/en/" and "donate" give "site/en/donate". There is
// no scheme yet; RewriteWebLink adds it.
std::string MakerPageAddress(std::string_view ASlug, int32_t ALanguage) {
  return std::string(PickFixedText(kCatalogue.SitePrefix, ALanguage)) + std::string(ASlug);
}

// Builds the address for a link kind, without a scheme. Help, functions and FAQ pages are the
// program's own page plus a suffix, so a page "site/app" has its German help at "site/app-hilfe".
// An unknown kind gives an empty string.
std::string InfoLinkOf(int32_t AKind, int32_t ALanguage, const TProgWebsites& AWebsites) {
  const TFixedTextLanguage language = FixedTextLanguageOf(ALanguage);
  const std::string& page = WebsiteOf(AWebsites, ALanguage);
  switch (AKind) {
    case ilkDonation: return MakerPageAddress(kCatalogue.DonationSlug, ALanguage);
    case ilkProgramPage: return page;
    case ilkHelp: {
      // Indexed by the TFixedTextLanguage value, so the order must be that of the enum: English,
      // German, Spanish, French.
      static constexpr TFixedText kSuffix{"-help", "-hilfe", "-ayuda", "-aide"};
      return page + std::string(kSuffix[static_cast<size_t>(language)]);
    }
    case ilkFunctions: {
      static constexpr TFixedText kSuffix{"-functions", "-funktionen", "-funciones", "-fonctions"};
      return page + std::string(kSuffix[static_cast<size_t>(language)]);
    }
    // The suffix is the same in all languages; only the page before it differs.
    case ilkFAQ: return page + "-faq";
    case ilkIndividualSoftware: return MakerPageAddress(kCatalogue.IndividualSlug, ALanguage);
    case ilkAdaption: return MakerPageAddress(kCatalogue.AdaptionSlug, ALanguage);
    // The portal has two addresses only, so Spanish and French use the English one.
    case ilkPortal: return std::string(language == ftlGerman ? kCatalogue.PortalDE : kCatalogue.PortalEN);
    default: return {};
  }
}

// The parts are joined without separators: id "AB", source "m", language code "de" and version
// "123456" give "&rf=abmwde123456". RewriteWebLink appends the result unchanged, so the leading
// "&" belongs to it.
std::string WebLinkFragmentOf(std::string_view AProgID, std::string_view ASource, int32_t ALanguage,
                              std::string_view AVersionYYMMDD) {
  return "&rf=" + UTF8LowerCase(AProgID) + std::string(ASource) + "w" + LanguageNumberToISO(ALanguage, false) +
         std::string(AVersionYYMMDD);
}

// Turns a caption or a plain address into one that can be opened. The order matters: the
// description is cut off before the site word is searched, so that a word in the description
// cannot bring in the fragment, and the scheme is added before the host is looked for.
std::string RewriteWebLink(std::string_view AAddress, std::string_view AFragment, std::string_view ASiteWord) {
  std::string url;
  url.reserve(AAddress.size() + AFragment.size() + 12);
  // Every "&" of the address itself is dropped, before the fragment brings in its own.
  for (char c : AAddress)
    if (c != '&') url += c;
  // "maker/tool - Lists files" becomes "maker/tool". A hyphen without spaces around it, as in a
  // page name, is left alone.
  if (const size_t cut = url.find(" - "); cut != std::string::npos) url.resize(cut);
  const bool hasScheme = StartsWithText(url, "https://") || StartsWithText(url, "http://");
  if (!hasScheme) {
    const bool regional = StartsWithText(url, "es.") || StartsWithText(url, "fr.");
    url.insert(0, regional ? "https://" : "https://www.");
  }
  // The fragment goes only to addresses that contain the site word, in upper or lower case. An
  // address with a "#" is left as it is, since text added at its end would become part of the
  // anchor.
  if (!ASiteWord.empty() && !AFragment.empty() && url.find('#') == std::string::npos &&
      UTF8UpperCase(url).find(UTF8UpperCase(ASiteWord)) != std::string::npos) {
    // A bare host gets a slash before the fragment.
    const size_t hostStart = url.find("://") + 3;
    // By now the address has a scheme in any case, so the search for "://" has found one and
    // hostStart is the first character of the host.
    if (url.find('/', hostStart) == std::string::npos) url += '/';
    url += AFragment;
  }
  url = ReplaceAll(url, ".de&", ".de/&");
  url = ReplaceAll(url, ".com&", ".com/&");
  return url;
}

// The tag is what the settings window is opened with: the index for a custom tab, a number from
// 7000 to 7003 for the built-in ones. Dividers 1 to 3 are added only when count shows that
// something stands above them. With code page, language and save switched on the result is code
// page, divider1, language, divider3, save; divider2 is left out because count is still 0 after
// divider1.
std::vector<TProgMenuItem> SettingsMenuItems(const TSettingsMenuSwitches& ASwitches) {
  std::vector<TProgMenuItem> items;
  // The counter of items since the last divider.
  int32_t count = 0;
  for (size_t i = 0; i < ASwitches.CustomTabDividers.size(); ++i) {
    const std::string name = "m_settings_tab" + std::to_string(i);
    items.push_back(Item(name, static_cast<int32_t>(i), pmaSettingsWindow));
    ++count;
    if (ASwitches.CustomTabDividers[i]) {
      items.push_back(Divider(name + "_divider"));
      ++count;
    }
  }
  if (ASwitches.TabCodePage) {
    items.push_back(Item("m_settings_codepage", 7000, pmaSettingsWindow));
    ++count;
  }
  // Dividers 1 and 2 set off the language item, so without it the groups run together and count
  // simply goes on.
  if (count > 0 && ASwitches.TabLanguage) {
    items.push_back(Divider("m_settings_divider1"));
    count = 0;
  }
  // One item serves all four switches, because they lead to the same page.
  if (ASwitches.TabFileAssociations || ASwitches.TabAutoStart || ASwitches.TabContextMenu ||
      ASwitches.TabProgramShortCut) {
    items.push_back(Item("m_settings_systemintegeration", 7003, pmaSettingsWindow));
    ++count;
  }
  // Opens the same page as the item above under another caption. The name decides about folders
  // being mentioned, since the caption is found by name. No counting is needed here: this switch
  // has already added the item above, so count is not 0.
  if (ASwitches.TabFileAssociations)
    items.push_back(Item(ASwitches.TabContextMenu ? "m_settings_filefolderassociations" : "m_settings_fileassociations",
                         7003, pmaSettingsWindow));
  if (count > 0 && ASwitches.TabLanguage) {
    items.push_back(Divider("m_settings_divider2"));
    count = 0;
  }
  if (ASwitches.TabLanguage) {
    items.push_back(Item("m_settings_language", 7001, pmaSettingsWindow));
    ++count;
  }
  // Reset and save form the last group. Nothing after it asks for count, so it is not set back.
  if (count > 0 && (ASwitches.TabSaveSettings || ASwitches.ShowReset)) items.push_back(Divider("m_settings_divider3"));
  if (ASwitches.ShowReset) items.push_back(Item("m_settings_reset", 0, pmaResetSettings));
  if (ASwitches.TabSaveSettings) items.push_back(Item("m_settings_save", 7002, pmaSettingsWindow));
  return items;
}

// No profiles means no divider either. A profile's name is both the text of its item and the
// argument for loading it, so it is stored unchanged; its position serves only to make the item
// name unique.
std::vector<TProgMenuItem> ProfileMenuItems(const TStrArray& ANames) {
  std::vector<TProgMenuItem> items;
  if (ANames.empty()) return items;
  // The divider takes the prefix of the profile items, so that a rebuild removes it along with
  // them.
  items.push_back(Divider(std::string(kProfileItemPrefix) + "divider"));
  for (size_t i = 0; i < ANames.size(); ++i) {
    TProgMenuItem item = Item(kProfileItemPrefix + std::to_string(i), 0, pmaLoadProfile);
    item.Caption = ANames[i];
    items.push_back(std::move(item));
  }
  return items;
}

// The numbers are fixed by ProgMenuCaption: 0 to 18 programs, 19 an info page, 20 the divider, 21
// and 22 links. Tag is 0 for the links because their target comes from the caption.
std::vector<TProgMenuItem> SoftwareMenuItems() {
  std::vector<TProgMenuItem> items;
  for (int32_t i = 0; i < kSoftwareProgramCount; ++i)
    items.push_back(Item("m_software" + std::to_string(i), 0, pmaWebLink));
  items.push_back(Item("m_software19", 5002, pmaInfoPage));
  items.push_back(Divider("m_software20"));
  items.push_back(Item("m_software21", 0, pmaWebLink));
  items.push_back(Item("m_software22", 0, pmaWebLink));
  return items;
}

std::vector<TProgMenuItem> InfoMenuItems() {
  std::vector<TProgMenuItem> items;
  // The name counts from 0 while the tag keeps the page number, so the first page is m_info0 with
  // tag kInfoPageFirst.
  for (int32_t page = kInfoPageFirst; page <= kInfoPageLast; ++page)
    items.push_back(Item("m_info" + std::to_string(page - kInfoPageFirst), page, pmaInfoPage));
  // F1 opens the first info page. front() relies on the loop above having added at least one.
  items.front().ShortcutF1 = true;
  items.push_back(Divider("m_info6"));
  // These seven numbers match the seven entries of kLinkItems in ProgMenuCaption, in the same
  // order.
  for (int32_t i = 7; i <= 13; ++i) items.push_back(Item("m_info" + std::to_string(i), 0, pmaWebLink));
  return items;
}

// Finds the caption for a menu or item name. No value means that the name has no caption here and
// the caller should leave the present text alone; that differs from an empty caption, which would
// be shown. The Text calls take no language, so the language in AContext affects only the
// addresses and the program descriptions.
std::optional<TProgMenuCaption> ProgMenuCaption(std::string_view AName, const TProgMenuCaptionContext& AContext) {
  const auto text = [](int32_t AId) { return std::optional<TProgMenuCaption>(TProgMenuCaption{Text(AId), true}); };
  const auto plain = [](std::string AText) {
    return std::optional<TProgMenuCaption>(TProgMenuCaption{std::move(AText), true});
  };
  // Profile items carry names chosen by the user, which must survive a change of language.
  if (StartsWithText(AName, kProfileItemPrefix)) return std::nullopt;
  // Catches the dividers after custom tabs, such as "m_settings_tab0_divider". The suffix has 8
  // characters, and something must stand before it. The numbered dividers end in a digit and are
  // tested further down.
  if (AName.size() > 8 && AName.substr(AName.size() - 8) == "_divider") return plain("-");

  // Settings menu.
  if (AName == kMenuSettings) return text(kTextSettings);
  // Without a settings object the caption is empty rather than missing.
  if (const int32_t tab = IndexAfter(AName, "m_settings_tab"); tab >= 0)
    return plain(AContext.Settings ? AContext.Settings->GetCustomTabCaption(tab) : std::string());
  if (AName == "m_settings_codepage") return plain(Text(kTextStorageFormat) + " " + Text(kTextTextFiles));
  if (AName == "m_settings_divider1" || AName == "m_settings_divider2" || AName == "m_settings_divider3")
    return plain("-");
  if (AName == "m_settings_systemintegeration") return text(kTextSystemIntegration);
  if (AName == "m_settings_filefolderassociations") return text(kTextFileFolderAssociations);
  if (AName == "m_settings_fileassociations") return text(kTextFileAssociations);
  if (AName == "m_settings_language") return text(kTextLanguageSettings);
  if (AName == "m_settings_reset") return text(kTextResetSettings);
  if (AName == "m_settings_save") return plain(Text(kTextSaveOrLoad) + "...");

  // Software menu.
  if (AName == kMenuSoftware) return text(kTextSoftware);
  // The menu's own name has no digits and was answered just above, so only its items get this far:
  // "m_software2" gives 2 and with it the third program of the table.
  if (const int32_t i = IndexAfter(AName, kMenuSoftware); i >= 0) {
    if (i < kSoftwareProgramCount) {
      const TMakerProgram& program = kPrograms[i];
      TProgMenuCaption caption;
      caption.Text = MakerPageAddress(program.Slug, AContext.Language) + " - " +
                     std::string(PickFixedText(program.Description, AContext.Language));
      // The line of this program itself is hidden.
      const std::string own = InfoLinkOf(ilkProgramPage, AContext.Language, AContext.Websites);
      // The own address is compared with the start of the caption, where the program's address
      // stands. The empty test comes first because an empty address is a prefix of every caption
      // and would hide all programs.
      caption.Visible = own.empty() || !StartsWithText(caption.Text, own);
      return caption;
    }
    switch (i) {
      case 19: return text(kTextBriefDescriptions);
      case 20: return plain("-");
      case 21: return plain(LinkCaption(ilkIndividualSoftware, kTextIndividualSolutions, AContext));
      case 22: return plain(LinkCaption(ilkAdaption, kTextIndividualAdaption, AContext));
      default: return std::nullopt;
    }
  }

  // Info menu.
  if (AName == kMenuInfo) return text(kTextInfoAndHelp);
  if (const int32_t i = IndexAfter(AName, kMenuInfo); i >= 0) {
    // Indexed by the item number, 0 to 5 for the info pages.
    static constexpr int32_t kPageItemTexts[] = {686, 687, 689, 691, 692, 693};
    static constexpr std::pair<int32_t, int32_t> kLinkItems[] = {
        {ilkProgramPage, 700}, {ilkHelp, 701}, {ilkFunctions, 702}, {ilkFAQ, 703},
        {ilkPortal, 705},      {ilkDonation, 706}, {ilkAdaption, 707}};
    if (i < 6) return text(kPageItemTexts[i]);
    if (i == 6) return plain("-");
    // Number 6 is the divider, so the links start at 7: "m_info9" takes entry 2, the functions
    // page with text 702, and "m_info13" the last entry, 6.
    if (i <= 13) return plain(LinkCaption(kLinkItems[i - 7].first, kLinkItems[i - 7].second, AContext));
    return std::nullopt;
  }
  return std::nullopt;
}

// Qt takes a single "&" in a menu text as the mark of a shortcut letter and does not show it.
// Doubled it appears as written: "A&B" becomes "A&&B" and is shown as "A&B". To be applied once,
// when the text is set, not to text passed on as an address.
std::string MenuCaptionLiteral(std::string_view ACaption) { return ReplaceAll(ACaption, "&", "&&"); }

}  // namespace tally
