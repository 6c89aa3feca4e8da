/*
 * Keeps the state behind two file filters and answers the per-file question from it. Extension
 * texts are parsed into normalised lists, and two hash tables plus two flags are derived from
 * those lists, so a lookup never scans text. The name filter follows the same plan: text and flags
 * go through one central setter, which derives the upper-cased copy and the compiled expression.
 * The derived state is valid only if each change to a list or text ends in RebuildTables or
 * SetFilter. Setters copy incoming views before changing members, because callers may pass a view
 * of the object's own strings.
 */
#include "search/QKLFileFilterObjects.h"

#include "search/QKLFileExtensions.h"
#include "search/QKLRegExprEngine.h"
#include "search/QKLRegExprW.h"

#include <algorithm>

namespace tally {

namespace {

// Trimmed, upper-cased, without "." and "*".
std::string NormaliseExtension(std::string_view part) {
  std::string upper = UTF8UpperCase(TrimView(part));
  // Erasing single bytes keeps UTF-8 intact, as "." and "*" are ASCII and never occur inside a
  // multi-byte character.
  upper.erase(std::remove_if(upper.begin(), upper.end(), [](char c) { return c == '.' || c == '*'; }),
              upper.end());
  return upper;
}

std::string Join(const TStrArray& items, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += separator;
    out += items[i];
  }
  return out;
}

// The name part of a bare name or path: no folder, no last extension.
std::string_view NamePart(std::string_view fileName) {
  // The folder goes first, so that a dot in a folder name is not taken for the extension:
  // "x.d/readme" gives "readme". Only the last extension is cut: "a/b.tar.gz" gives "b.tar".
  const size_t slash = fileName.rfind('/');
  if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
  const size_t dot = fileName.rfind('.');
  if (dot != std::string_view::npos) fileName = fileName.substr(0, dot);
  return fileName;
}

}  // namespace

std::string UpperCasePattern(std::string_view pattern) {
  std::string out;
  out.reserve(pattern.size());
  bool escaped = false;
  size_t pos = 0;
  while (pos < pattern.size()) {
    const size_t len = UTF8CharLen(pattern, pos);
    const std::string_view ch = pattern.substr(pos, len);
    // The flag covers exactly one character after a backslash, so an escaped backslash does not
    // protect what follows it: "\d\\d" becomes "\d\\D". A lone backslash at the end is copied as
    // it is.
    if (escaped) {
      out += ch;
      escaped = false;
    } else if (ch == "\\") {
      out += ch;
      escaped = true;
    } else {
      UTF8UpperCaseAppend(out, ch);
    }
    pos += len;
  }
  return out;
}

namespace {

// Modifier "i" of the engine.
constexpr int kModifierIgnoreCase = 1;

}  // namespace

// ---------------------------------------------------------------------------
// TFileExtensionFilterObj
// ---------------------------------------------------------------------------

TFileExtensionFilterObj::TFileExtensionFilterObj(std::string_view ACurrentFilterStr,
                                                 std::string_view AGeneralFilterStr) {
  SetDefaultFilterStrs(ACurrentFilterStr, AGeneralFilterStr);
}

void TFileExtensionFilterObj::SetDefaultFilterStrs(std::string_view ACurrent, std::string_view AGeneral) {
  // The defaults keep the raw texts, not the normalised lists; ReapplyFilterStrs parses them
  // again.
  defaultCurrent_ = ACurrent;
  defaultGeneral_ = AGeneral;
  SetFilterStrs(ACurrent, AGeneral);
}

void TFileExtensionFilterObj::SetFilterStrs(std::string_view ACurrent, std::string_view AGeneral) {
  // Copies first: the texts may be views into this object's own state.
  const std::string current(ACurrent);
  const std::string general(AGeneral);
  current_.clear();
  general_.clear();
  // The general list must be complete before the current text is parsed, since ParseExtensions
  // checks current entries against general_.
  ParseExtensions(general, true);
  ParseExtensions(current, false);
  RebuildTables();
}

void TFileExtensionFilterObj::SetCurrentFilterStr(std::string_view AText) {
  const std::string text(AText);
  current_.clear();
  ParseExtensions(text, false);
  RebuildTables();
}

