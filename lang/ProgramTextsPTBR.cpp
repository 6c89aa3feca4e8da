// Brazilian Portuguese texts of the program's range: a sparse table of
// translated ids ({id, "text"} pairs, see ProgramTexts.h); every id left out
// shows English. The terms follow the Brazilian Portuguese library table
// (LibraryTextsPTBR.cpp): quoted button and menu names read exactly as those
// captions do in Brazilian Portuguese.

#include <iterator>

#include "lang/ProgramTexts.h"

namespace tally {

namespace {

constexpr TTextEntry kTexts[] = {
    // Main commands
    {786, "Salvar lista"},
    {787, "Imprimir lista"},
    {788, "Copiar lista para a área de transferência"},

    // Column options
    {789, "Cabeçalho da coluna"},
    {790, "Mostrar extensão do arquivo"},
    {791, "Mostrar caminho"},
    {792, "Mostrar unidade"},
    {793, "Link em formato HTML"},
    {794, "Mostrar separador de milhar"},
    {795, "Caminho completo"},
    {796, "Pasta direta"},
    {798, "Caminho curto no formato 8.3"},
    {799, "Somente número da faixa (\"7\" em vez de \"7/20\")"},
    {800, "Texto se sim"},
    {801, "Texto se não"},

    // Combined columns
    {803, "Combinações"},
    {804, "Observação: use \"Combinações > Largura\" se quiser listar a largura de imagens e vídeos na mesma coluna."},
    {805, "Observação: use \"Combinações > Altura\" se quiser listar a altura de imagens e vídeos na mesma coluna."},
    {806, "Observação: use \"Combinações > Proporção\" se quiser listar a proporção de imagens e vídeos na mesma coluna."},
    {807, "Observação: use \"Combinações > Duração\" se quiser listar o tempo de reprodução de arquivos de áudio e vídeos na mesma coluna."},

    // Table structure and additional information
    {808, "Estrutura"},
    {812, "Mostrar cabeçalhos das colunas"},
    {822, "Mais opções específicas do formato podem ser encontradas no menu \"Configurações\"."},

    // Grouping
    {823, "Agrupamento"},

    // Order of columns and files
    {830, "Ordem das colunas"},
    {831, "A ordem das colunas corresponde à ordem na lista a seguir. Mova os itens da lista com o mouse para alterar a ordem das colunas."},
    {832, "Ordem dos arquivos"},
    {833, "A ordem dos arquivos e pastas corresponde à ordem na lista de arquivos.\r\n\r\nClicando no cabeçalho de uma coluna na lista de arquivos, você pode ordenar os arquivos e pastas alfabeticamente por essa coluna. Arquivos e pastas individuais também podem ser movidos com o mouse na lista de arquivos."},

    // Messages when an export is not possible or not complete
    {834, "Com as configurações atuais, nenhuma exportação é possível."},
    {835, "Adicione pelo menos um arquivo ou uma pasta à lista."},
    {836, "Selecione pelo menos uma coluna para a exportação na seção \"Colunas\"."},
    {837, "Ainda não foram lidas todas as informações necessárias dos arquivos."},
    {838, "Portanto, no momento não é possível fazer uma exportação completa."},
    {839, "Informações ausentes"},
    {840, "Tente novamente mais tarde."},
    {841, "Deseja salvar a lista incompleta?"},

    // Export options of the text, CSV, HTML, picture and print outputs
    {842, "Caractere de preenchimento"},
    {843, "Separador horizontal"},
    {844, "Separador vertical"},
    {845, "Inserir linhas separadoras horizontais"},
    {846, "Separador de campos (separador entre os campos)"},
    {847, "Você pode usar o espaço reservado %tab% para inserir uma tabulação."},
    {848, "Delimitador de campo (caractere de aspas para delimitar os campos)"},
    {849, "Colocar campos entre aspas somente se necessário"},
    {850, "Criar HTML simples sem nenhuma formatação"},
    {851, "Criar HTML com formatação mínima"},
    {852, "Criar HTML formatado com as seguintes configurações:"},
    {853, "Usar o estilo da exportação de texto para imagens"},
    {854, "Usar o estilo da exportação de texto para impressão"},

    // Introduction texts of the info window
    {957, "O Tallyscope, da Quillmark Media, cria listas de arquivos e pastas com suas propriedades e as salva como texto, tabela, página da web, imagem ou impressão."},
    {958, "Você pode arrastar arquivos e pastas de qualquer pasta para a ferramenta ou usar os botões \"Adicionar arquivos\" ou \"Pesquisar pasta\". À direita, você pode definir se arquivos e/ou pastas devem ser adicionados, quais colunas devem ser incluídas e qual formato de exportação deve ser usado para a sua lista. Quando terminar, clique em \"Salvar lista\" para salvar a lista como arquivo."},
    {959, "Uma descrição detalhada de todas as funções pode ser encontrada no site deste software."},

    // Texts of the main window: the preview note, the picture limit,
    // progress of drawing and printing, the open-after note
    {960, "Visualização das primeiras <X> de <Y> linhas; salvar, imprimir e a área de transferência usam todas as linhas."},
    {961, "A lista tem <X> linhas, mas uma imagem comporta no máximo <Y> linhas com o layout atual."},
    {962, "Imagens maiores não podem ser abertas pela maioria dos programas. Imprima a lista (também em um arquivo PDF) ou salve-a em um formato de documento como TXT, CSV, HTML, XLSX, ODS ou DIF."},
    {963, "Desenhando linhas: <X> de <Y>"},
    {964, "Imprimindo a página <X>..."},
    {965, "O arquivo foi salvo, mas nenhum programa conseguiu abri-lo:"},
    {966, "A codificação <X> não pode ser gravada; o arquivo foi salvo como UTF-8."},

    // Printing a list wider than the page, a cancelled or failed print job,
    // pictures that cannot be made
    {967, "Estas colunas não cabem na largura imprimível da página e seriam cortadas ou omitidas:"},
    {968, "As linhas da lista são mais largas que a largura imprimível da página; o final delas seria cortado."},
    {969, "Para imprimir a largura inteira, escolha a orientação paisagem na caixa de diálogo de impressão, escolha uma fonte de impressão menor ou menos colunas, ou salve a lista em um formato de documento como XLSX, ODS ou HTML."},
    {970, "Deseja imprimir mesmo assim?"},
    {971, "A impressão foi cancelada."},
    {972, "Não foi possível iniciar o trabalho de impressão."},
    {973, "Não foi possível concluir o trabalho de impressão."},
    {974, "A imagem seria grande demais para ser criada."},
    {975, "Não há memória suficiente para esta imagem."},
    {976, "A imagem teria <X> pixels de largura, mas uma imagem pode ter no máximo <Y> pixels de largura."},
    {977, "Gravando linhas: <X> de <Y>"},
};

}  // namespace

TTextTable ProgramTextsPTBR() { return TTextTable(kTexts, std::size(kTexts)); }

}  // namespace tally
