/*
 * Copies caption texts from the language's text table into the dialog's string properties, looked
 * up by numeric id. Construction does this once, after the base class has set its English
 * defaults. The properties hold copies, so a language loaded later changes no caption until
 * SetLanguage runs again.
 */
#include "controls/QKLFontSelectDialogSpr.h"

#include "lang/SprResGlobal.h"

namespace tally {

namespace {

// Text ids of the captions.
constexpr int32_t kTextSelectFont = 505;
constexpr int32_t kTextOk = 146;
constexpr int32_t kTextCancel = 154;
constexpr int32_t kTextFilter = 72;
constexpr int32_t kTextAdvanced = 20;
constexpr int32_t kTextCharacterWidth = 513;
constexpr int32_t kTextFixedWidth = 514;
constexpr int32_t kTextVariableWidth = 515;
constexpr int32_t kTextLineWeight = 516;
constexpr int32_t kTextThin = 548;
constexpr int32_t kTextAverage = 311;
constexpr int32_t kTextThick = 547;
constexpr int32_t kTextType = 191;
constexpr int32_t kTextOthers = 568;
constexpr int32_t kTextName = 190;
constexpr int32_t kTextFilterHint = 74;
constexpr int32_t kTextExampleText = 502;
constexpr int32_t kTextInterpretAsRegex = 86;
constexpr int32_t kTextOptions = 19;
constexpr int32_t kTextFormat = 241;

}  // namespace

TFontSelectDialogSpr::TFontSelectDialogSpr(bool AShowAdvanced, std::shared_ptr<TFontPlatform> APlatform)
    : TFontSelectDialog(AShowAdvanced, std::move(APlatform)) {
  // Must stay in the body: the base class is complete by now, so the table's texts replace its
  // defaults. APlatform has been moved from and is no longer usable here.
  SetLanguage();
}

void TFontSelectDialogSpr::SetLanguage() {
  // With an empty table the captions keep their present values, which during construction are the
  // English defaults.
  if (LanguageTextCount() == 0) return;
  StrCaption = Text(kTextSelectFont);
  StrOk = Text(kTextOk);
  StrCancel = Text(kTextCancel);
  StrFilter = Text(kTextFilter);
  StrAdvanced = Text(kTextAdvanced);
  StrCharacterWidth = Text(kTextCharacterWidth);
  StrFixedWidth = Text(kTextFixedWidth);
  StrVariableWidth = Text(kTextVariableWidth);
  StrLineWeight = Text(kTextLineWeight);
  StrThin = Text(kTextThin);
  StrAverage = Text(kTextAverage);
  StrThick = Text(kTextThick);
  StrType = Text(kTextType);
  StrOthers = Text(kTextOthers);
  StrName = Text(kTextName);
  StrFilterDesMultiCommaSemicolon = Text(kTextFilterHint);
  StrExampleText = Text(kTextExampleText);
  StrInterpretAsRegex = Text(kTextInterpretAsRegex);
  StrOptionen = Text(kTextOptions);
  StrFormat = Text(kTextFormat);
}

}  // namespace tally
