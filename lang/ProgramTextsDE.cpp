// German texts of the program's range: a sparse table of translated
// ids ({id, "text"} pairs, see ProgramTexts.h); every id left out shows English.
// German assigns every translated id. Names of buttons, menus and sections
// quoted here are the German texts of those ids (432, 434, 786, 11, 491, 803).

#include <iterator>

#include "lang/ProgramTexts.h"

namespace tally {

namespace {

// Covers 786 to 854 and 957 to 977 without a gap, 90 rows in rising id order. Some rows depend on
// others: 804 to 807 quote „Kombinationen“, the text of 803, and 958 quotes „Liste speichern“, the
// text of 786, so renaming one means editing the other. 803 also opens the derived captions 916 to
// 919. Keep %tab% and the X and Y marks in angle brackets exactly as English spells them, as well
// as the line breaks in 833. The German quotation marks need no backslash; a straight double quote
// would end the string.
constexpr TTextEntry kTexts[] = {
    // Main commands
    {786, "Liste speichern"},
    {787, "Liste drucken"},
    {788, "Liste in die Zwischenablage kopieren"},

    // Column options
    {789, "Spaltenüberschrift"},
    {790, "Dateiendung anzeigen"},
    {791, "Pfad anzeigen"},
    {792, "Einheit anzeigen"},
    {793, "Link im HTML-Format"},
    {794, "Tausendertrennzeichen anzeigen"},
    {795, "Vollständiger Pfad"},
    {796, "Direkter Ordner"},
    {797, "Ab Ordnerebene:"},
    {798, "Kurzer Pfad im 8.3-Format"},
    {799, "Nur Titelnummer („7“ statt „7/20“)"},
    {800, "Text bei Ja"},
    {801, "Text bei Nein"},
    {802, "Datenträgerinformationen"},

    // Combined columns
    {803, "Kombinationen"},
    {804, "Hinweis: Verwenden Sie „Kombinationen > Breite“, wenn Sie die Breite von Bildern und Videos in derselben Spalte auflisten möchten."},
    {805, "Hinweis: Verwenden Sie „Kombinationen > Höhe“, wenn Sie die Höhe von Bildern und Videos in derselben Spalte auflisten möchten."},
    {806, "Hinweis: Verwenden Sie „Kombinationen > Seitenverhältnis“, wenn Sie das Seitenverhältnis von Bildern und Videos in derselben Spalte auflisten möchten."},
    {807, "Hinweis: Verwenden Sie „Kombinationen > Dauer“, wenn Sie die Spieldauer von Audiodateien und Videos in derselben Spalte auflisten möchten."},

    // Table structure and additional information
    {808, "Struktur"},
    {809, "Tabellenstruktur"},
    {810, "Zusätzliche Informationen"},
    {811, "Formatspezifische Einstellungen"},
    {812, "Spaltenüberschriften anzeigen"},
    {813, "Über der Tabelle:"},
    {814, "Unter der Tabelle:"},
    {815, "Gesamtüberschrift:"},
    {816, "Gesamtgröße aller Dateien"},
    {817, "Gesamtanzahl der Dateien"},
    {818, "Gesamtanzahl der Zeilen aller Textdateien"},
    {819, "Gesamtanzahl der Zeichen aller Textdateien"},
    {820, "Gesamtanzahl der Wörter aller Textdateien "},  // ends with a blank
    {821, "Gesamte Spieldauer aller Audio- und Videodateien"},
    {822, "Weitere formatspezifische Optionen finden Sie im Menü „Einstellungen“."},

    // Grouping
    {823, "Gruppierung"},
    {824, "Dateien gruppieren nach:"},
    {825, "Andere Spalte..."},
    {826, "Überschrift über jeder Gruppe"},
    {827, "Spaltenüberschriften für jede Gruppe"},
    {828, "Wie in der Dateiliste"},
    {829, "Dateiinformationen unter jeder Gruppe"},

    // Order of columns and files
    {830, "Reihenfolge der Spalten"},
    {831, "Die Reihenfolge der Spalten entspricht der Reihenfolge in der folgenden Liste. Verschieben Sie die Listeneinträge mit der Maus, um die Spaltenreihenfolge zu ändern."},
    {832, "Reihenfolge der Dateien"},
    {833, "Die Reihenfolge der Dateien und Ordner entspricht der Reihenfolge in der Dateiliste.\r\n\r\nDurch Klicken auf eine Spaltenüberschrift in der Dateiliste können Sie die Dateien und Ordner alphabetisch nach dieser Spalte sortieren. Einzelne Dateien und Ordner können in der Dateiliste auch mit der Maus verschoben werden."},

    // Messages when an export is not possible or not complete
    {834, "Mit Ihren aktuellen Einstellungen ist kein Export möglich."},
    {835, "Bitte fügen Sie der Liste mindestens eine Datei oder einen Ordner hinzu."},
    {836, "Bitte wählen Sie im Bereich „Spalten“ mindestens eine Spalte für den Export aus."},
    {837, "Es wurden noch nicht alle erforderlichen Informationen aus den Dateien ausgelesen."},
    {838, "Daher ist ein vollständiger Export derzeit nicht möglich."},
    {839, "Fehlende Informationen"},
    {840, "Bitte versuchen Sie es später erneut."},
    {841, "Möchten Sie die unvollständige Liste speichern?"},

    // Export options of the text, CSV, HTML, picture and print outputs
    {842, "Füllzeichen"},
    {843, "Horizontales Trennzeichen"},
    {844, "Vertikales Trennzeichen"},
    {845, "Horizontale Trennlinien einfügen"},
    {846, "Feldtrenner (Trennzeichen zwischen Feldern)"},
    {847, "Sie können den Platzhalter %tab% verwenden, um einen Tabulator einzugeben."},
    {848, "Feldbegrenzer (Anführungszeichen zum Einschließen von Feldern)"},
    {849, "Felder nur bei Bedarf in Anführungszeichen setzen"},
    {850, "Reines HTML ohne Formatierungen erstellen"},
    {851, "HTML mit minimalen Formatierungen erstellen"},
    {852, "Formatiertes HTML mit den folgenden Einstellungen erstellen:"},
    {853, "Stil des Textexports für Bilder verwenden"},
    {854, "Stil des Textexports für den Druck verwenden"},

    // Introduction texts of the info window
    {957, "Tallyscope von Quillmark Media erstellt Listen von Dateien und Ordnern mit ihren Eigenschaften und speichert sie als Text, Tabelle, Webseite, Bild oder Ausdruck."},
    {958, "Dateien und Ordner können aus einem beliebigen Ordner auf das Programm gezogen werden, oder Sie verwenden die Schaltflächen „Dateien hinzufügen“ oder „Ordner durchsuchen“. Rechts können Sie festlegen, ob Dateien und/oder Ordner hinzugefügt werden sollen, welche Spalten enthalten sein sollen und welches Exportformat für Ihre Liste verwendet werden soll. Wenn Sie fertig sind, klicken Sie auf „Liste speichern“, um die Liste als Datei zu speichern."},
    {959, "Eine ausführliche Beschreibung aller Funktionen finden Sie auf der Website dieser Software."},

    // Texts of the main window: the preview note, the picture limit,
    // progress of drawing and printing, the open-after note
    {960, "Vorschau der ersten <X> von <Y> Zeilen; Speichern, Drucken und die Zwischenablage nehmen alle Zeilen."},
    {961, "Die Liste hat <X> Zeilen, aber ein Bild fasst mit dem aktuellen Layout höchstens <Y> Zeilen."},
    {962, "Größere Bilder können von den meisten Programmen nicht geöffnet werden. Bitte drucken Sie die Liste (auch in eine PDF-Datei) oder speichern Sie sie in einem Dokumentformat wie TXT, CSV, HTML, XLSX, ODS oder DIF."},
    {963, "Zeilen werden gezeichnet: <X> von <Y>"},
    {964, "Seite <X> wird gedruckt..."},
    {965, "Die Datei wurde gespeichert, aber kein Programm konnte sie öffnen:"},
    {966, "Die Kodierung <X> kann nicht geschrieben werden; die Datei wurde als UTF-8 gespeichert."},

    // Printing a list wider than the page, a cancelled or failed print job,
    // pictures that cannot be made
    {967, "Diese Spalten passen nicht in die druckbare Breite der Seite und würden abgeschnitten oder weggelassen:"},
    {968, "Die Zeilen der Liste sind breiter als die druckbare Breite der Seite; ihre Enden würden abgeschnitten."},
    {969, "Um die ganze Breite zu drucken, wählen Sie im Druckdialog das Querformat, wählen Sie eine kleinere Druckschrift oder weniger Spalten, oder speichern Sie die Liste in einem Dokumentformat wie XLSX, ODS oder HTML."},
    {970, "Möchten Sie trotzdem drucken?"},
    {971, "Der Druck wurde abgebrochen."},
    {972, "Der Druckauftrag konnte nicht gestartet werden."},
    {973, "Der Druckauftrag konnte nicht abgeschlossen werden."},
    {974, "Das Bild wäre zu groß, um erstellt zu werden."},
    {975, "Für dieses Bild ist nicht genügend Speicher vorhanden."},
    {976, "Das Bild wäre <X> Pixel breit, aber ein Bild kann höchstens <Y> Pixel breit sein."},
    {977, "Zeilen werden geschrieben: <X> von <Y>"},
};

}  // namespace

// Hands out the array with its length, so a new row is counted without a second edit; std::size
// gives 90 at present. The table refers to kTexts rather than owning rows, which works after the
// return because a constexpr array at namespace scope lives as long as the program. The unnamed
// namespace lets each language file call its array kTexts without a clash at link time.
// LoadProgramTexts applies this table after the English one, and since German has a row for every
// translated id, no English text of those ids is left showing.
TTextTable ProgramTextsDE() { return TTextTable(kTexts, std::size(kTexts)); }

}  // namespace tally
