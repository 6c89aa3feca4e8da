// Danish texts of the program's range: a sparse table of translated
// ids ({id, "text"} pairs, see ProgramTexts.h); every id left out shows English.
// Danish leaves 26 of the 72 translated ids to English. Names of buttons,
// menus and sections quoted here are the Danish texts of those ids (432, 434,
// 786, 11, 491), in »…«.

#include <iterator>

#include "lang/ProgramTexts.h"

namespace tally {

namespace {

constexpr TTextEntry kTexts[] = {
    // Main commands
    {786, "Gem liste"},
    {787, "Udskriv liste"},
    {788, "Kopier liste til udklipsholder"},

    // Column options
    {789, "Kolonneoverskrift"},
    {790, "Vis filtypenavn"},
    {791, "Vis sti"},
    {792, "Vis enhed"},
    {793, "Link i HTML-format"},
    {794, "Vis tusindtalsseparator"},
    {795, "Fuld sti"},
    {796, "Direkte mappe"},
    {798, "Kort sti i 8.3-format"},
    {800, "Tekst ved ja"},
    {801, "Tekst ved nej"},

    // Table structure and additional information
    {808, "Struktur"},
    {812, "Vis kolonneoverskrifter"},
    {822, "Flere formatspecifikke indstillinger finder du i menuen »Indstillinger«."},

    // Grouping
    {823, "Gruppering"},

    // Order of columns and files
    {830, "Kolonnernes rækkefølge"},
    {831, "Kolonnernes rækkefølge svarer til rækkefølgen i den følgende liste. Flyt listens elementer med musen for at ændre kolonnernes rækkefølge."},
    {832, "Filernes rækkefølge"},
    {833, "Rækkefølgen af filer og mapper svarer til rækkefølgen i fillisten.\r\n\r\nVed at klikke på en kolonneoverskrift i fillisten kan du sortere filerne og mapperne alfabetisk efter denne kolonne. Enkelte filer og mapper kan også flyttes med musen i fillisten."},

    // Messages when an export is not possible or not complete
    {834, "Med dine aktuelle indstillinger er det ikke muligt at eksportere."},
    {835, "Føj mindst én fil eller én mappe til listen."},
    {836, "Vælg mindst én kolonne til eksporten i afsnittet »Kolonner«."},
    {837, "Der er endnu ikke læst alle nødvendige oplysninger fra filerne."},
    {838, "Derfor er en fuldstændig eksport ikke mulig i øjeblikket."},
    {839, "Manglende oplysninger"},
    {840, "Prøv igen senere."},
    {841, "Vil du gemme den ufærdige liste?"},

    // Export options of the text, CSV, HTML, picture and print outputs
    {842, "Udfyldningstegn"},
    {843, "Vandret skilletegn"},
    {844, "Lodret skilletegn"},
    {845, "Indsæt vandrette skillelinjer"},
    {846, "Feltseparator (skilletegn mellem felter)"},
    {847, "Du kan bruge pladsholderen %tab% til at angive en tabulator."},
    {848, "Feltafgrænser (anførselstegn til at omslutte felter)"},
    {849, "Sæt kun felter i anførselstegn, når det er nødvendigt"},
    {850, "Opret rå HTML uden formatering"},
    {851, "Opret HTML med minimal formatering"},
    {852, "Opret formateret HTML med følgende indstillinger:"},
    {853, "Brug teksteksportens layout til billeder"},
    {854, "Brug teksteksportens layout til udskrivning"},

    // Introduction texts of the info window
    {957, "Tallyscope fra Quillmark Media opretter lister over filer og mapper med deres egenskaber og gemmer dem som tekst, tabel, webside, billede eller udskrift."},
    {958, "Filer og mapper kan trækkes til programmet fra en vilkårlig mappe, eller du kan bruge knapperne »Tilføj filer« eller »Gennemsøg mappe«. Til højre kan du bestemme, om der skal tilføjes filer og/eller mapper, hvilke kolonner der skal medtages, og hvilket eksportformat der skal bruges til din liste. Når du er færdig, kan du klikke på »Gem liste« for at gemme listen som en fil."},
    {959, "En detaljeret beskrivelse af alle funktioner finder du på webstedet for denne software."},

    // Texts of the main window: the preview note, the picture limit,
    // progress of drawing and printing, the open-after note
    {960, "Eksempel på de første <X> af <Y> rækker; gem, udskriv og udklipsholderen tager alle rækker."},
    {961, "Listen har <X> rækker, men et billede kan med det nuværende layout højst rumme <Y> rækker."},
    {962, "Større billeder kan ikke åbnes af de fleste programmer. Udskriv listen (også til en PDF-fil), eller gem den i et dokumentformat som TXT, CSV, HTML, XLSX, ODS eller DIF."},
    {963, "Tegner rækker: <X> af <Y>"},
    {964, "Udskriver side <X>..."},
    {965, "Filen er gemt, men intet program kunne åbne den:"},
    {966, "Kodningen <X> kan ikke skrives; filen er gemt som UTF-8."},

    // Printing a list wider than the page, a cancelled or failed print job,
    // pictures that cannot be made
    {967, "Disse kolonner passer ikke ind i sidens udskrivbare bredde og ville blive skåret af eller udeladt:"},
    {968, "Listens linjer er bredere end sidens udskrivbare bredde; deres ender ville blive skåret af."},
    {969, "For at udskrive hele bredden skal du vælge liggende retning i udskriftsdialogen, vælge en mindre udskriftsskrifttype eller færre kolonner eller gemme listen i et dokumentformat som XLSX, ODS eller HTML."},
    {970, "Vil du udskrive alligevel?"},
    {971, "Udskrivningen er blevet annulleret."},
    {972, "Udskriftsjobbet kunne ikke startes."},
    {973, "Udskriftsjobbet kunne ikke fuldføres."},
    {974, "Billedet ville blive for stort til at kunne oprettes."},
    {975, "Der er ikke nok hukommelse til dette billede."},
    {976, "Billedet ville være <X> pixel bredt, men et billede kan højst være <Y> pixel bredt."},
    {977, "Skriver rækker: <X> af <Y>"},
};

}  // namespace

TTextTable ProgramTextsDA() { return TTextTable(kTexts, std::size(kTexts)); }

}  // namespace tally
