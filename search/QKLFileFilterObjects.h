#pragma once
// The two filters that decide which files a folder search or an add
// operation keeps.
//
// TFileExtensionFilterObj holds the allowed extensions in two lists: a
// general list (what the program offers at all) and a current list (what the
// user chose, always inside a non-empty general list). Both are kept
// normalised: upper case, no "." and no "*", never empty entries. Lookups go
// through hash tables, one test per file. With both lists empty every
// extension, the empty one included, is allowed. The object also renders its
// lists as texts for settings and dialogs and builds an open-file dialog
// filter from the general list.
//
// TFileNameFilterObj tests the name part of a file (without folder and
// without the last extension) against a text: as a substring, or as a
// regular expression whose first match must cover the whole name; with or
// without letter case. An expression that does not compile quietly turns the
// filter into a substring filter for the same text (FilterStrIsRegex() then
// reads false); nothing is reported in words and nothing throws.
//
// Neither object locks; a search works on its own copies (Assign).

#include "core/QKLBasic.h"
#include "core/QKLHashTables.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tally {

class TRegExprW;

// Upper-cases a regular expression for a case-free match of an upper-cased
// subject, but leaves the character after an unescaped backslash alone:
// "\d" must stay a digit class and "\w" a word class, where "\D" and "\W"
// would mean the opposite. The name filter and the file list's quick filter
// share this rule.
std::string UpperCasePattern(std::string_view pattern);

class TFileExtensionFilterObj {
 public:
  // Buckets of each lookup table; the lists are short (a few dozen entries).
  static constexpr int64_t kTableBuckets = 117;

  // Both texts are parsed as by SetDefaultFilterStrs; the file list and the
  // finder pass two empty texts, so a new filter allows everything.
  explicit TFileExtensionFilterObj(std::string_view ACurrentFilterStr = "",
                                   std::string_view AGeneralFilterStr = "");
  TFileExtensionFilterObj(const TFileExtensionFilterObj&) = delete;
  TFileExtensionFilterObj& operator=(const TFileExtensionFilterObj&) = delete;

  // True while both lists are empty: every extension is allowed. Read-only:
  // it always follows the lists.
  bool AllowAllExtensions() const { return allowAll_; }
  // True while the general list is not empty.
  bool ContainsGeneralAllowedExtensions() const { return containsGeneral_; }

  // The normalised lists in the order they were given; empty when unset.
  // Duplicates are kept.
  const TStrArray& CurrentExtensions() const { return current_; }
  const TStrArray& GeneralExtensions() const { return general_; }

  // The texts given at construction or to SetDefaultFilterStrs.
  const std::string& DefaultCurrentFilterStr() const { return defaultCurrent_; }
  const std::string& DefaultGeneralFilterStr() const { return defaultGeneral_; }

  // Stores both texts as defaults, then applies them (SetFilterStrs).
  void SetDefaultFilterStrs(std::string_view ACurrent, std::string_view AGeneral);

  // Replaces both lists: AGeneral is parsed first, then ACurrent, whose
  // entries are dropped unless the new general list is empty or holds them.
  // Parsing: trim, split at "," and ";", trim each part, upper-case it, remove
  // every "." and "*" ("*.jpg" and ".JPG" give JPG, "tar.gz" gives TARGZ),
  // drop empty parts.
  void SetFilterStrs(std::string_view ACurrent, std::string_view AGeneral);

  // Replaces the current list only; the general list is kept and checked.
  void SetCurrentFilterStr(std::string_view AText);

  // Appends the parts of AText split at ADelimiter (normalised like parsed
  // entries, empty ones dropped) to the current list, emptying it first with
  // AClearFirst. No check against the general list (the command line's batch
  // keys pass "-" as delimiter).
  void AddCurrentExtensions(std::string_view AText, std::string_view ADelimiter, bool AClearFirst);

  // SetFilterStrs with the two default texts (reset to defaults).
  void ReapplyFilterStrs();

  // Copies both lists from ASource; defaults and captions stay as they are.
  void Assign(const TFileExtensionFilterObj& ASource);

  // Whether the extension is allowed. AExt must already be upper case and
  // without a dot: the test is exact. True when AllowAllExtensions();
  // otherwise, with AGeneral false, whether the current list holds AExt (the
  // general list when the current one is empty); with AGeneral true, true for
  // an empty general list, else whether the general list holds AExt.
  bool IsAllowed(std::string_view AExt, bool AGeneral) const;

  // The list's entries joined with the separator; "" for an empty list. The
  // file list stores the current list with ",".
  std::string GetCurrentExtensionsText(std::string_view ASeparator) const;
  std::string GetGeneralExtensionsText(std::string_view ASeparator) const;

  // The filter text of an open-file dialog: one entry per file-type group of
  // the general list ("Images (*.jpg;*.png)|*.jpg;*.png"), joined with "|",
  // then StrAllFiles() + "|*.*" when everything is allowed. "" when only a
  // current list is set. Groups without a caption of their own (audio, video,
  // web pages) take the caption StrFiles().
  std::string GetDialogFilter() const;

