// The folder dialog's captions from the text table.
#include "search/QKLDirSelectDialogSpr.h"

#include "lang/SprResGlobal.h"

namespace tally {

namespace {

// Row numbers in the text table, handed to Text() as they stand. They tie this file to the table's
// numbering, so renumbering the table means changing them here too.
constexpr int32_t kTextAddFilesFromFolder = 439;
constexpr int32_t kTextSelectDirectory = 429;
constexpr int32_t kTextSearchSubfolders = 259;
constexpr int32_t kTextOk = 146;
constexpr int32_t kTextCancel = 154;
constexpr int32_t kTextFilter = 72;
constexpr int32_t kTextName = 190;
constexpr int32_t kTextInterpretAsRegex = 86;
constexpr int32_t kTextExtension = 245;
constexpr int32_t kTextMultipleTerms = 74;
constexpr int32_t kTextOptions = 19;
constexpr int32_t kTextIncludeHidden = 283;
constexpr int32_t kTextFormat = 241;
constexpr int32_t kTextMatchCase = 83;
constexpr int32_t kTextOnlyTextFiles = 481;

}  // namespace

// The base constructor has already stored the dialog form when this body runs, so SetLanguage can
// pick the matching title. A dialog that outlives a language change keeps its old captions until
// SetLanguage is called again.
TDirSelectDialogSpr::TDirSelectDialogSpr(bool AFileSearchDialog) : TDirSelectDialog(AFileSearchDialog) {
  SetLanguage();
}

void TDirSelectDialogSpr::SetLanguage() {
  // Leaving early keeps the base class's defaults: English words for most captions, empty strings
  // for the window title and the filter hint.
  if (LanguageTextCount() == 0) return;
  // The title alone depends on the form: text 439 for the file search, 429 for the plain folder
  // choice.
  SetStrCaption(Text(FileSearchDialog() ? kTextAddFilesFromFolder : kTextSelectDirectory));
  SetStrSearchSubDirs(Text(kTextSearchSubfolders));
  SetStrOk(Text(kTextOk));
  SetStrCancel(Text(kTextCancel));
  SetStrFilter(Text(kTextFilter));
  SetStrName(Text(kTextName));
  SetStrInterpretAsRegex(Text(kTextInterpretAsRegex));
  SetStrExtension(Text(kTextExtension));
  SetStrFilterDesMultiCommaSemicolon(Text(kTextMultipleTerms));
  SetStrOptionen(Text(kTextOptions));
  SetStrIncludeHiddenFilesAndFolders(Text(kTextIncludeHidden));
  SetStrFormat(Text(kTextFormat));
  SetStrMatchCase(Text(kTextMatchCase));
  SetStrOnlyTextFiles(Text(kTextOnlyTextFiles));
}

}  // namespace tally
