// Dutch texts of the program's range: a sparse table of translated
// ids ({id, "text"} pairs, see ProgramTexts.h); every id left out shows English.
// The terms follow the Dutch library table (LibraryTextsNL.cpp): quoted button
// and menu names read exactly as those captions do in Dutch.

#include <iterator>

#include "lang/ProgramTexts.h"

namespace tally {

namespace {

constexpr TTextEntry kTexts[] = {
    // Main commands
    {786, "Lijst opslaan"},
    {787, "Lijst afdrukken"},
    {788, "Lijst naar het klembord kopiëren"},

    // Column options
    {789, "Kolomkop"},
    {790, "Bestandsextensie tonen"},
    {791, "Pad tonen"},
    {792, "Eenheid tonen"},
    {793, "Link in HTML-formaat"},
    {794, "Scheidingsteken voor duizendtallen tonen"},
    {795, "Volledig pad"},
    {796, "Directe map"},
    {798, "Kort pad in 8.3-formaat"},
    {799, "Alleen tracknummer (\"7\" in plaats van \"7/20\")"},
    {800, "Tekst bij ja"},
    {801, "Tekst bij nee"},

    // Combined columns
    {803, "Combinaties"},
    {804, "Opmerking: gebruik \"Combinaties > Breedte\" als u de breedte van afbeeldingen en video's in dezelfde kolom wilt weergeven."},
    {805, "Opmerking: gebruik \"Combinaties > Hoogte\" als u de hoogte van afbeeldingen en video's in dezelfde kolom wilt weergeven."},
    {806, "Opmerking: gebruik \"Combinaties > Beeldverhouding\" als u de beeldverhouding van afbeeldingen en video's in dezelfde kolom wilt weergeven."},
    {807, "Opmerking: gebruik \"Combinaties > Duur\" als u de speelduur van audiobestanden en video's in dezelfde kolom wilt weergeven."},

    // Table structure and additional information
    {808, "Structuur"},
    {812, "Kolomkoppen tonen"},
    {822, "Meer formaatspecifieke opties vindt u in het menu \"Instellingen\"."},

    // Grouping
    {823, "Groepering"},

    // Order of columns and files
    {830, "Volgorde van de kolommen"},
    {831, "De volgorde van de kolommen komt overeen met de volgorde in de onderstaande lijst. Verplaats de lijstitems met de muis om de kolomvolgorde te wijzigen."},
    {832, "Volgorde van de bestanden"},
    {833, "De volgorde van de bestanden en mappen komt overeen met de volgorde in de bestandslijst.\r\n\r\nDoor op een kolomkop in de bestandslijst te klikken, kunt u de bestanden en mappen alfabetisch op deze kolom sorteren. Afzonderlijke bestanden en mappen kunnen ook met de muis in de bestandslijst worden verplaatst."},

    // Messages when an export is not possible or not complete
    {834, "Met de huidige instellingen is geen export mogelijk."},
    {835, "Voeg ten minste één bestand of één map aan de lijst toe."},
    {836, "Selecteer ten minste één kolom voor de export in de sectie \"Kolommen\"."},
    {837, "Nog niet alle benodigde informatie is uit de bestanden uitgelezen."},
    {838, "Daarom is een volledige export op dit moment niet mogelijk."},
    {839, "Ontbrekende informatie"},
    {840, "Probeer het later opnieuw."},
    {841, "Wilt u de onvolledige lijst opslaan?"},

    // Export options of the text, CSV, HTML, picture and print outputs
    {842, "Opvulteken"},
    {843, "Horizontaal scheidingsteken"},
    {844, "Verticaal scheidingsteken"},
    {845, "Horizontale scheidingslijnen invoegen"},
    {846, "Veldscheidingsteken (scheidingsteken tussen velden)"},
    {847, "U kunt de plaatshouder %tab% gebruiken om een tab in te voeren."},
    {848, "Veldbegrenzer (aanhalingsteken om velden te omsluiten)"},
    {849, "Velden alleen indien nodig tussen aanhalingstekens plaatsen"},
    {850, "Onopgemaakte HTML zonder enige opmaak maken"},
    {851, "HTML met minimale opmaak maken"},
    {852, "Opgemaakte HTML maken met de volgende instellingen:"},
    {853, "Stijl van de tekstexport gebruiken voor afbeeldingen"},
    {854, "Stijl van de tekstexport gebruiken voor afdrukken"},

    // Introduction texts of the info window
    {957, "Tallyscope van Quillmark Media maakt lijsten van bestanden en mappen met hun eigenschappen en slaat ze op als tekst, tabel, webpagina, afbeelding of afdruk."},
    {958, "Bestanden en mappen kunnen vanuit een willekeurige map naar het programma worden gesleept, of u kunt de knoppen \"Bestanden toevoegen\" of \"Map doorzoeken\" gebruiken. Rechts kunt u bepalen of bestanden en/of mappen moeten worden toegevoegd, welke kolommen moeten worden opgenomen en welk exportformaat voor uw lijst moet worden gebruikt. Wanneer u klaar bent, klikt u op \"Lijst opslaan\" om de lijst als bestand op te slaan."},
    {959, "Een gedetailleerde beschrijving van alle functies vindt u op de website van deze software."},

    // Texts of the main window: the preview note, the picture limit,
    // progress of drawing and printing, the open-after note
    {960, "Voorbeeld van de eerste <X> van <Y> rijen; opslaan, afdrukken en het klembord nemen alle rijen."},
    {961, "De lijst heeft <X> rijen, maar één afbeelding kan met de huidige opmaak hoogstens <Y> rijen bevatten."},
    {962, "Grotere afbeeldingen kunnen door de meeste programma's niet worden geopend. Druk de lijst af (ook naar een PDF-bestand) of sla hem op in een documentformaat zoals TXT, CSV, HTML, XLSX, ODS of DIF."},
    {963, "Rijen tekenen: <X> van <Y>"},
    {964, "Pagina <X> wordt afgedrukt..."},
    {965, "Het bestand is opgeslagen, maar geen programma kon het openen:"},
    {966, "De codering <X> kan niet worden geschreven; het bestand is als UTF-8 opgeslagen."},

    // Printing a list wider than the page, a cancelled or failed print job,
    // pictures that cannot be made
    {967, "Deze kolommen passen niet binnen de afdrukbare breedte van de pagina en zouden worden afgesneden of weggelaten:"},
    {968, "De regels van de lijst zijn breder dan de afdrukbare breedte van de pagina; hun einden zouden worden afgesneden."},
    {969, "Om de volledige breedte af te drukken, kiest u in het afdrukvenster de liggende afdrukstand, kiest u een kleiner afdruklettertype of minder kolommen, of slaat u de lijst op in een documentformaat zoals XLSX, ODS of HTML."},
    {970, "Wilt u toch afdrukken?"},
    {971, "Het afdrukken is geannuleerd."},
    {972, "De afdruktaak kon niet worden gestart."},
    {973, "De afdruktaak kon niet worden voltooid."},
    {974, "De afbeelding zou te groot worden om te maken."},
    {975, "Er is niet genoeg geheugen voor deze afbeelding."},
    {976, "De afbeelding zou <X> pixels breed worden, maar een afbeelding kan hoogstens <Y> pixels breed zijn."},
    {977, "Rijen schrijven: <X> van <Y>"},
};

}  // namespace

TTextTable ProgramTextsNL() { return TTextTable(kTexts, std::size(kTexts)); }

}  // namespace tally