void TFileExtensionFilterObj::AddCurrentExtensions(std::string_view AText, std::string_view ADelimiter,
                                                   bool AClearFirst) {
  // The parts are split off before the list is cleared. An empty text with AClearFirst leaves the
  // current list empty, and lookups then fall back to the general list.
  const TStrArray parts = SplitText(ADelimiter, AText);
  if (AClearFirst) current_.clear();
  for (const std::string& part : parts) {
    std::string ext = NormaliseExtension(part);
    if (!ext.empty()) current_.push_back(std::move(ext));
  }
  RebuildTables();
}

void TFileExtensionFilterObj::ReapplyFilterStrs() { SetFilterStrs(defaultCurrent_, defaultGeneral_); }

void TFileExtensionFilterObj::Assign(const TFileExtensionFilterObj& ASource) {
  // Both texts are fresh strings, so assigning an object to itself works too.
  SetFilterStrs(ASource.GetCurrentExtensionsText(","), ASource.GetGeneralExtensionsText(","));
}

bool TFileExtensionFilterObj::IsAllowed(std::string_view AExt, bool AGeneral) const {
  if (allowAll_) return true;
  if (!AGeneral) return currentTable_.Contains(AExt);
  // Reached with only a current list set: without a general list there is no general restriction.
  // With general JPG, PNG and current JPG, PNG passes when AGeneral is true and fails when it is
  // false.
  if (general_.empty()) return true;
  return generalTable_.Contains(AExt);
}

std::string TFileExtensionFilterObj::GetCurrentExtensionsText(std::string_view ASeparator) const {
  return Join(current_, ASeparator);
}

std::string TFileExtensionFilterObj::GetGeneralExtensionsText(std::string_view ASeparator) const {
  return Join(general_, ASeparator);
}

std::string TFileExtensionFilterObj::GetDialogFilter() const {
  TStrArray entries;
  for (const TFileExtensionFileTypeRec& group : GroupExtensionsByFileType(general_)) {
    const std::string* caption = &strFiles_;
    switch (group.FileType) {
      case kFileTypeGroupText: caption = &strTextFiles_; break;
      case kFileTypeGroupImage: caption = &strImages_; break;
      case kFileTypeGroupDocument: caption = &strDocuments_; break;
      case kFileTypeGroupFont: caption = &strFonts_; break;
      default: break;  // audio, video, web pages and others: "Files"
    }
    entries.push_back(MakeGroupFilterEntry(*caption, group.Extensions));
  }
  // allowAll_ implies an empty general list, so this entry serves the case where there are no
  // extensions to group.
  if (allowAll_) entries.push_back(strAllFiles_ + "|*.*");
  return Join(entries, "|");
}

void TFileExtensionFilterObj::ParseExtensions(std::string_view AText, bool AGeneral) {
  const std::string_view text = TrimView(AText);
  if (text.empty()) return;
  TStrArray parts;
  SplitByCharSet(parts, TCharSet(",;"), text, false);
  for (const std::string& part : parts) {
    std::string ext = NormaliseExtension(part);
    if (ext.empty()) continue;
    if (AGeneral) {
      general_.push_back(std::move(ext));
    } else if (general_.empty() || std::find(general_.begin(), general_.end(), ext) != general_.end()) {
      // With general "jpg;png", the current text "*.PNG,gif" leaves only PNG here; GIF is dropped
      // without notice.
      current_.push_back(std::move(ext));
    }
  }
}

// Must run after every change to current_ or general_, because IsAllowed reads only the tables and
// flags for its main answers. The stored value 1 has no meaning; only the presence of a key is
// tested.
void TFileExtensionFilterObj::RebuildTables() {
  currentTable_.Clear();
  generalTable_.Clear();
  // An empty current list means "no narrower choice", so the general entries stand in for it. This
  // also happens when all current entries were dropped in parsing.
  const TStrArray& currentSource = current_.empty() ? general_ : current_;
  for (const std::string& ext : currentSource) currentTable_.Put(ext, 1);
  for (const std::string& ext : general_) generalTable_.Put(ext, 1);
  allowAll_ = current_.empty() && general_.empty();
  containsGeneral_ = !general_.empty();
}

