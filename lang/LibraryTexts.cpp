/*
 * Decides which text ids a translation may assign and picks the compiled-in table for a language
 * number.
 */
#include "lang/LibraryTexts.h"

#include "lang/SprConsts.h"

namespace tally {

// The ranges must agree with kLibraryTranslatedTextCount: 722 ids minus 7, 9 and 1 excluded ones,
// plus the 10 from 776 to 785, make 715.
bool IsTranslatedLibraryTextId(int32_t AId) {
  // Tested first, because the next check rejects everything above 722.
  if (AId >= 776 && AId <= 785) return true;
  if (AId < 1 || AId > 722) return false;
  if (AId >= 348 && AId <= 354) return false;
  if (AId >= 406 && AId <= 414) return false;
  return AId != 442;
}

TTextTable LibraryTranslationTable(int32_t ALanguage) {
  switch (ALanguage) {
    case kLanguageNumberDE: return LibraryTextsDE();
    case kLanguageNumberDA: return LibraryTextsDA();
    case kLanguageNumberPTBR: return LibraryTextsPTBR();
    case kLanguageNumberES: return LibraryTextsES();
    case kLanguageNumberZHSIMP: return LibraryTextsZHSIMP();
    case kLanguageNumberFR: return LibraryTextsFR();
    case kLanguageNumberRU: return LibraryTextsRU();
    case kLanguageNumberNL: return LibraryTextsNL();
    case kLanguageNumberIT: return LibraryTextsIT();
    case kLanguageNumberJA: return LibraryTextsJA();
    case kLanguageNumberPL: return LibraryTextsPL();
    default: return {};  // English, Serbian and numbers without a language
  }
}

}  // namespace tally
