// Italian texts of the program's range: a sparse table of translated
// ids ({id, "text"} pairs, see ProgramTexts.h); every id left out shows English.
// The terms follow the Italian library table (LibraryTextsIT.cpp): quoted
// button and menu names read exactly as those captions do in Italian.

#include <iterator>

#include "lang/ProgramTexts.h"

namespace tally {

namespace {

constexpr TTextEntry kTexts[] = {
    // Main commands
    {786, "Salva elenco"},
    {787, "Stampa elenco"},
    {788, "Copia elenco negli Appunti"},

    // Column options
    {789, "Intestazione colonna"},
    {790, "Mostra estensione file"},
    {791, "Mostra percorso"},
    {792, "Mostra unità"},
    {793, "Link in formato HTML"},
    {794, "Mostra separatore delle migliaia"},
    {795, "Percorso completo"},
    {796, "Cartella diretta"},
    {798, "Percorso breve in formato 8.3"},
    {800, "Testo se sì"},
    {801, "Testo se no"},

    // Combined columns
    {803, "Combinazioni"},
    {804, "Nota: usa \"Combinazioni > Larghezza\" se vuoi elencare la larghezza di immagini e video nella stessa colonna."},
    {805, "Nota: usa \"Combinazioni > Altezza\" se vuoi elencare l'altezza di immagini e video nella stessa colonna."},
    {806, "Nota: usa \"Combinazioni > Proporzioni\" se vuoi elencare le proporzioni di immagini e video nella stessa colonna."},
    {807, "Nota: usa \"Combinazioni > Durata\" se vuoi elencare la durata di riproduzione di file audio e video nella stessa colonna."},

    // Table structure and additional information
    {808, "Struttura"},
    {812, "Mostra intestazioni di colonna"},
    {822, "Altre opzioni specifiche del formato sono disponibili nel menu \"Impostazioni\"."},

    // Grouping
    {823, "Raggruppamento"},

    // Order of columns and files
    {830, "Ordine delle colonne"},
    {831, "L'ordine delle colonne corrisponde all'ordine nell'elenco seguente. Sposta gli elementi dell'elenco con il mouse per cambiare l'ordine delle colonne."},
    {832, "Ordine dei file"},
    {833, "L'ordine di file e cartelle corrisponde all'ordine nell'elenco dei file.\r\n\r\nFacendo clic sull'intestazione di una colonna nell'elenco dei file, puoi ordinare alfabeticamente file e cartelle in base a quella colonna. Puoi anche spostare singoli file e cartelle con il mouse nell'elenco dei file."},

    // Messages when an export is not possible or not complete
    {834, "Con le impostazioni correnti non è possibile alcuna esportazione."},
    {835, "Aggiungi almeno un file o una cartella all'elenco."},
    {836, "Seleziona almeno una colonna per l'esportazione nella sezione \"Colonne\"."},
    {837, "Non sono ancora state lette tutte le informazioni necessarie dai file."},
    {838, "Pertanto al momento non è possibile un'esportazione completa."},
    {839, "Informazioni mancanti"},
    {840, "Riprova più tardi."},
    {841, "Vuoi salvare l'elenco incompleto?"},

    // Export options of the text, CSV, HTML, picture and print outputs
    {842, "Carattere di riempimento"},
    {843, "Separatore orizzontale"},
    {844, "Separatore verticale"},
    {845, "Inserisci linee di separazione orizzontali"},
    {846, "Separatore di campo (separatore tra i campi)"},
    {847, "Puoi usare il segnaposto %tab% per inserire una tabulazione."},
    {848, "Delimitatore di campo (virgolette per racchiudere i campi)"},
    {849, "Racchiudi i campi tra virgolette solo se necessario"},
    {850, "Crea HTML semplice senza alcuna formattazione"},
    {851, "Crea HTML con formattazione minima"},
    {852, "Crea HTML formattato con le seguenti impostazioni:"},
    {853, "Usa lo stile dell'esportazione di testo per le immagini"},
    {854, "Usa lo stile dell'esportazione di testo per la stampa"},

    // Introduction texts of the info window
    {957, "Tallyscope di Quillmark Media crea elenchi di file e cartelle con le loro proprietà e li salva come testo, tabella, pagina web, immagine o stampa."},
    {958, "Puoi trascinare file e cartelle sullo strumento da una cartella qualsiasi oppure usare i pulsanti \"Aggiungi file\" o \"Cerca nella cartella\". A destra puoi stabilire se aggiungere file e/o cartelle, quali colonne includere e quale formato di esportazione usare per il tuo elenco. Al termine, fai clic su \"Salva elenco\" per salvare l'elenco come file."},
    {959, "Una descrizione dettagliata di tutte le funzioni è disponibile sul sito web di questo software."},

    // Texts of the main window: the preview note, the picture limit,
    // progress of drawing and printing, the open-after note
    {960, "Anteprima delle prime <X> di <Y> righe; il salvataggio, la stampa e gli appunti prendono tutte le righe."},
    {961, "L'elenco ha <X> righe, ma un'immagine può contenere al massimo <Y> righe con il layout attuale."},
    {962, "La maggior parte dei programmi non può aprire immagini più grandi. Stampa l'elenco (anche in un file PDF) o salvalo in un formato di documento come TXT, CSV, HTML, XLSX, ODS o DIF."},
    {963, "Disegno delle righe: <X> di <Y>"},
    {964, "Stampa della pagina <X>..."},
    {965, "Il file è stato salvato, ma nessun programma è riuscito ad aprirlo:"},
    {966, "La codifica <X> non può essere scritta; il file è stato salvato come UTF-8."},

    // Printing a list wider than the page, a cancelled or failed print job,
    // pictures that cannot be made
    {967, "Queste colonne non rientrano nella larghezza stampabile della pagina e verrebbero tagliate o omesse:"},
    {968, "Le righe dell'elenco sono più larghe della larghezza stampabile della pagina; la loro parte finale verrebbe tagliata."},
    {969, "Per stampare tutta la larghezza, scegli l'orientamento orizzontale nella finestra di stampa, scegli un carattere di stampa più piccolo o meno colonne, oppure salva l'elenco in un formato di documento come XLSX, ODS o HTML."},
    {970, "Vuoi stampare comunque?"},
    {971, "La stampa è stata annullata."},
    {972, "Impossibile avviare il lavoro di stampa."},
    {973, "Impossibile completare il lavoro di stampa."},
    {974, "L'immagine sarebbe troppo grande per essere creata."},
    {975, "Memoria insufficiente per questa immagine."},
    {976, "L'immagine sarebbe larga <X> pixel, ma un'immagine può essere larga al massimo <Y> pixel."},
    {977, "Scrittura delle righe: <X> di <Y>"},
};

}  // namespace

TTextTable ProgramTextsIT() { return TTextTable(kTexts, std::size(kTexts)); }

}  // namespace tally