  // Captions of the dialog filter; English by default, replaced by the
  // language binding.
  const std::string& StrAllFiles() const { return strAllFiles_; }
  void SetStrAllFiles(std::string_view AText) { strAllFiles_ = AText; }
  const std::string& StrDocuments() const { return strDocuments_; }
  void SetStrDocuments(std::string_view AText) { strDocuments_ = AText; }
  const std::string& StrFiles() const { return strFiles_; }
  void SetStrFiles(std::string_view AText) { strFiles_ = AText; }
  const std::string& StrFonts() const { return strFonts_; }
  void SetStrFonts(std::string_view AText) { strFonts_ = AText; }
  const std::string& StrImages() const { return strImages_; }
  void SetStrImages(std::string_view AText) { strImages_ = AText; }
  const std::string& StrTextFiles() const { return strTextFiles_; }
  void SetStrTextFiles(std::string_view AText) { strTextFiles_ = AText; }

 private:
  void ParseExtensions(std::string_view AText, bool AGeneral);
  void RebuildTables();

  bool allowAll_ = true;
  bool containsGeneral_ = false;
  TStrArray current_;
  TStrArray general_;
  TStrIntHashTable currentTable_{kTableBuckets};
  TStrIntHashTable generalTable_{kTableBuckets};
  std::string defaultCurrent_;
  std::string defaultGeneral_;
  std::string strAllFiles_ = "All Files";
  std::string strDocuments_ = "Documents";
  std::string strFiles_ = "Files";
  std::string strFonts_ = "Fonts";
  std::string strImages_ = "Images";
  std::string strTextFiles_ = "Text Files";
};

class TFileNameFilterObj {
 public:
  // SetDefaultFilter with the three values; the file list and the finder
  // pass an empty text, no regular expression and match case on (allows all).
  explicit TFileNameFilterObj(std::string_view AFilterStr = "", bool AIsRegex = false,
                              bool AMatchCase = true);
  ~TFileNameFilterObj();
  TFileNameFilterObj(const TFileNameFilterObj&) = delete;
  TFileNameFilterObj& operator=(const TFileNameFilterObj&) = delete;

  // True while the filter text is empty.
  bool AllowAllNames() const { return allowAll_; }
  // The filter text as given; "" when none.
  const std::string& FilterStr() const { return filterStr_; }
  // FilterStr() upper-cased.
  const std::string& FilterStrUpper() const { return filterStrUpper_; }
  // Whether the text is used as a regular expression: false again when the
  // expression did not compile.
  bool FilterStrIsRegex() const { return isRegex_; }
  bool FilterStrMatchCase() const { return matchCase_; }
  // The text and regex flag given at construction or to SetDefaultFilter.
  const std::string& DefaultFilterStr() const { return defaultFilterStr_; }
  bool DefaultFilterStrIsRegex() const { return defaultIsRegex_; }

  // Each setter applies the whole filter again through SetFilter with the
  // other two values unchanged, so the expression and the all-allowed flag
  // always follow the text.
  void SetFilterStr(std::string_view AText) { SetFilter(AText, isRegex_, matchCase_); }
  void SetFilterStrIsRegex(bool AIsRegex) { SetFilter(filterStr_, AIsRegex, matchCase_); }
  void SetFilterStrMatchCase(bool AMatchCase) { SetFilter(filterStr_, isRegex_, AMatchCase); }

  // Stores the text and the flags and compiles the expression when AIsRegex
  // is set and the text is not empty. With match case off the pattern is
  // upper-cased before compiling, except the character right after an
  // unescaped backslash ("\d" stays a digit class).
  void SetFilter(std::string_view AText, bool AIsRegex, bool AMatchCase);

  // SetFilter, then the text and regex flag become the defaults.
  void SetDefaultFilter(std::string_view AText, bool AIsRegex, bool AMatchCase);

  // SetFilter with the default text and regex flag and the current match-case
  // flag.
  void ReapplyFilter();

  // SetFilter with ASource's text and flags (a source whose expression did
  // not compile passes on a substring filter).
  void Assign(const TFileNameFilterObj& ASource);

  // Whether the name part of AFileName (a bare name or a full path; folder
  // and last extension removed, a name whose only dot is its first character
  // has an empty name part) passes. Substring mode: the text occurs in it
  // (both upper-cased without match case); an empty name part matches
  // nothing. Expression mode: the first (leftmost) match covers the whole
  // name part. Not safe to call from two threads on one object (the
  // expression keeps its match state).
  bool Matches(std::string_view AFileName) const;

  // Starts a pass over many names (one folder search): from now on the
  // expression's searches share a total step budget; once it is used up,
  // every further name of the pass fails and RegExPassBudgetExhausted()
  // reads true until the next StartPass. Nothing happens without an expression.
  void StartPass();
  // True when the current pass used up the expression's total step budget.
  bool RegExPassBudgetExhausted() const;

 private:
  void CompileRegEx();

  bool allowAll_ = true;
  std::string filterStr_;
  std::string filterStrUpper_;
  std::string defaultFilterStr_;
  bool isRegex_ = false;
  bool defaultIsRegex_ = false;
  bool matchCase_ = true;
  std::unique_ptr<TRegExprW> regEx_;  // present only while isRegex_ and the text compiled
};

}  // namespace tally
