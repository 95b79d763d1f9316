// What one run of printvane takes on: everything it lays out is held in
// memory (a text once, with its lines and every page's parts; a table's
// cells), so each input meets these limits before it costs more than a few
// hundred MB.
#pragma once

#include <QtGlobal>

// Bytes read from one input (the document, a header or footer file). A file
// is refused by its size, standard input as soon as it passes it.
constexpr qint64 kMaxInputBytes = qint64(64) << 20;

// Lines of a text or table: a text's line costs its span and its share of
// a page, a table's row its cells.
constexpr qint64 kMaxInputLines = 2000000;

// Cells of a table, rows times the widest row's columns (the grid is
// rectangular): a cell with its printed part costs about 200 bytes beside
// its text, so a table at the limit stays near a quarter of a gigabyte.
constexpr qint64 kMaxTableCells = 1000000;

// Pages laid out, estimated from the text's length and the font before the
// layout starts.
constexpr int kMaxPages = 100000;
