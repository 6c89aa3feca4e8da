// Spanish texts of the program's range: a sparse table of translated
// ids ({id, "text"} pairs, see ProgramTexts.h); every id left out shows English.
// Spanish leaves 802 to English. Names of buttons, menus and sections quoted
// here are the Spanish texts of those ids (432, 434, 786, 11, 491, 803).

#include <iterator>

#include "lang/ProgramTexts.h"

namespace tally {

namespace {

// Holds 89 rows in rising id order, with 802 as the one gap; a row for it would belong between 801
// and 803. Several rows repeat the words of others and have to change with them: 804 to 807 quote
// «Combinaciones» from 803, and 958 quotes «Guardar lista» from 786. The derived captions 916 to
// 919 pick up 803 by themselves at the next load. The blank at the end of 820 matches the English
// text. Placeholders are not translated: 960 keeps both its X and Y marks, and 847 keeps %tab%,
// even though the words around them are Spanish.
constexpr TTextEntry kTexts[] = {
    // Main commands
    {786, "Guardar lista"},
    {787, "Imprimir lista"},
    {788, "Copiar lista al portapapeles"},

    // Column options
    {789, "Encabezado de columna"},
    {790, "Mostrar extensión de archivo"},
    {791, "Mostrar ruta"},
    {792, "Mostrar unidad"},
    {793, "Enlace en formato HTML"},
    {794, "Mostrar separador de miles"},
    {795, "Ruta completa"},
    {796, "Carpeta directa"},
    {797, "Desde el nivel de carpeta:"},
    {798, "Ruta corta en formato 8.3"},
    {799, "Solo número de pista («7» en lugar de «7/20»)"},
    {800, "Texto si es sí"},
    {801, "Texto si es no"},

    // Combined columns
    {803, "Combinaciones"},
    {804, "Nota: use «Combinaciones > Ancho» si desea mostrar el ancho de imágenes y vídeos en la misma columna."},
    {805, "Nota: use «Combinaciones > Alto» si desea mostrar el alto de imágenes y vídeos en la misma columna."},
    {806, "Nota: use «Combinaciones > Relación de aspecto» si desea mostrar la relación de aspecto de imágenes y vídeos en la misma columna."},
    {807, "Nota: use «Combinaciones > Duración» si desea mostrar la duración de archivos de audio y vídeos en la misma columna."},

    // Table structure and additional information
    {808, "Estructura"},
    {809, "Estructura de la tabla"},
    {810, "Información adicional"},
    {811, "Configuración específica del formato"},
    {812, "Mostrar encabezados de columna"},
    {813, "Encima de la tabla:"},
    {814, "Debajo de la tabla:"},
    {815, "Título general:"},
    {816, "Tamaño total de todos los archivos"},
    {817, "Número total de archivos"},
    {818, "Número total de líneas de todos los archivos de texto"},
    {819, "Número total de caracteres de todos los archivos de texto"},
    {820, "Número total de palabras de todos los archivos de texto "},  // ends with a blank
    {821, "Duración total de reproducción de todos los archivos de audio y vídeo"},
    {822, "Encontrará más opciones específicas de cada formato en el menú «Configuración»."},

    // Grouping
    {823, "Agrupación"},
    {824, "Agrupar archivos según:"},
    {825, "Otra columna..."},
    {826, "Encabezado sobre cada grupo"},
    {827, "Encabezados de columna para cada grupo"},
    {828, "Como en la lista de archivos"},
    {829, "Información de archivos bajo cada grupo"},

    // Order of columns and files
    {830, "Orden de las columnas"},
    {831, "El orden de las columnas corresponde al orden de la siguiente lista. Mueva los elementos de la lista con el ratón para cambiar el orden de las columnas."},
    {832, "Orden de los archivos"},
    {833, "El orden de los archivos y carpetas corresponde al orden de la lista de archivos.\r\n\r\nHaciendo clic en un encabezado de columna de la lista de archivos, puede ordenar alfabéticamente los archivos y carpetas según esa columna. Los archivos y carpetas individuales también se pueden mover con el ratón en la lista de archivos."},

    // Messages when an export is not possible or not complete
    {834, "Con la configuración actual no es posible exportar."},
    {835, "Añada al menos un archivo o una carpeta a la lista."},
    {836, "Seleccione al menos una columna para la exportación en la sección «Columnas»."},
    {837, "Todavía no se ha leído toda la información necesaria de los archivos."},
    {838, "Por lo tanto, en este momento no es posible realizar una exportación completa."},
    {839, "Falta información"},
    {840, "Inténtelo de nuevo más tarde."},
    {841, "¿Desea guardar la lista incompleta?"},

    // Export options of the text, CSV, HTML, picture and print outputs
    {842, "Carácter de relleno"},
    {843, "Separador horizontal"},
    {844, "Separador vertical"},
    {845, "Insertar líneas separadoras horizontales"},
    {846, "Separador de campos (separador entre campos)"},
    {847, "Puede usar el marcador de posición %tab% para introducir una tabulación."},
    {848, "Delimitador de campos (carácter de comillas para entrecomillar campos)"},
    {849, "Entrecomillar campos solo si es necesario"},
    {850, "Crear HTML sin ningún formato"},
    {851, "Crear HTML con formato mínimo"},
    {852, "Crear HTML con formato usando la siguiente configuración:"},
    {853, "Usar el estilo de exportación de texto para imágenes"},
    {854, "Usar el estilo de exportación de texto para imprimir"},

    // Introduction texts of the info window
    {957, "Tallyscope de Quillmark Media crea listas de archivos y carpetas con sus propiedades y las guarda como texto, tabla, página web, imagen o impresión."},
    {958, "Los archivos y carpetas se pueden arrastrar a la herramienta desde cualquier carpeta, o puede usar los botones «Añadir archivos» o «Buscar en carpeta». A la derecha puede determinar si se deben añadir archivos y/o carpetas, qué columnas se deben incluir y qué formato de exportación se debe usar para su lista. Cuando haya terminado, puede hacer clic en «Guardar lista» para guardar la lista como archivo."},
    {959, "Encontrará una descripción detallada de todas las funciones en el sitio web de este software."},

    // Texts of the main window: the preview note, the picture limit,
    // progress of drawing and printing, the open-after note
    {960, "Vista previa de las primeras <X> de <Y> filas; guardar, imprimir y el portapapeles toman todas las filas."},
    {961, "La lista tiene <X> filas, pero una imagen puede contener como máximo <Y> filas con el diseño actual."},
    {962, "La mayoría de los programas no pueden abrir imágenes más grandes. Imprima la lista (también en un archivo PDF) o guárdela en un formato de documento como TXT, CSV, HTML, XLSX, ODS o DIF."},
    {963, "Dibujando filas: <X> de <Y>"},
    {964, "Imprimiendo la página <X>..."},
    {965, "El archivo se ha guardado, pero ningún programa pudo abrirlo:"},
    {966, "La codificación <X> no se puede escribir; el archivo se ha guardado como UTF-8."},

    // Printing a list wider than the page, a cancelled or failed print job,
    // pictures that cannot be made
    {967, "Estas columnas no caben en el ancho imprimible de la página y se cortarían u omitirían:"},
    {968, "Las líneas de la lista son más anchas que el ancho imprimible de la página; sus extremos se cortarían."},
    {969, "Para imprimir todo el ancho, elija la orientación horizontal en el diálogo de impresión, elija una fuente de impresión más pequeña o menos columnas, o guarde la lista en un formato de documento como XLSX, ODS o HTML."},
    {970, "¿Desea imprimir de todos modos?"},
    {971, "La impresión se ha cancelado."},
    {972, "No se pudo iniciar el trabajo de impresión."},
    {973, "No se pudo completar el trabajo de impresión."},
    {974, "La imagen sería demasiado grande para crearla."},
    {975, "No hay suficiente memoria para esta imagen."},
    {976, "La imagen tendría <X> píxeles de ancho, pero una imagen puede tener como máximo <Y> píxeles de ancho."},
    {977, "Escribiendo filas: <X> de <Y>"},
};

}  // namespace

// ProgramTranslationTable returns this for kLanguageNumberES, unless an override for Spanish is
// set, in which case the language pass does not call it. The length comes from std::size, now 89,
// so adding or removing a row needs no other change here. A missing row is not an error: the pass
// writes only the ids listed, and 802 keeps the English text written just before. kTexts has
// static storage, so the returned table stays usable for the whole run of the program.
TTextTable ProgramTextsES() { return TTextTable(kTexts, std::size(kTexts)); }

}  // namespace tally
