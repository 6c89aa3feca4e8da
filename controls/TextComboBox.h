#pragma once
// TTextComboBox: an editable combo box for short texts that may hold what a
// one-line box cannot show: line breaks, spaces, tabs, or nothing at all.
//
// They are shown as placeholders in angle brackets in the words of the
// box's language ("<linebreak>", "<space>", "<tab>", "<empty>" in English;
// German, Spanish and French have their own; every other language uses the
// English ones). TextRaw is the text as shown; GetTextReplaced has the
// placeholders of every language, in any case, replaced by the characters
// (CR LF, a space, a tab, nothing), each kind only while its switch is on.
// Any other word in angle brackets stays as typed.
//
// SetLanguage re-renders the text and every item in the new language and,
// with ReplaceDecimalSeparatorForLanguage, adapts "." and ",". Every change
// by the user, typed or picked, raises OnSelectionChange with both texts,
// then OnChange; texts written by code raise nothing.

#include "controls/CustomComboBox.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tally {

struct TTextPlaceholderSwitches {
  bool ReplaceLinebreak = true;  // the line-break placeholders stand for CR LF
  bool ReplaceSpace = true;      // the space placeholders stand for a space
  bool ReplaceTab = true;        // "<tab>" stands for a tab
  bool ReplaceEmpty = true;      // the empty placeholders stand for nothing
};

// Placeholders of every language to characters, ignoring case.
std::string ReplaceTextPlaceholders(const std::string& AText, const TTextPlaceholderSwitches& ASwitches);
// Characters to the placeholders of a language (case-sensitive; an empty
// text becomes the empty placeholder; a lone CR or LF stays).
std::string CharsToTextPlaceholders(const std::string& AText, const TTextPlaceholderSwitches& ASwitches,
                                    int32_t ALanguage);
// What a switch to ALanguage makes of a text: the decimal step (with
// AReplaceDecimalSeparator; ADecimalSeparator stands for the system's),
// then, for a text holding "<", placeholders to characters and back in the
// language's words.
std::string TextPlaceholderDisplayText(const std::string& AText, const TTextPlaceholderSwitches& ASwitches,
                                       bool AReplaceDecimalSeparator, int32_t ALanguage,
                                       const std::string& ADecimalSeparator);

class TTextComboBox;
using TTextComboBoxChangeNotification =
    std::function<void(TTextComboBox& ASender, const std::string& ATextRaw, const std::string& ATextReplaced)>;

class TTextComboBox : public TCustomComboBox {
 public:
  // Editable, English, every placeholder switch on.
  explicit TTextComboBox(QWidget* AParent = nullptr);

  std::string TextRaw() const { return Text(); }
  void SetTextRaw(const std::string& AText) { SetText(AText); }

  bool ReplaceLinebreak() const { return FSwitches.ReplaceLinebreak; }
  void SetReplaceLinebreak(bool AValue) { FSwitches.ReplaceLinebreak = AValue; }
  bool ReplaceSpace() const { return FSwitches.ReplaceSpace; }
  void SetReplaceSpace(bool AValue) { FSwitches.ReplaceSpace = AValue; }
  bool ReplaceTab() const { return FSwitches.ReplaceTab; }
  void SetReplaceTab(bool AValue) { FSwitches.ReplaceTab = AValue; }
  bool ReplaceEmpty() const { return FSwitches.ReplaceEmpty; }
  void SetReplaceEmpty(bool AValue) { FSwitches.ReplaceEmpty = AValue; }
  bool ReplaceDecimalSeparatorForLanguage() const { return FReplaceDecimalSeparator; }
  void SetReplaceDecimalSeparatorForLanguage(bool AValue) { FReplaceDecimalSeparator = AValue; }

  // Appends a preset item; the shown text stays.
  int AddItem(const std::string& AText);
  void ClearItems();

  std::string GetTextReplaced() const { return ReplacePlaceholders(Text()); }
  std::string ReplacePlaceholders(const std::string& AText) const;
  std::string CharsToPlaceholders(const std::string& AText) const;
  // The decimal step uses the separator of the process-wide NumberFormat.
  std::string ToDisplayText(const std::string& AText) const;

  int32_t Language() const { return FLanguage; }
  // Stores the language and re-renders the text and every item.
  void SetLanguage(int32_t ALanguage);

  TTextComboBoxChangeNotification OnSelectionChange;

 protected:
  void UserPicked(int AIndex) override;
  void UserEdited(const QString& AText) override;

 private:
  void Changed();

  TTextPlaceholderSwitches FSwitches;
  bool FReplaceDecimalSeparator = false;
  int32_t FLanguage = 0;
};

}  // namespace tally