// ---------------------------------------------------------------------------
// TFileNameFilterObj
// ---------------------------------------------------------------------------

TFileNameFilterObj::TFileNameFilterObj(std::string_view AFilterStr, bool AIsRegex, bool AMatchCase) {
  SetDefaultFilter(AFilterStr, AIsRegex, AMatchCase);
}

// Defined here, where TRegExprW is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
TFileNameFilterObj::~TFileNameFilterObj() = default;

void TFileNameFilterObj::SetFilter(std::string_view AText, bool AIsRegex, bool AMatchCase) {
  const std::string text(AText);  // AText may view filterStr_ itself
  if (!text.empty()) {
    allowAll_ = false;
    filterStr_ = text;
    filterStrUpper_ = UTF8UpperCase(text);
  } else {
    allowAll_ = true;
    filterStr_.clear();
    filterStrUpper_.clear();
  }
  // Both flags are set before compiling: CompileRegEx reads matchCase_ and may switch isRegex_ off
  // again.
  isRegex_ = AIsRegex;
  matchCase_ = AMatchCase;
  if (isRegex_ && !filterStr_.empty())
    CompileRegEx();
  else
    regEx_.reset();
}

void TFileNameFilterObj::SetDefaultFilter(std::string_view AText, bool AIsRegex, bool AMatchCase) {
  // SetFilter may overwrite the string that AText views, and the text is still needed afterwards
  // as the default.
  const std::string text(AText);
  SetFilter(text, AIsRegex, AMatchCase);
  defaultFilterStr_ = text;
  // Stores the requested flag, not isRegex_, so ReapplyFilter tries to compile again even if the
  // expression failed this time.
  defaultIsRegex_ = AIsRegex;
}

void TFileNameFilterObj::ReapplyFilter() {
  const std::string text = defaultFilterStr_;
  SetFilter(text, defaultIsRegex_, matchCase_);
}

void TFileNameFilterObj::Assign(const TFileNameFilterObj& ASource) {
  if (&ASource == this) return;
  SetFilter(ASource.filterStr_, ASource.isRegex_, ASource.matchCase_);
}

void TFileNameFilterObj::CompileRegEx() {
  // The old engine is dropped first, so a failed compile cannot leave an expression for an earlier
  // text in use.
  regEx_.reset();
  const std::string pattern = matchCase_ ? filterStr_ : UpperCasePattern(filterStr_);
  auto engine = std::make_unique<TRegExprW>();
  engine->SetModifier(kModifierIgnoreCase, !matchCase_);
  engine->SetExpression(std::string_view(pattern));
  engine->Compile();
  if (engine->IsValid()) {
    regEx_ = std::move(engine);
  } else {
    isRegex_ = false;  // works on as a substring filter for the same text
  }
}

bool TFileNameFilterObj::Matches(std::string_view AFileName) const {
  if (allowAll_) return true;
  const std::string_view name = NamePart(AFileName);
  // An empty name part is refused here because the filter text is not empty at this point and
  // cannot occur in it.
  if (!isRegex_ || !regEx_) {
    if (name.empty()) return false;
    if (matchCase_) return name.find(filterStr_) != std::string_view::npos;
    return UTF8UpperCase(name).find(filterStrUpper_) != std::string::npos;
  }
  const std::u16string subject = RegExprUtf8ToUtf16(matchCase_ ? std::string(name) : UTF8UpperCase(name));
  // Only a match at the first position can cover the whole name.
  if (!regEx_->ExecAnchored(std::u16string_view(subject))) return false;
  // Both lengths count UTF-16 units, not UTF-8 bytes, hence the comparison with subject and not
  // with name. The pattern "ab" on the name "abc" matches 2 of 3 units and fails.
  return regEx_->MatchLen(0) == static_cast<int>(subject.size());
}

void TFileNameFilterObj::StartPass() {
  if (regEx_) regEx_->StartPass();
}

bool TFileNameFilterObj::RegExPassBudgetExhausted() const { return regEx_ && regEx_->PassBudgetExhausted(); }

}  // namespace tally
