// Polish texts of the program's range: a sparse table of translated
// ids ({id, "text"} pairs, see ProgramTexts.h); every id left out shows English.
// Polish leaves 20 of the 72 translated ids to English. Names of buttons,
// menus and sections quoted here are the Polish texts of those ids (432, 434,
// 786, 11, 491, 803), in „…”.

#include <iterator>

#include "lang/ProgramTexts.h"

namespace tally {

namespace {

constexpr TTextEntry kTexts[] = {
    // Main commands
    {786, "Zapisz listę"},
    {787, "Drukuj listę"},
    {788, "Kopiuj listę do schowka"},

    // Column options
    {789, "Nagłówek kolumny"},
    {790, "Pokaż rozszerzenie pliku"},
    {791, "Pokaż ścieżkę"},
    {792, "Pokaż jednostkę"},
    {793, "Link w formacie HTML"},
    {794, "Pokaż separator tysięcy"},
    {795, "Pełna ścieżka"},
    {796, "Folder nadrzędny"},
    {798, "Krótka ścieżka w formacie 8.3"},
    {799, "Tylko numer utworu („7” zamiast „7/20”)"},
    {800, "Tekst dla „tak”"},
    {801, "Tekst dla „nie”"},

    // Combined columns
    {803, "Kombinacje"},
    {804, "Uwaga: użyj „Kombinacje > Szerokość”, jeśli chcesz wyświetlić szerokość obrazów i plików wideo w tej samej kolumnie."},
    {805, "Uwaga: użyj „Kombinacje > Wysokość”, jeśli chcesz wyświetlić wysokość obrazów i plików wideo w tej samej kolumnie."},
    {806, "Uwaga: użyj „Kombinacje > Proporcje obrazu”, jeśli chcesz wyświetlić proporcje obrazów i plików wideo w tej samej kolumnie."},
    {807, "Uwaga: użyj „Kombinacje > Czas trwania”, jeśli chcesz wyświetlić czas odtwarzania plików audio i wideo w tej samej kolumnie."},

    // Table structure and additional information
    {808, "Struktura"},
    {812, "Pokaż nagłówki kolumn"},
    {822, "Więcej opcji dla poszczególnych formatów znajdziesz w menu „Ustawienia”."},

    // Grouping
    {823, "Grupowanie"},

    // Order of columns and files
    {830, "Kolejność kolumn"},
    {831, "Kolejność kolumn odpowiada kolejności na poniższej liście. Aby zmienić kolejność kolumn, przesuń elementy listy myszą."},
    {832, "Kolejność plików"},
    {833, "Kolejność plików i folderów odpowiada kolejności na liście plików.\r\n\r\nKlikając nagłówek kolumny na liście plików, możesz posortować pliki i foldery alfabetycznie według tej kolumny. Poszczególne pliki i foldery można też przesuwać myszą na liście plików."},

    // Messages when an export is not possible or not complete
    {834, "Przy bieżących ustawieniach eksport nie jest możliwy."},
    {835, "Dodaj do listy co najmniej jeden plik lub folder."},
    {836, "Wybierz w sekcji „Kolumny” co najmniej jedną kolumnę do eksportu."},
    {837, "Nie wszystkie potrzebne informacje zostały jeszcze odczytane z plików."},
    {838, "Dlatego pełny eksport nie jest w tej chwili możliwy."},
    {839, "Brakujące informacje"},
    {840, "Spróbuj ponownie później."},
    {841, "Czy chcesz zapisać niekompletną listę?"},

    // Export options of the text, CSV, HTML, picture and print outputs
    {842, "Znak wypełnienia"},
    {843, "Separator poziomy"},
    {844, "Separator pionowy"},
    {845, "Wstaw poziome linie oddzielające"},
    {846, "Separator pól (znak oddzielający pola)"},
    {847, "Aby wprowadzić tabulator, możesz użyć symbolu zastępczego %tab%."},
    {848, "Ogranicznik pól (znak cudzysłowu otaczający pola)"},
    {849, "Ujmuj pola w cudzysłów tylko w razie potrzeby"},
    {850, "Utwórz surowy HTML bez formatowania"},
    {851, "Utwórz HTML z minimalnym formatowaniem"},
    {852, "Utwórz sformatowany HTML z następującymi ustawieniami:"},
    {853, "Użyj stylu eksportu tekstu dla obrazów"},
    {854, "Użyj stylu eksportu tekstu dla wydruku"},

    // Introduction texts of the info window
    {957, "Tallyscope firmy Quillmark Media tworzy listy plików i folderów wraz z ich właściwościami i zapisuje je jako tekst, tabelę, stronę internetową, obraz lub wydruk."},
    {958, "Pliki i foldery można przeciągnąć do programu z dowolnego folderu albo użyć przycisków „Dodaj pliki” lub „Przeszukaj folder”. Po prawej stronie możesz określić, czy mają być dodawane pliki i/lub foldery, które kolumny mają zostać uwzględnione i jakiego formatu eksportu użyć dla listy. Gdy skończysz, kliknij „Zapisz listę”, aby zapisać listę jako plik."},
    {959, "Szczegółowy opis wszystkich funkcji znajdziesz na stronie internetowej tego programu."},

    // Texts of the main window: the preview note, the picture limit,
    // progress of drawing and printing, the open-after note
    {960, "Podgląd pierwszych <X> z <Y> wierszy; zapis, drukowanie i schowek obejmują wszystkie wiersze."},
    {961, "Lista ma <X> wierszy, ale jeden obraz przy obecnym układzie mieści najwyżej <Y> wierszy."},
    {962, "Większych obrazów nie otworzy większość programów. Wydrukuj listę (także do pliku PDF) lub zapisz ją w formacie dokumentu, takim jak TXT, CSV, HTML, XLSX, ODS lub DIF."},
    {963, "Rysowanie wierszy: <X> z <Y>"},
    {964, "Drukowanie strony <X>..."},
    {965, "Plik został zapisany, ale żaden program nie mógł go otworzyć:"},
    {966, "Nie można zapisać w kodowaniu <X>; plik został zapisany jako UTF-8."},

    // Printing a list wider than the page, a cancelled or failed print job,
    // pictures that cannot be made
    {967, "Te kolumny nie mieszczą się w szerokości obszaru wydruku strony i zostałyby obcięte lub pominięte:"},
    {968, "Wiersze listy są szersze niż obszar wydruku strony; ich końce zostałyby obcięte."},
    {969, "Aby wydrukować całą szerokość, wybierz w oknie drukowania orientację poziomą, wybierz mniejszą czcionkę wydruku lub mniej kolumn albo zapisz listę w formacie dokumentu, takim jak XLSX, ODS lub HTML."},
    {970, "Czy mimo to chcesz drukować?"},
    {971, "Drukowanie zostało anulowane."},
    {972, "Nie można było uruchomić zadania drukowania."},
    {973, "Nie można było ukończyć zadania drukowania."},
    {974, "Obraz byłby zbyt duży, aby go utworzyć."},
    {975, "Za mało pamięci dla tego obrazu."},
    {976, "Obraz miałby <X> pikseli szerokości, ale obraz może mieć najwyżej <Y> pikseli szerokości."},
    {977, "Zapisywanie wierszy: <X> z <Y>"},
};

}  // namespace

TTextTable ProgramTextsPL() { return TTextTable(kTexts, std::size(kTexts)); }

}  // namespace tally
