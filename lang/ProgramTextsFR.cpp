// French texts of the program's range: a sparse table of translated
// ids ({id, "text"} pairs, see ProgramTexts.h); every id left out shows English.
// French leaves 802 to English. Names of buttons, menus and sections quoted
// here are the French texts of those ids (432, 434, 786, 11, 491, 803). As in
// the library's French table, a no-break space (\u00A0) stands before ":" and
// "?" and inside « ».

#include <iterator>

#include "lang/ProgramTexts.h"

namespace tally {

namespace {

// Holds the French wording as constant data and hands it out through one function, which wraps the
// array and its length in a TTextTable. Nothing is looked up or filled in here: an entry only ties
// an id to a literal, and marks such as <X>, <Y> and %tab% are ordinary characters of the text.
// The ids rise without duplicates in three runs, 786 to 801, 803 to 854 and 957 to 977. Some texts
// quote others, so a caption and the sentences naming it have to change together: 958 repeats the
// wording of 786, and 804 to 807 repeat that of 803.
constexpr TTextEntry kTexts[] = {
    // Main commands
    {786, "Enregistrer la liste"},
    {787, "Imprimer la liste"},
    {788, "Copier la liste dans le presse-papiers"},

    // Column options
    {789, "En-tête de colonne"},
    {790, "Afficher l'extension de fichier"},
    {791, "Afficher le chemin"},
    {792, "Afficher l'unité"},
    {793, "Lien au format HTML"},
    {794, "Afficher le séparateur de milliers"},
    {795, "Chemin complet"},
    {796, "Dossier direct"},
    {797, "À partir du niveau de dossier\u00A0:"},
    {798, "Chemin court au format 8.3"},
    {799, "Numéro de piste uniquement («\u00A07\u00A0» au lieu de «\u00A07/20\u00A0»)"},
    {800, "Texte si oui"},
    {801, "Texte si non"},

    // Combined columns
    {803, "Combinaisons"},
    {804, "Remarque\u00A0: utilisez «\u00A0Combinaisons > Largeur\u00A0» si vous souhaitez afficher la largeur des images et des vidéos dans la même colonne."},
    {805, "Remarque\u00A0: utilisez «\u00A0Combinaisons > Hauteur\u00A0» si vous souhaitez afficher la hauteur des images et des vidéos dans la même colonne."},
    {806, "Remarque\u00A0: utilisez «\u00A0Combinaisons > Rapport d'aspect\u00A0» si vous souhaitez afficher le rapport d'aspect des images et des vidéos dans la même colonne."},
    {807, "Remarque\u00A0: utilisez «\u00A0Combinaisons > Durée\u00A0» si vous souhaitez afficher la durée de lecture des fichiers audio et des vidéos dans la même colonne."},

    // Table structure and additional information
    {808, "Structure"},
    {809, "Structure du tableau"},
    {810, "Informations supplémentaires"},
    {811, "Paramètres spécifiques au format"},
    {812, "Afficher les en-têtes de colonnes"},
    {813, "Au-dessus du tableau\u00A0:"},
    {814, "Sous le tableau\u00A0:"},
    {815, "Titre général\u00A0:"},
    {816, "Taille totale de tous les fichiers"},
    {817, "Nombre total de fichiers"},
    {818, "Nombre total de lignes de tous les fichiers texte"},
    {819, "Nombre total de caractères de tous les fichiers texte"},
    {820, "Nombre total de mots de tous les fichiers texte "},  // ends with a blank
    {821, "Durée de lecture totale de tous les fichiers audio et vidéo"},
    {822, "D'autres options spécifiques au format se trouvent dans le menu «\u00A0Paramètres\u00A0»."},

    // Grouping
    {823, "Regroupement"},
    {824, "Regrouper les fichiers selon\u00A0:"},
    {825, "Autre colonne..."},
    {826, "En-tête au-dessus de chaque groupe"},
    {827, "En-têtes de colonnes pour chaque groupe"},
    {828, "Comme dans la liste de fichiers"},
    {829, "Informations sur les fichiers sous chaque groupe"},

    // Order of columns and files
    {830, "Ordre des colonnes"},
    {831, "L'ordre des colonnes correspond à l'ordre de la liste suivante. Déplacez les éléments de la liste avec la souris pour modifier l'ordre des colonnes."},
    {832, "Ordre des fichiers"},
    {833, "L'ordre des fichiers et des dossiers correspond à l'ordre dans la liste de fichiers.\r\n\r\nEn cliquant sur un en-tête de colonne de la liste de fichiers, vous pouvez trier les fichiers et les dossiers par ordre alphabétique selon cette colonne. Les fichiers et dossiers individuels peuvent également être déplacés avec la souris dans la liste de fichiers."},

    // Messages when an export is not possible or not complete
    {834, "Avec vos paramètres actuels, aucune exportation n'est possible."},
    {835, "Veuillez ajouter au moins un fichier ou un dossier à la liste."},
    {836, "Veuillez sélectionner au moins une colonne pour l'exportation dans la section «\u00A0Colonnes\u00A0»."},
    {837, "Toutes les informations nécessaires n'ont pas encore été lues dans les fichiers."},
    {838, "Une exportation complète n'est donc pas possible pour le moment."},
    {839, "Informations manquantes"},
    {840, "Veuillez réessayer plus tard."},
    {841, "Voulez-vous enregistrer la liste incomplète\u00A0?"},

    // Export options of the text, CSV, HTML, picture and print outputs
    {842, "Caractère de remplissage"},
    {843, "Séparateur horizontal"},
    {844, "Séparateur vertical"},
    {845, "Insérer des lignes de séparation horizontales"},
    {846, "Séparateur de champs (séparateur entre les champs)"},
    {847, "Vous pouvez utiliser l'espace réservé %tab% pour saisir une tabulation."},
    {848, "Délimiteur de champs (guillemet entourant les champs)"},
    {849, "Mettre les champs entre guillemets uniquement si nécessaire"},
    {850, "Créer du HTML brut sans aucune mise en forme"},
    {851, "Créer du HTML avec une mise en forme minimale"},
    {852, "Créer du HTML mis en forme avec les paramètres suivants\u00A0:"},
    {853, "Utiliser le style de l'exportation texte pour les images"},
    {854, "Utiliser le style de l'exportation texte pour l'impression"},

    // Introduction texts of the info window
    {957, "Tallyscope de Quillmark Media crée des listes de fichiers et de dossiers avec leurs propriétés et les enregistre sous forme de texte, de tableau, de page web, d'image ou d'impression."},
    {958, "Les fichiers et les dossiers peuvent être glissés sur l'outil depuis n'importe quel dossier, ou vous pouvez utiliser les boutons «\u00A0Ajouter des fichiers\u00A0» ou «\u00A0Rechercher dans un dossier\u00A0». À droite, vous pouvez déterminer si des fichiers et/ou des dossiers doivent être ajoutés, quelles colonnes doivent être incluses et quel format d'exportation doit être utilisé pour votre liste. Lorsque vous avez terminé, cliquez sur «\u00A0Enregistrer la liste\u00A0» pour enregistrer la liste dans un fichier."},
    {959, "Une description détaillée de toutes les fonctions est disponible sur le site web de ce logiciel."},

    // Texts of the main window: the preview note, the picture limit,
    // progress of drawing and printing, the open-after note
    {960, "Aperçu des <X> premières lignes sur <Y> ; l'enregistrement, l'impression et le presse-papiers prennent toutes les lignes."},
    {961, "La liste compte <X> lignes, mais une image peut en contenir au plus <Y> avec la mise en page actuelle."},
    {962, "La plupart des programmes ne peuvent pas ouvrir des images plus grandes. Veuillez imprimer la liste (aussi dans un fichier PDF) ou l'enregistrer dans un format de document comme TXT, CSV, HTML, XLSX, ODS ou DIF."},
    {963, "Dessin des lignes : <X> sur <Y>"},
    {964, "Impression de la page <X>..."},
    {965, "Le fichier a été enregistré, mais aucun programme n'a pu l'ouvrir :"},
    {966, "L'encodage <X> ne peut pas être écrit ; le fichier a été enregistré en UTF-8."},

    // Printing a list wider than the page, a cancelled or failed print job,
    // pictures that cannot be made
    {967, "Ces colonnes ne tiennent pas dans la largeur imprimable de la page et seraient coupées ou omises\u00A0:"},
    {968, "Les lignes de la liste sont plus larges que la largeur imprimable de la page\u00A0; leur fin serait coupée."},
    {969, "Pour imprimer toute la largeur, choisissez l'orientation paysage dans la boîte de dialogue d'impression, choisissez une police d'impression plus petite ou moins de colonnes, ou enregistrez la liste dans un format de document tel que XLSX, ODS ou HTML."},
    {970, "Voulez-vous imprimer quand même\u00A0?"},
    {971, "L'impression a été annulée."},
    {972, "La tâche d'impression n'a pas pu être démarrée."},
    {973, "La tâche d'impression n'a pas pu être terminée."},
    {974, "L'image serait trop grande pour être créée."},
    {975, "Il n'y a pas assez de mémoire pour cette image."},
    {976, "L'image ferait <X> pixels de large, mais une image peut faire au plus <Y> pixels de large."},
    {977, "Écriture des lignes : <X> sur <Y>"},
};

}  // namespace

// std::size takes the count from the array type at compile time, so it follows the list by itself:
// the 89 entries above give 89, and one more line gives 90 with no number to edit here. It works
// only while kTexts is a real array, because a plain pointer carries no length and would not
// compile. The array has static storage and is constant-initialized, so its address stays valid
// after the return and the function can be called even while other globals are still being set up.
// The unnamed namespace keeps kTexts local to this source file, which lets the other languages use
// the same name; only this function is visible outside.
TTextTable ProgramTextsFR() { return TTextTable(kTexts, std::size(kTexts)); }

}  // namespace tally
