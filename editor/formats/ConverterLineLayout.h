#ifndef EDITOR_FORMATS_CONVERTERLINELAYOUT_H
#define EDITOR_FORMATS_CONVERTERLINELAYOUT_H

#include <string>
#include <vector>

// How the braille file converter fits an input line of braille ASCII into
// output lines of a given width. Input and output lines carry their ends:
// "\r\n" ends the paragraph, "\n" continues it, "\f\r\n" ends the paragraph
// and the page.

// Where a line too long for `cells` columns is broken: after the last blank
// beyond the leading blanks, else before the last '#' or '7' (a number or
// a mark that must start its word), else at `cells`. Always 1..cells.
size_t breakPosition(const std::string& line, size_t cells);

// The output lines of one input line; none when cells is 0.
std::vector<std::string> layoutLine(const std::string& line, size_t cells);

// A foreign passage that ends on one line and starts again at the head of
// the next goes on; the remaining marks of the pending line become the
// braille foreign-language quotation marks.
void resolveForeignMarks(std::string* pending, std::string* next);

#endif
